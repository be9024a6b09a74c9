// The odds model: catch odds, factors, appearance tables and zone data.
#include "Rules/OddsModel.h"

#include <cstdint>

namespace rules {
namespace {

// Plain lookups over the tables passed in, with nothing kept or changed between calls. GetGailv
// picks a row, first through GetTeshuGailv and, when that answers -1, through GetPutongGailv, then
// reads the kind's column. GetBeilvToJilv picks a factor table by coin value and leaves the
// bracket to SearchRect. Kinds count from 1 and zones from 0, and an argument out of range gets a
// neutral answer instead of reading past an array.
bool IsKind(int kind) { return kind >= 1 && kind <= 6; }
bool IsZone(int zone) { return zone >= 0 && zone < kZoneCount; }

}  // namespace

int GetGailv(const OddsTables& t, int kind, int gold, int plays) {
    if (!IsKind(kind)) return 0;
    // The special row wins over the brackets: if a condition covers plays 0 to 10 from gold 500,
    // gold 600 at play 3 reads row 5 whichever bracket holds 600.
    int row = GetTeshuGailv(t, gold, plays);
    if (row == -1) row = GetPutongGailv(t, gold);
    return t.gailvTable[row][kind - 1];
}

int GetTeshuGailv(const OddsTables& t, int gold, int plays) {
    for (const TESHU_RANGE& r : t.teshuRange) {
        if (r.minPlay <= plays && plays <= r.maxPlay && gold >= r.minMoney) return 5;
    }
    return -1;
}

int GetPutongGailv(const OddsTables& t, int gold) {
    for (int i = 0; i < 6; ++i) {
        // Both ends count, so on a shared bound the earlier bracket wins: with 0-100 and 100-500,
        // gold 100 gives row 0.
        if (t.putongRange[i].minMoney <= gold && gold <= t.putongRange[i].maxMoney) return i;
    }
    return 0;
}

float GetBeilvToJilv(const OddsTables& t, int coinValue, int gold) {
    switch (coinValue) {
        case 5: return SearchRect(t.betData[0], gold);
        case 10: return SearchRect(t.betData[1], gold);
        case 100: return SearchRect(t.betData[2], gold);
        default: return 1.0f;
    }
}

float SearchRect(const BET_DATA* table, int gold) {
    for (int i = 0; i < 5; ++i) {
        if (table[i].minMoney <= gold && gold <= table[i].maxMoney) return table[i].beilv;
    }
    return 1.0f;
}

NIQIU_DATA GetNiqiu(const OddsTables& t, int zone, int index) {
    if (index < 0 || index >= kNiqiuTableSize || !IsZone(zone)) return {0, 0};
    return t.niqiuTable[zone][index];
}

int GetNiqiuXiyouGailv(const OddsTables& t, int zone) {
    if (!IsZone(zone)) return 0;
    // Thresholds are cumulative, so the rare pictures' weight (entries 30..34, pictures
    // 31..35) is the rise over them; adding the thresholds themselves would exceed the
    // 10000 range and leave the layout's shrunken draw negative.
    const NIQIU_DATA* table = t.niqiuTable[zone];
    // Entry 29 is the last one before the rare pictures: thresholds 9400 there and 10000 at the
    // end give 600.
    int64_t share = int64_t{table[34].threshold} - table[29].threshold;
    if (share < 0) share = 0;
    if (share > 10000) share = 10000;
    return static_cast<int>(share);
}

int GetNiqiuGoldGailv(const OddsTables& t, int kind) { return IsKind(kind) ? t.niqiuGoldGailv[kind - 1] : 0; }

int GetBeiquData(const OddsTables& t, int zone, int key) {
    if (!IsZone(zone) || key < 0 || key > 2) return 0;
    return t.beiquData[zone][key];
}

int GetBeiquMoney(const OddsTables& t, int zone, int index) {
    if (index < 0 || index > 3 || !IsZone(zone)) return 0;
    return t.beiquMoney[zone][index];
}

}  // namespace rules
