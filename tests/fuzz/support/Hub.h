// The hub's odds tables for the targets that overwrite them: put back before every input, so an input means the
// same wherever it comes in a run, and read afterwards the way the odds model reads them in play.
#pragma once

#include "Data/PublicTool.h"
#include "Rules/Machine.h"
#include "Rules/OddsBounds.h"
#include "Rules/OddsTables.h"
#include "Rules/Rng.h"
#include "support/Harness.h"

namespace fuzz {

// The hub's tables as they stood at start; the hub is its odds tables and more, so one copy holds them all.
class HubTables {
public:
    explicit HubTables(const PublicTool& hub) : m_saved(hub) {}
    void restore(PublicTool& hub) const { static_cast<rules::OddsTables&>(hub) = m_saved; }

private:
    rules::OddsTables m_saved;
};

// The hub of the odds targets, built once in a scratch directory, with its starting tables saved.
struct OddsTarget {
    PublicTool* hub = nullptr;
    const HubTables* defaults = nullptr;

    void init() {
        scratch();
        hub = PublicTool::sharedPublicTool();
        defaults = new HubTables(*hub);
    }
    // Puts the starting tables back, so an input means the same wherever it comes in a run.
    PublicTool& fresh() const {
        defaults->restore(*hub);
        return *hub;
    }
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

// The hub keeps only tables within the rules' bounds, whatever it read; a few whole plays in every zone
// then multiply its coin value, gold and cool-downs as the machine does (UBSan stops on an overflow).
inline void playByHubTables(PublicTool& hub) {
    if (!rules::CheckOddsTables(hub).empty()) __builtin_trap();
    const rules::PreparedOdds prepared(hub);
    rules::Rng rng(1);
    for (int z = 0; z < 4; ++z) {
        rules::MachineState m;
        rules::PlayerState p;
        p.gold = int64_t{1} << 40;
        p.playCount = 30;
        for (int i = 0; i < 8; ++i) rules::PlayOnce(prepared, z, m, p, {}, rng);
    }
}

}  // namespace fuzz
