// Built-in odds tables of the game hub and the byte layout of "GLData.data"; shared with the art tool.
#pragma once

// Standard C++ only: the art tool writes the packaged odds file from these definitions.
namespace gailv {

// One row of a factor table: factor, least gold, most gold (inclusive).
struct BetRow {
    float beilv;
    int minMoney;
    int maxMoney;
};

// Catch odds in 1/10000, rows 0..4 by gold bracket, row 5 the special row; columns kinds 1..6.
inline constexpr int kGailvTable[6][6] = {
    {6200, 2800, 700, 20, 100, 50},
    {5600, 2600, 600, 10, 100, 50},
    {5480, 2480, 550, 0, 54, 42},
    {5300, 2300, 450, 0, 60, 39},
    {5000, 2200, 430, 0, 40, 32},
    {4400, 1000, 300, 0, 0, 0},
};

// Gold brackets (least, most) that pick rows 0..5; the first match wins at shared edges.
inline constexpr int kPutongRange[6][2] = {
    {0, 50}, {50, 200}, {200, 500}, {500, 1000}, {1000, 99999999}, {99999999, 99999999},
};

// Conditions for the special row: (least play count, most play count, least gold).
inline constexpr int kTeshuRange[22][3] = {
    {11, 25, 100},     {26, 40, 150},     {41, 60, 200},     {5001, 10000, 120}, {61, 85, 300},
    {86, 110, 150},    {110, 150, 60},    {151, 185, 0},     {186, 250, 100},    {10000, 99999999, 80},
    {251, 300, 300},   {301, 350, 500},   {351, 400, 200},   {401, 450, 0},      {451, 500, 150},
    {501, 600, 250},   {601, 700, 200},   {701, 1000, 100},  {1001, 1500, 0},    {1501, 2000, 150},
    {2001, 3000, 300}, {3001, 5000, 200},
};

// Factor tables for coin values 5, 10 and 100.
inline constexpr BetRow kBetData[3][5] = {
    {{1.0f, 0, 100}, {0.8f, 101, 200}, {0.6f, 201, 300}, {0.5f, 300, 99999999}, {0.5f, 300, 99999999}},
    {{1.0f, 1, 30}, {0.8f, 30, 200}, {0.6f, 201, 300}, {0.5f, 301, 500}, {0.4f, 501, 99999999}},
    {{1.0f, 1, 60}, {0.7f, 61, 300}, {0.6f, 301, 500}, {0.4f, 501, 1000}, {0.3f, 1001, 99999999}},
};

// Per zone: least gold to enter, most gold to enter, coin value.
inline constexpr int kBeiquData[4][3] = {
    {0, 500, 1}, {100, 1200, 10}, {500, 8000, 20}, {2000, 999999, 100},
};

// Per zone: the whack-the-loach game's four values (gold per hit is value 2, per miss value 3).
inline constexpr int kBeiquMoney[4][4] = {
    {75, 26, 1, 3}, {60, 40, 3, 9}, {50, 50, 9, 27}, {40, 60, 50, 150},
};

inline constexpr int kShoutaoGailv[6] = {5000, 2000, 1000, 600, 600, 500};
inline constexpr int kSpareTable[6] = {0, 0, 0, 600, 600, 500};
// Extra odds for 15..19, 20..24 and 25 or more pats.
inline constexpr int kPaidaGailv[3] = {300, 400, 500};
inline constexpr int kCoinBase[5] = {1, 1, 1, 2, 2};
inline constexpr float kCoinJiaCheng[5] = {0.5f, 0.2f, 0.1f, 0.0f, 0.0f};
inline constexpr int kNiqiuGold[6] = {1, 2, 5, 10, 20, 50};
inline constexpr int kNiqiuGoldGailv[6] = {25, 25, 20, 15, 10, 5};
// Cool-downs in rounds of kinds 6, 5 and 4, in that order.
inline constexpr int kNiqiuCD[3] = {35, 10, 5};
inline constexpr int kNvrenBoxBonus = 5;

inline constexpr int kZoneCount = 4;
inline constexpr int kNiqiuTableSize = 35;
// Default appearance table entry i of every zone: picture i + 1, threshold 0.
constexpr int defaultNiqiuPicture(int index) { return index + 1; }
inline constexpr int kDefaultNiqiuThreshold = 0;

// "GLData.data": little-endian int32 and IEEE-754 floats, no header. The fixed part ends at
// kOffsetBoxOdds; then, per zone 0..3, int count n and n × (int tag, int odds); then niqiuCD
// (3 int) and the new-player script (6 × int kind, showMax, catchMax).
inline constexpr int kOffsetGailvTable = 0;
inline constexpr int kOffsetPutongRange = 144;
inline constexpr int kOffsetTeshuRange = 192;
inline constexpr int kOffsetBetData = 456;  // per row: float factor, int least, int most
inline constexpr int kOffsetShoutaoGailv = 636;
inline constexpr int kOffsetPaidaGailv = 660;
inline constexpr int kOffsetCoinBase = 672;
inline constexpr int kOffsetCoinJiaCheng = 692;
inline constexpr int kOffsetNiqiuTable = 712;  // 4 zones × 35 × (int picture, int threshold)
inline constexpr int kOffsetNiqiuGold = 1832;
inline constexpr int kOffsetNiqiuGoldGailv = 1856;
inline constexpr int kOffsetBeiquData = 1880;
inline constexpr int kOffsetBeiquMoney = 1928;
inline constexpr int kOffsetSpareTable = 1992;
inline constexpr int kOffsetNvrenBoxBonus = 2016;
inline constexpr int kOffsetBoxOdds = 2020;
inline constexpr int kNewPlayerConfigCount = 6;

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "the odds file holds 32-bit values");
static_assert(kOffsetPutongRange == kOffsetGailvTable + sizeof kGailvTable);
static_assert(kOffsetTeshuRange == kOffsetPutongRange + sizeof kPutongRange);
static_assert(kOffsetBetData == kOffsetTeshuRange + sizeof kTeshuRange);
static_assert(kOffsetShoutaoGailv == kOffsetBetData + 3 * 5 * 12);
static_assert(kOffsetPaidaGailv == kOffsetShoutaoGailv + sizeof kShoutaoGailv);
static_assert(kOffsetCoinBase == kOffsetPaidaGailv + sizeof kPaidaGailv);
static_assert(kOffsetCoinJiaCheng == kOffsetCoinBase + sizeof kCoinBase);
static_assert(kOffsetNiqiuTable == kOffsetCoinJiaCheng + sizeof kCoinJiaCheng);
static_assert(kOffsetNiqiuGold == kOffsetNiqiuTable + kZoneCount * kNiqiuTableSize * 8);
static_assert(kOffsetNiqiuGoldGailv == kOffsetNiqiuGold + sizeof kNiqiuGold);
static_assert(kOffsetBeiquData == kOffsetNiqiuGoldGailv + sizeof kNiqiuGoldGailv);
static_assert(kOffsetBeiquMoney == kOffsetBeiquData + sizeof kBeiquData);
static_assert(kOffsetSpareTable == kOffsetBeiquMoney + sizeof kBeiquMoney);
static_assert(kOffsetNvrenBoxBonus == kOffsetSpareTable + sizeof kSpareTable);
static_assert(kOffsetBoxOdds == kOffsetNvrenBoxBonus + 4);

}  // namespace gailv
