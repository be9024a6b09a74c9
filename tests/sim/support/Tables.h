// Tables whose figures can be computed by hand, and a run's config over them.
#pragma once

#include "Rules/OddsTables.h"
#include "sim/Simulator.h"

namespace simtest {

// Only kind 1 shows, paying `gold`; every odds test gets `odds` (above 10000: always caught; 0: never),
// every factor 1, no beginner script, no chest prizes: what remains are the rules the figures test.
inline rules::OddsTables KindOneTables(int odds, int gold) {
    rules::OddsTables t = rules::OddsTables::BuiltIn();
    for (auto& row : t.gailvTable)
        for (int32_t& v : row) v = odds;
    for (auto& table : t.betData)
        for (BET_DATA& row : table) row = {1.0f, 0, INT32_MAX};
    for (float& f : t.coinJiaCheng) f = 1.0f;
    for (int32_t& v : t.shoutaoGailv) v = 0;
    for (int32_t& v : t.paidaGailv) v = 0;
    for (int k = 0; k < 6; ++k) t.niqiuGoldGailv[k] = k == 0 ? 100 : 0;
    t.niqiuGold[0] = gold;
    for (auto& entry : t.newPlayerConfig) entry = {0, 0, 0};
    t.boxGailv.clear();
    return t;
}

// One veteran player (seven plays made: no new-player stage) on zone 0, a coin's gold well beyond the run.
inline sim::SimConfig HandConfig(const rules::OddsTables& t, int coins, int plays) {
    sim::SimConfig c;
    c.tables = t;
    c.zones = {0};
    c.players = 1;
    c.plays = plays;
    c.startGold = 1000000;
    c.startPlayCount = 7;
    c.habits.coins = {{coins, 1}};
    c.habits.whackHit = 0;
    c.threads = 1;
    return c;
}

}  // namespace simtest
