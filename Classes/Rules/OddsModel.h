// The odds model as functions of the tables and of the player's gold, play count and zone.
#pragma once

#include "Rules/OddsTables.h"

namespace rules {

// Catch odds in 1/10000. The base odds of a kind 1..6 from the special or the gold row; 0 otherwise.
int GetGailv(const OddsTables& t, int kind, int gold, int plays);
// 5 when a special condition holds for the play count and gold; -1 otherwise.
int GetTeshuGailv(const OddsTables& t, int gold, int plays);
// The first gold bracket holding the gold, 0 when none.
int GetPutongGailv(const OddsTables& t, int gold);
int GetShoutaoGailv(const OddsTables& t, int kind);
int GetPaidaGailv(const OddsTables& t, int pats);
// The factor table of a coin value 5, 10 or 100 at the gold; 1.0 for other values.
float GetBeilvToJilv(const OddsTables& t, int coinValue, int gold);
// The factor of the first of the five rows holding the gold; 1.0 when none.
float SearchRect(const BET_DATA* table, int gold);
float GetThowCoinJiaCheng(const OddsTables& t, int coins, int caught);
// Entry index 0..34 of the zone's appearance table; (0, 0) otherwise.
NIQIU_DATA GetNiqiu(const OddsTables& t, int zone, int index);
// The appearance weight of the rare pictures 31..35 in the zone (0..10000).
int GetNiqiuXiyouGailv(const OddsTables& t, int zone);
int GetNiqiuGold(const OddsTables& t, int kind);
int GetNiqiuGoldGailv(const OddsTables& t, int kind);
// Key 0, 1, 2 of the zone: least gold, most gold, coin value; 0 for any other key or zone.
int GetBeiquData(const OddsTables& t, int zone, int key);
int GetBeiquMoney(const OddsTables& t, int zone, int index);
// The cool-down, in rounds, of kind 4, 5 or 6; 0 for any other kind.
int GetCDByType(const OddsTables& t, int kind);

}  // namespace rules
