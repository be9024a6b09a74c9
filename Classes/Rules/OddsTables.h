// Every odds table of the game hub, with the built-in defaults.
#pragma once

#include <cstdint>
#include <map>

// One row of a factor table: the factor applies while minMoney <= gold <= maxMoney.
struct BET_DATA {
    float beilv;
    int32_t minMoney;
    int32_t maxMoney;
};

// A gold bracket (inclusive) that picks a row of gailvTable.
struct PUTONG_RANGE {
    int32_t minMoney;
    int32_t maxMoney;
};

// A condition for the special odds row: minPlay <= play count <= maxPlay and gold >= minMoney.
struct TESHU_RANGE {
    int32_t minPlay;
    int32_t maxPlay;
    int32_t minMoney;
};

// One entry of a zone's appearance table: the picture and its threshold (1/10000 of the draw).
struct NIQIU_DATA {
    int32_t picture;
    int32_t threshold;
};

// One entry of the new-player script.
struct NEWPLAYERGAILVCONFIG_DATA {
    int32_t niqiuId;
    int32_t showMax;
    int32_t catchMax;
};

// One treasure-box odds entry, odds in 1/100000 of the chest's draw.
struct BOX_DATA_GAILV {
    int32_t tag;
    int32_t gailv;
};

namespace rules {

inline constexpr int kZoneCount = 4;
inline constexpr int kNiqiuTableSize = 35;
inline constexpr int kNewPlayerConfigCount = 6;

// The tables the odds model reads. Every field is zero (empty) until BuiltIn() or a codec fills it.
struct OddsTables {
    // The built-in tables: the hub's starting point and the source of the packaged odds file.
    static OddsTables BuiltIn();

    int32_t nvrenBoxBonus = 0;  // percentage points added to the box chance with the woman's hand
    BET_DATA betData[3][5] = {};  // factor tables for coin values 5, 10 and 100
    int32_t gailvTable[6][6] = {};  // base catch odds (1/10000): row x kind 1..6
    PUTONG_RANGE putongRange[6] = {};
    TESHU_RANGE teshuRange[22] = {};
    int32_t beiquData[kZoneCount][3] = {};  // per zone: least gold, most gold, coin value
    int32_t beiquMoney[kZoneCount][4] = {};  // per zone: the whack-the-loach values
    int32_t shoutaoGailv[6] = {};  // extra odds with a glove, kinds 1..6
    int32_t spareTable[6] = {};    // carried, never consulted
    int32_t paidaGailv[3] = {};    // extra odds for 15-19, 20-24, 25+ pats
    int32_t coinBase[5] = {};
    float coinJiaCheng[5] = {};
    NIQIU_DATA niqiuTable[kZoneCount][kNiqiuTableSize] = {};  // appearance table per zone
    int32_t niqiuGold[6] = {};
    int32_t niqiuGoldGailv[6] = {};
    std::map<int32_t, std::map<int32_t, BOX_DATA_GAILV>> boxGailv;  // zone -> key 1..n -> odds
    int32_t niqiuCD[3] = {};  // cool-downs of kinds 6, 5 and 4
    NEWPLAYERGAILVCONFIG_DATA newPlayerConfig[kNewPlayerConfigCount] = {};
};

}  // namespace rules
