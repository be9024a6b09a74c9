// The odds tables' bounds: the values the rules multiply or count down, refused past their range.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "Rules/OddsBounds.h"
#include "Rules/OddsTables.h"

namespace {

using rules::OddsTables;

TEST(OddsBounds, TheBuiltInTablesAndTheBoundsThemselvesPass) {
    // An empty string is the answer for tables within their bounds; a fault gives a text instead.
    EXPECT_EQ(rules::CheckOddsTables(OddsTables::BuiltIn()), "");
    OddsTables t = OddsTables::BuiltIn();
    // The bounds are inclusive. A coin value runs from 1 to the maximum, while rewards, penalties
    // and kind gold may also be 0.
    t.beiquData[3][2] = rules::kMaxOddsMoney;
    t.beiquData[0][2] = 1;
    t.beiquMoney[2][2] = 0, t.beiquMoney[2][3] = rules::kMaxOddsMoney;
    t.niqiuGold[5] = rules::kMaxOddsMoney, t.niqiuGold[0] = 0;
    // Cool-downs have a range symmetric around zero, so a negative one passes down to the negated
    // maximum.
    t.niqiuCD[0] = -rules::kMaxOddsCooldown, t.niqiuCD[2] = rules::kMaxOddsCooldown;
    // Unbounded numbers: the zone's gold range and whack-the-loach's first two values are never multiplied.
    t.beiquData[1][0] = INT_MIN, t.beiquData[1][1] = INT_MAX, t.beiquMoney[1][0] = INT_MIN, t.gailvTable[0][0] = INT_MAX;
    EXPECT_EQ(rules::CheckOddsTables(t), "");
}

TEST(OddsBounds, HostileValuesAreNamedWithTheirPlace) {
    const struct {
        // Changes a fresh copy of the built-in tables, which pass the check, so the reported fault
        // can come only from this change.
        std::function<void(OddsTables&)> set;
        // The start of the expected message; some rows stop before the range, which the other rows
        // spell out.
        const char* says;
    } cases[] = {
        {[](OddsTables& t) { t.beiquData[2][2] = 0; }, "coin value 0 (beiquData[2][2]) is not 1 to 1000000"},
        {[](OddsTables& t) { t.beiquData[0][2] = INT_MIN; }, "coin value -2147483648 (beiquData[0][2])"},
        {[](OddsTables& t) { t.beiquData[3][2] = 1000001; }, "coin value 1000001 (beiquData[3][2])"},
        {[](OddsTables& t) { t.beiquMoney[1][2] = -1; }, "whack-the-loach reward -1 (beiquMoney[1][2])"},
        {[](OddsTables& t) { t.beiquMoney[3][3] = INT_MAX; }, "whack-the-loach penalty 2147483647 (beiquMoney[3][3])"},
        {[](OddsTables& t) { t.niqiuGold[4] = 1000001; }, "kind gold 1000001 (niqiuGold[4]) is not 0 to 1000000"},
        {[](OddsTables& t) { t.niqiuGold[0] = -5; }, "kind gold -5 (niqiuGold[0])"},
        {[](OddsTables& t) { t.niqiuCD[1] = INT_MIN; }, "cool-down -2147483648 (niqiuCD[1]) is not -1000000 to 1000000"},
        {[](OddsTables& t) { t.niqiuCD[2] = 1000001; }, "cool-down 1000001 (niqiuCD[2])"},
        // The first fault in the layout's order is the one named.
        {[](OddsTables& t) { t.niqiuCD[0] = INT_MAX, t.niqiuGold[5] = -1; }, "kind gold -1 (niqiuGold[5])"},
    };
    for (const auto& c : cases) {
        OddsTables t = OddsTables::BuiltIn();
        c.set(t);
        const std::string fault = rules::CheckOddsTables(t);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: 0 on a match, npos otherwise.
        EXPECT_EQ(fault.rfind(c.says, 0), 0u) << fault;
        // The message must stay on one line, even when two values are out of range.
        EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
    }
}

}  // namespace
