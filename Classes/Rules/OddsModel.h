// The odds model as functions of the tables and of the player's gold, play count and zone.
#pragma once

#include <cstdint>

#include "Rules/OddsTables.h"

namespace rules {

// Catch odds in 1/10000. The base odds of a kind 1..6 from the special or the gold row; 0 otherwise.
int GetGailv(const OddsTables& t, int kind, int gold, int plays);
// 5 when a special condition holds for the play count and gold; -1 otherwise.
int GetTeshuGailv(const OddsTables& t, int gold, int plays);
// The first gold bracket holding the gold, 0 when none.
int GetPutongGailv(const OddsTables& t, int gold);
// Inline, as the judgment of every loach reads them.
inline int GetShoutaoGailv(const OddsTables& t, int kind) { return kind >= 1 && kind <= 6 ? t.shoutaoGailv[kind - 1] : 0; }
inline int GetPaidaGailv(const OddsTables& t, int pats) {
    if (pats >= 25) return t.paidaGailv[2];
    if (pats >= 20) return t.paidaGailv[1];
    if (pats >= 15) return t.paidaGailv[0];
    return 0;
}
// The factor table of a coin value 5, 10 or 100 at the gold; 1.0 for other values.
float GetBeilvToJilv(const OddsTables& t, int coinValue, int gold);
// The factor of the first of the five rows holding the gold; 1.0 when none.
float SearchRect(const BET_DATA* table, int gold);
inline float GetThowCoinJiaCheng(const OddsTables& t, int coins, int caught) {
    if (coins < 1 || coins > 5) return 1.0f;
    // 64-bit so that a hostile base cannot overflow the subtraction.
    const int64_t at = static_cast<int64_t>(caught) - t.coinBase[coins - 1];
    if (at < 0 || at > 4) return 1.0f;
    return t.coinJiaCheng[at];
}
// Entry index 0..34 of the zone's appearance table; (0, 0) otherwise.
NIQIU_DATA GetNiqiu(const OddsTables& t, int zone, int index);
// The appearance weight of the rare pictures 31..35 in the zone (0..10000).
int GetNiqiuXiyouGailv(const OddsTables& t, int zone);
inline int GetNiqiuGold(const OddsTables& t, int kind) {
    // Selects, not a branch on the drawn kind: kinds below 1 wrap past 5 as unsigned.
    const unsigned i = static_cast<unsigned>(kind) - 1u;
    const int gold = t.niqiuGold[i < 6u ? i : 0u];
    return i < 6u ? gold : 1;
}
int GetNiqiuGoldGailv(const OddsTables& t, int kind);
// Key 0, 1, 2 of the zone: least gold, most gold, coin value; 0 for any other key or zone.
int GetBeiquData(const OddsTables& t, int zone, int key);
int GetBeiquMoney(const OddsTables& t, int zone, int index);
// The cool-down, in rounds, of kind 4, 5 or 6; 0 for any other kind.
inline int GetCDByType(const OddsTables& t, int kind) {
    switch (kind) {
        case 4: return t.niqiuCD[2];
        case 5: return t.niqiuCD[1];
        case 6: return t.niqiuCD[0];
        default: return 0;
    }
}

}  // namespace rules
