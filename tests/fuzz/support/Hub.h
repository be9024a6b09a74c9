// The hub's odds tables for the targets that overwrite them: put back before every input, so an input means the
// same wherever it comes in a run, and read afterwards the way the odds model reads them in play.
#pragma once

#include <cstring>
#include <map>
#include <type_traits>

#include "Data/PublicTool.h"

namespace fuzz {

class HubTables {
public:
    explicit HubTables(const PublicTool& hub) { copy(*this, hub); }
    void restore(PublicTool& hub) const { copy(hub, *this); }

private:
    template <class T>
    static void field(T& to, const T& from) {
        if constexpr (std::is_array_v<T>) {
            std::memcpy(&to, &from, sizeof to);
        } else {
            to = from;
        }
    }
    template <class To, class From>
    static void copy(To& to, const From& from) {
        field(to.nvrenBoxBonus, from.nvrenBoxBonus);
        field(to.betData, from.betData);
        field(to.gailvTable, from.gailvTable);
        field(to.putongRange, from.putongRange);
        field(to.teshuRange, from.teshuRange);
        field(to.beiquData, from.beiquData);
        field(to.beiquMoney, from.beiquMoney);
        field(to.shoutaoGailv, from.shoutaoGailv);
        field(to.spareTable, from.spareTable);
        field(to.paidaGailv, from.paidaGailv);
        field(to.coinBase, from.coinBase);
        field(to.coinJiaCheng, from.coinJiaCheng);
        field(to.niqiuTable, from.niqiuTable);
        field(to.niqiuGold, from.niqiuGold);
        field(to.niqiuGoldGailv, from.niqiuGoldGailv);
        field(to.boxGailv, from.boxGailv);
        field(to.niqiuCD, from.niqiuCD);
        field(to.newPlayerConfig, from.newPlayerConfig);
    }

    int32_t nvrenBoxBonus;
    BET_DATA betData[3][5];
    int32_t gailvTable[6][6];
    PUTONG_RANGE putongRange[6];
    TESHU_RANGE teshuRange[22];
    int32_t beiquData[4][3];
    int32_t beiquMoney[4][4];
    int32_t shoutaoGailv[6];
    int32_t spareTable[6];
    int32_t paidaGailv[3];
    int32_t coinBase[5];
    float coinJiaCheng[5];
    NIQIU_DATA niqiuTable[4][35];
    int32_t niqiuGold[6];
    int32_t niqiuGoldGailv[6];
    std::map<int32_t, std::map<int32_t, BOX_DATA_GAILV>> boxGailv;
    int32_t niqiuCD[3];
    NEWPLAYERGAILVCONFIG_DATA newPlayerConfig[6];
};

// Every read of the odds model that takes no side effects, in every zone.
inline void consultOddsModel(PublicTool& hub) {
    const int32_t zone = hub.nowBeiqu;
    for (int32_t z = 0; z < 4; ++z) {
        hub.nowBeiqu = z;
        for (int kind = 0; kind <= 7; ++kind) {
            hub.GetGailv(kind);
            hub.GetShoutaoGailv(kind);
            hub.GetNiqiuGold(kind);
            hub.GetNiqiuGoldGailv(kind);
            hub.GetCDByType(kind);
        }
        for (int pats : {0, 15, 20, 25}) hub.GetPaidaGailv(pats);
        for (int coin : {1, 5, 10, 100}) hub.GetBeilvToJilv(coin);
        for (int coins = 0; coins <= 6; ++coins)
            for (int caught = 0; caught <= 6; ++caught) hub.GetThowCoinJiaCheng(coins, caught);
        for (int i = 0; i < 35; ++i) hub.GetNiqiu(i);
        hub.GetNiqiuXiyouGailv();
        for (int key = 0; key < 3; ++key) hub.getBeiquData(static_cast<BEIQU_KEY>(key));
        for (int i = 0; i < 4; ++i) hub.getbeiquMoney(i);
        const int boxes = hub.GetBoxGailvCount();
        for (int key = 1; key <= boxes; ++key) {
            hub.GetBoxTag(key);
            hub.GetBoxGailv(key);
        }
    }
    hub.nowBeiqu = zone;
}

}  // namespace fuzz
