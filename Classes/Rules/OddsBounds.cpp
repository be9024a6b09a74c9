// The odds tables' bounds, checked by walking the one description of their layout.
#include "Rules/OddsBounds.h"

#include <cstring>
#include <type_traits>

#include "Rules/OddsLayout.h"

namespace rules {
namespace {

// The bounded numbers of a table: every column, or one column of its rows.
struct Bound {
    const char* table;
    int columns;  // numbers a row; the bound holds for column `column` of each
    int column;   // -1: every column
    int32_t least, most;
    const char* what;
};

constexpr Bound kBounds[] = {
    {"beiquData", 3, 2, 1, kMaxOddsMoney, "coin value"},
    {"beiquMoney", 4, 2, 0, kMaxOddsMoney, "whack-the-loach reward"},
    {"beiquMoney", 4, 3, 0, kMaxOddsMoney, "whack-the-loach penalty"},
    {"niqiuGold", 1, -1, 0, kMaxOddsMoney, "kind gold"},
    {"niqiuCD", 1, -1, -kMaxOddsCooldown, kMaxOddsCooldown, "cool-down"},
};

std::string Describe(const Bound& b, int index, int32_t v) {
    // Appended piece by piece: GCC 12 warns, wrongly, on a literal added to a temporary string.
    std::string line = b.what;
    line.append(" ").append(std::to_string(v)).append(" (").append(b.table);
    line.append("[").append(std::to_string(index / b.columns)).append("]");
    if (b.columns > 1) line.append("[").append(std::to_string(index % b.columns)).append("]");
    line.append(") is not ").append(std::to_string(b.least)).append(" to ").append(std::to_string(b.most));
    return line;
}

}  // namespace

std::string CheckOddsTables(const OddsTables& t) {
    std::string fault;
    const auto table = [&](const char* name, const auto& numbers) {
        for (const Bound& b : kBounds) {
            if (std::strcmp(b.table, name) != 0) continue;
            int index = 0;
            auto field = [&](const auto& v) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, int32_t>) {
                    if ((b.column < 0 || index % b.columns == b.column) && (v < b.least || v > b.most)) {
                        fault = Describe(b, index, v);
                        return false;
                    }
                }
                ++index;
                return true;
            };
            if (!VisitNumbers(numbers, kFileOrder, field)) return false;
        }
        return true;
    };
    if (VisitFixedTables(t, kFileOrder, table)) VisitTailTables(t, table);
    return fault;
}

}  // namespace rules
