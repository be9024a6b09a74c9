// The one description of the odds tables' order: the local odds file, the configuration answer, the
// package writer, the state dump and the tests all walk it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Rules/OddsTables.h"

namespace rules {

// Where the configuration answer's order departs from the file's.
struct OddsOrder {
    bool factorAfterBounds;   // a factor row as (least, most, factor) instead of (factor, least, most)
    bool whackBeforeZones;    // beiquMoney before beiquData
};
inline constexpr OddsOrder kFileOrder{false, false};
inline constexpr OddsOrder kAnswerOrder{true, true};

// The numbers of one table, record or number in file order: field(v) is called with an int32_t or a
// float (const for const tables) and returns false to stop. Returns whether the walk reached its end.
template <class T, class Field>
bool VisitNumbers(T& v, OddsOrder order, Field& field) {
    using V = std::remove_const_t<T>;
    if constexpr (std::is_array_v<V>) {
        for (auto& e : v)
            if (!VisitNumbers(e, order, field)) return false;
        return true;
    } else if constexpr (std::is_same_v<V, BET_DATA>) {
        return order.factorAfterBounds ? field(v.minMoney) && field(v.maxMoney) && field(v.beilv)
                                       : field(v.beilv) && field(v.minMoney) && field(v.maxMoney);
    } else if constexpr (std::is_same_v<V, PUTONG_RANGE>) {
        return field(v.minMoney) && field(v.maxMoney);
    } else if constexpr (std::is_same_v<V, TESHU_RANGE>) {
        return field(v.minPlay) && field(v.maxPlay) && field(v.minMoney);
    } else if constexpr (std::is_same_v<V, NIQIU_DATA>) {
        return field(v.picture) && field(v.threshold);
    } else if constexpr (std::is_same_v<V, NEWPLAYERGAILVCONFIG_DATA>) {
        return field(v.niqiuId) && field(v.showMax) && field(v.catchMax);
    } else if constexpr (std::is_same_v<V, BOX_DATA_GAILV>) {
        return field(v.tag) && field(v.gailv);
    } else {
        static_assert(std::is_same_v<V, int32_t> || std::is_same_v<V, float>, "an odds table holds only these");
        return field(v);
    }
}

// The fixed part, table by table: table(name, t.field) returns false to stop.
template <class Tables, class Table>
bool VisitFixedTables(Tables& t, OddsOrder order, Table&& table) {
    if (!(table("gailvTable", t.gailvTable) && table("putongRange", t.putongRange) &&
          table("teshuRange", t.teshuRange) && table("betData", t.betData) && table("shoutaoGailv", t.shoutaoGailv) &&
          table("paidaGailv", t.paidaGailv) && table("coinBase", t.coinBase) && table("coinJiaCheng", t.coinJiaCheng) &&
          table("niqiuTable", t.niqiuTable) && table("niqiuGold", t.niqiuGold) &&
          table("niqiuGoldGailv", t.niqiuGoldGailv)))
        return false;
    const bool zones = order.whackBeforeZones ? table("beiquMoney", t.beiquMoney) && table("beiquData", t.beiquData)
                                              : table("beiquData", t.beiquData) && table("beiquMoney", t.beiquMoney);
    return zones && table("spareTable", t.spareTable) && table("nvrenBoxBonus", t.nvrenBoxBonus);
}

// The fixed part, number by number.
template <class Tables, class Field>
bool VisitFixedPart(Tables& t, OddsOrder order, Field&& field) {
    return VisitFixedTables(t, order, [&](const char*, auto& table) { return VisitNumbers(table, order, field); });
}

// The treasure-box part follows the fixed part: per zone 0..3 a count n, then n entries of
// VisitBoxEntry. Each codec walks the zones itself, since each bounds a hostile count its own way.
template <class Entry, class Field>
bool VisitBoxEntry(Entry& e, Field&& field) {
    return VisitNumbers(e, kFileOrder, field);
}

// The tail after the box part, table by table: the cool-downs, then the new-player script.
template <class Tables, class Table>
bool VisitTailTables(Tables& t, Table&& table) {
    return table("niqiuCD", t.niqiuCD) && table("newPlayerConfig", t.newPlayerConfig);
}

// The tail, number by number.
template <class Tables, class Field>
bool VisitTail(Tables& t, Field&& field) {
    return VisitTailTables(t, [&](const char*, auto& table) { return VisitNumbers(table, kFileOrder, field); });
}

}  // namespace rules
