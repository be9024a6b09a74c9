// The one description of the odds tables' order: the local odds file, the configuration answer, the
// package writer and the tests all walk it.
#pragma once

#include "Rules/OddsTables.h"

namespace rules {

// Where the configuration answer's order departs from the file's.
struct OddsOrder {
    bool factorAfterBounds;   // a factor row as (least, most, factor) instead of (factor, least, most)
    bool whackBeforeZones;    // beiquMoney before beiquData
};
inline constexpr OddsOrder kFileOrder{false, false};
inline constexpr OddsOrder kAnswerOrder{true, true};

// The fixed part, field by field: field(v) is called with an int32_t or a float (const for a const
// tables) and returns false to stop the walk. Returns whether the walk reached its end.
template <class Tables, class Field>
bool VisitFixedPart(Tables& t, OddsOrder order, Field&& field) {
    auto all = [&](auto& array) -> bool {
        for (auto& v : array)
            if (!field(v)) return false;
        return true;
    };
    for (auto& row : t.gailvTable)
        if (!all(row)) return false;
    for (auto& r : t.putongRange)
        if (!field(r.minMoney) || !field(r.maxMoney)) return false;
    for (auto& r : t.teshuRange)
        if (!field(r.minPlay) || !field(r.maxPlay) || !field(r.minMoney)) return false;
    for (auto& table : t.betData)
        for (auto& row : table) {
            bool ok = order.factorAfterBounds ? field(row.minMoney) && field(row.maxMoney) && field(row.beilv)
                                              : field(row.beilv) && field(row.minMoney) && field(row.maxMoney);
            if (!ok) return false;
        }
    if (!all(t.shoutaoGailv) || !all(t.paidaGailv) || !all(t.coinBase) || !all(t.coinJiaCheng)) return false;
    for (auto& zone : t.niqiuTable)
        for (auto& e : zone)
            if (!field(e.picture) || !field(e.threshold)) return false;
    if (!all(t.niqiuGold) || !all(t.niqiuGoldGailv)) return false;
    auto zones = [&](auto& table) -> bool {
        for (auto& zone : table)
            if (!all(zone)) return false;
        return true;
    };
    if (order.whackBeforeZones ? !zones(t.beiquMoney) || !zones(t.beiquData) : !zones(t.beiquData) || !zones(t.beiquMoney))
        return false;
    return all(t.spareTable) && field(t.nvrenBoxBonus);
}

// The treasure-box part follows the fixed part: per zone 0..3 a count n, then n entries of
// VisitBoxEntry. Each codec walks the zones itself, since each bounds a hostile count its own way.
template <class Entry, class Field>
bool VisitBoxEntry(Entry& e, Field&& field) {
    return field(e.tag) && field(e.gailv);
}

// The tail after the box part: the cool-downs, then the new-player script.
template <class Tables, class Field>
bool VisitTail(Tables& t, Field&& field) {
    for (auto& v : t.niqiuCD)
        if (!field(v)) return false;
    for (auto& e : t.newPlayerConfig)
        if (!field(e.niqiuId) || !field(e.showMax) || !field(e.catchMax)) return false;
    return true;
}

}  // namespace rules
