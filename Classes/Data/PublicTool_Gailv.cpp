// The odds model on the hub: each function reads the stores and hands the rule its inputs.
#include <cstdint>

#include "Data/PayInfo.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Rules/OddsModel.h"

namespace {

// Connects the hub to the odds rules: each call passes the hub itself as the odds tables, together
// with the player's gold, play count or current zone where the rule needs them. The values are
// read afresh on each call, so a result follows the player's present state. The new-player pick
// and the failure count also write to the PayInfo store and save it.
int PlayerGold() { return UserInfo::GetUserInfo()->GetMoney(); }
int PlayerPlayCount() { return UserInfo::GetUserInfo()->GetPlayCount(); }

}  // namespace

int PublicTool::GetGailv(int kind) { return rules::GetGailv(*this, kind, PlayerGold(), PlayerPlayCount()); }

int PublicTool::GetTeshuGailv() { return rules::GetTeshuGailv(*this, PlayerGold(), PlayerPlayCount()); }

int PublicTool::GetPutongGailv() { return rules::GetPutongGailv(*this, PlayerGold()); }

int PublicTool::GetShoutaoGailv(int kind) { return rules::GetShoutaoGailv(*this, kind); }

int PublicTool::GetPaidaGailv(int pats) { return rules::GetPaidaGailv(*this, pats); }

float PublicTool::GetBeilvToJilv(int coinValue) { return rules::GetBeilvToJilv(*this, coinValue, PlayerGold()); }

float PublicTool::SearchRect(const BET_DATA* table) { return rules::SearchRect(table, PlayerGold()); }

float PublicTool::GetThowCoinJiaCheng(int coins, int caught) { return rules::GetThowCoinJiaCheng(*this, coins, caught); }

NIQIU_DATA PublicTool::GetNiqiu(int index) { return rules::GetNiqiu(*this, nowBeiqu, index); }

int PublicTool::GetNiqiuXiyouGailv() { return rules::GetNiqiuXiyouGailv(*this, nowBeiqu); }

int PublicTool::GetNiqiuGold(int kind) { return rules::GetNiqiuGold(*this, kind); }

int PublicTool::GetNiqiuGoldGailv(int kind) { return rules::GetNiqiuGoldGailv(*this, kind); }

int PublicTool::getBeiquData(BEIQU_KEY key, int zone) {
    // Zone -1 stands for the current zone; other values are passed on as they are.
    return rules::GetBeiquData(*this, zone == -1 ? nowBeiqu : zone, key);
}

int PublicTool::getbeiquMoney(int index) { return rules::GetBeiquMoney(*this, nowBeiqu, index); }

NEWPLAYER_PICK PublicTool::getNewPlayerNiqiu() {
    PayInfo* luck = PayInfo::GetPayInfo();
    rules::NewPlayerCounts counts[rules::kNewPlayerConfigCount];
    for (int i = 0; i < rules::kNewPlayerConfigCount; ++i) {
        // The store is searched by niqiuId, but counts[i] must stay at the same index as
        // newPlayerConfig[i], since the rule receives the two arrays side by side. A returned kind
        // of -1 makes the first field false.
        NEWPLAYER_RAND_DATA entry = luck->GetNewPlayerRandWithIndex(newPlayerConfig[i].niqiuId);
        counts[i] = {entry.kind != -1, entry.shown, entry.caught, entry.shownRound, entry.caughtRound};
    }
    rules::NewPlayerOutcome outcome = rules::PickNewPlayerNiqiu(newPlayerConfig, counts, rng());
    // The store is changed and saved only when the rule asks for the pick to be recorded.
    if (outcome.recorded) {
        luck->SetNewPlayerRand(outcome.pick.kind, true, true, outcome.pick.catchable);
        luck->Save();
    }
    return outcome.pick;
}

void PublicTool::setFailedNiqiuNum(int n) {
    PayInfo* luck = PayInfo::GetPayInfo();
    if (n == -1) {
        // Passing -1 adds one to the stored count. The sum is done unsigned, so 2147483647 wraps
        // to a negative count instead of overflowing a signed int, which is undefined.
        luck->SetFailedCount(static_cast<int>(static_cast<uint32_t>(luck->GetFailedCount()) + 1u));
    } else {
        luck->SetFailedCount(n);
    }
    luck->Save();
}
