// The treasure chest's prize draw over the current zone's box odds (1/100000 each), with the
// new-player prize. Pure: the chest passes the zone's table, the stage and an Rng.
#pragma once

#include <cstdint>
#include <map>

#include "Rules/OddsTables.h"
#include "Rules/Rng.h"

namespace rules {

inline constexpr int kBoxRollRange = 100000;
inline constexpr int kNewPlayerChestStage = 1;  // the stage whose next chest gives the new-player prize
inline constexpr int kAfterNewPlayerChest = 2;
inline constexpr int kNewPlayerPrizeEntries = 3;  // the new-player roll: the weight of entries 1..3

// A zone's odds entries, keys 1..n.
using BoxTable = std::map<int32_t, BOX_DATA_GAILV>;
// The zone's table; an empty one for a zone without a table.
const BoxTable& ZoneBoxTable(const OddsTables& t, int zone);

// The cumulative weight of entries 1..n; an entry that does not exist weighs 0.
int64_t BoxProbability(const BoxTable& table, int n);

struct ChestDraw {
    int64_t roll = 0;   // 1..100000, or the new-player roll
    int tag = 0;        // the item won; 0 for none
    int newStage = 0;   // the new-player stage after the chest
};
// One draw of 0..99999; at stage 1 the roll is the weight of entries 1..3 and the stage becomes 2,
// else the roll is the draw + 1. The first entry whose cumulative weight reaches the roll gives its
// tag; a roll above the table's total wins nothing.
ChestDraw DrawChestPrize(const BoxTable& table, int newPlayerStage, Rng& rng);

}  // namespace rules
