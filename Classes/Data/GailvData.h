// Record types of the odds model: factor rows, appearance entries and the new-player script.
#pragma once

// One row of a factor table (the odds factor by the player's gold).
struct BET_DATA {
    float beilv;   // factor applied to the catch odds
    int minMoney;  // least gold of the row, inclusive
    int maxMoney;  // most gold of the row, inclusive
};

// One entry of a zone's appearance table.
struct NIQIU_TABLE_DATA {
    int picture;    // loach picture number (collection tag)
    int threshold;  // in 1/10000 of the appearance draw
};

// One entry of the new-player script.
struct NEWPLAYERGAILVCONFIG_DATA {
    int niqiuId;   // the scripted loach kind
    int showMax;   // showings of this kind in all
    int catchMax;  // how many of them end in a catch
};

// The result of the new-player pick: kind -1 means no pick.
struct NEWPLAYER_NIQIU_DATA {
    int kind = -1;
    bool catchable = false;
};

static_assert(sizeof(BET_DATA) == 12 && sizeof(NIQIU_TABLE_DATA) == 8 &&
              sizeof(NEWPLAYERGAILVCONFIG_DATA) == 12);
