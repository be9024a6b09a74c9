// The odds model: catch odds, factors, appearance tables, zone data and the new-player pick.
#include <cstdint>
#include <vector>

#include "Data/PayInfo.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"

namespace {

int PlayerGold() { return UserInfo::GetUserInfo()->GetMoney(); }
int PlayerPlayCount() { return UserInfo::GetUserInfo()->GetPlayCount(); }
bool IsKind(int kind) { return kind >= 1 && kind <= 6; }
bool IsZone(int zone) { return zone >= 0 && zone <= 3; }

}  // namespace

int PublicTool::GetGailv(int kind) {
    if (!IsKind(kind)) return 0;
    int row = GetTeshuGailv();
    if (row == -1) row = GetPutongGailv();
    return gailvTable[row][kind - 1];
}

int PublicTool::GetTeshuGailv() {
    int plays = PlayerPlayCount();
    int gold = PlayerGold();
    for (const TESHU_RANGE& r : teshuRange) {
        if (r.minPlay <= plays && plays <= r.maxPlay && gold >= r.minMoney) return 5;
    }
    return -1;
}

int PublicTool::GetPutongGailv() {
    int gold = PlayerGold();
    for (int i = 0; i < 6; ++i) {
        if (putongRange[i].minMoney <= gold && gold <= putongRange[i].maxMoney) return i;
    }
    return 0;
}

int PublicTool::GetShoutaoGailv(int kind) { return IsKind(kind) ? shoutaoGailv[kind - 1] : 0; }

int PublicTool::GetPaidaGailv(int pats) {
    if (pats >= 25) return paidaGailv[2];
    if (pats >= 20) return paidaGailv[1];
    if (pats >= 15) return paidaGailv[0];
    return 0;
}

float PublicTool::GetBeilvToJilv(int coinValue) {
    switch (coinValue) {
        case 5: return SearchRect(betData[0]);
        case 10: return SearchRect(betData[1]);
        case 100: return SearchRect(betData[2]);
        default: return 1.0f;
    }
}

float PublicTool::SearchRect(const BET_DATA* table) {
    int gold = PlayerGold();
    for (int i = 0; i < 5; ++i) {
        if (table[i].minMoney <= gold && gold <= table[i].maxMoney) return table[i].beilv;
    }
    return 1.0f;
}

float PublicTool::GetThowCoinJiaCheng(int coins, int caught) {
    if (coins < 1 || coins > 5) return 1.0f;
    // 64-bit so that a hostile base cannot overflow the subtraction.
    int64_t at = static_cast<int64_t>(caught) - coinBase[coins - 1];
    if (at < 0 || at > 4) return 1.0f;
    return coinJiaCheng[at];
}

NIQIU_DATA PublicTool::GetNiqiu(int index) {
    if (index < 0 || index >= 35 || !IsZone(nowBeiqu)) return {0, 0};
    return niqiuTable[nowBeiqu][index];
}

int PublicTool::GetNiqiuXiyouGailv() {
    if (!IsZone(nowBeiqu)) return 0;
    // Thresholds are cumulative, so the rare pictures' weight (entries 30..34, pictures
    // 31..35) is the rise over them; adding the thresholds themselves would exceed the
    // 10000 range and leave the layout's shrunken draw negative.
    const NIQIU_DATA* zone = niqiuTable[nowBeiqu];
    int64_t share = int64_t{zone[34].threshold} - zone[29].threshold;
    if (share < 0) share = 0;
    if (share > 10000) share = 10000;
    return static_cast<int>(share);
}

int PublicTool::GetNiqiuGold(int kind) { return IsKind(kind) ? niqiuGold[kind - 1] : 1; }

int PublicTool::GetNiqiuGoldGailv(int kind) { return IsKind(kind) ? niqiuGoldGailv[kind - 1] : 0; }

int PublicTool::getBeiquData(BEIQU_KEY key, int zone) {
    if (zone == -1) zone = nowBeiqu;
    if (!IsZone(zone) || key < 0 || key > 2) return 0;
    return beiquData[zone][key];
}

int PublicTool::getbeiquMoney(int index) {
    if (index < 0 || index > 3 || !IsZone(nowBeiqu)) return 0;
    return beiquMoney[nowBeiqu][index];
}

NEWPLAYER_PICK PublicTool::getNewPlayerNiqiu() {
    PayInfo* luck = PayInfo::GetPayInfo();
    std::vector<int> candidates;
    for (int i = 0; i < 6; ++i) {
        NEWPLAYER_RAND_DATA entry = luck->GetNewPlayerRandWithIndex(newPlayerConfig[i].niqiuId);
        if (entry.kind == -1) continue;
        if (static_cast<int64_t>(entry.shown) + entry.shownRound < newPlayerConfig[i].showMax) candidates.push_back(i);
    }
    if (candidates.empty()) return {-1, false};

    const NEWPLAYERGAILVCONFIG_DATA& config = newPlayerConfig[candidates[random(static_cast<int>(candidates.size()))]];
    int coin = random(2);
    NEWPLAYER_RAND_DATA entry = luck->GetNewPlayerRandWithIndex(config.niqiuId);
    int64_t caughtSoFar = static_cast<int64_t>(entry.caught) + entry.caughtRound;
    int64_t shownSoFar = static_cast<int64_t>(entry.shown) + entry.shownRound;
    bool catchable;
    if (config.catchMax <= caughtSoFar) {
        catchable = false;
    } else if (config.catchMax - caughtSoFar < config.showMax - shownSoFar) {
        catchable = coin != 0;
    } else {
        catchable = true;  // every remaining showing must be a catch to reach the quota
    }
    luck->SetNewPlayerRand(config.niqiuId, true, true, catchable);
    luck->Save();
    return {config.niqiuId, catchable};
}

void PublicTool::setFailedNiqiuNum(int n) {
    PayInfo* luck = PayInfo::GetPayInfo();
    if (n == -1) {
        luck->SetFailedCount(static_cast<int>(static_cast<uint32_t>(luck->GetFailedCount()) + 1u));
    } else {
        luck->SetFailedCount(n);
    }
    luck->Save();
}
