// Record types of the play statistics: the persistent counters, the session counters and a round record.
#pragma once

#include <cstdint>

// Persistent counters; stored as the first 336 bytes of "Tongji".
struct TONGJI_DATA {
    char deviceId[256];  // zero-terminated, zero-filled; set when no statistics file exists
    int32_t freeGold;
    int32_t roundsWon;
    int32_t roundsLost;
    int32_t catchByCoin[4];  // catches at coin value 1, 5, 10, 100
    int32_t catchByKind[6];  // catches of kinds 1..6
    int32_t reserved[7];
};

// Counters of the running process only.
struct TONGJI_SESSION_COUNT {
    int32_t giftClaims;
    int32_t roundsStarted;
    int32_t whackGames;
    int32_t rewardClaims;
};

// Further persistent counters; stored after TONGJI_DATA in "Tongji".
struct TONGJI_SAVED_COUNT {
    int32_t reservedA;
    int32_t giftGold;
    int32_t timerGold;
    int32_t reservedB;
    int32_t winGold;
    int32_t rewardGold;
};

// The record of one round, written by the machine.
struct TONGJI_PART2_DATA {
    int32_t moneyBefore;    // gold before the coins were paid
    int32_t stake;          // coins × coin value
    int32_t coins;
    int32_t caught;
    int32_t wonGold;        // sum of caught gold × coin value
    int32_t coinValue;
    int32_t caughtGold[5];  // per position: gold value if caught, else 0
    int32_t missedGold[5];  // per position: gold value if missed, else 0
    int32_t roundNo;        // 1 + records waiting for upload when the grab starts
};

static_assert(sizeof(TONGJI_DATA) == 336 && sizeof(TONGJI_SESSION_COUNT) == 16 &&
              sizeof(TONGJI_SAVED_COUNT) == 24 && sizeof(TONGJI_PART2_DATA) == 17 * 4);
