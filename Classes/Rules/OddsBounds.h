// The bounds an odds table must keep before the rules may play by it: the values the rules multiply
// or count down, bounded so that every product stays within the integers the rules compute in. The
// readers of outside tables (the local odds file, the server's answer, the simulator's inputs) refuse
// a table past them.
#pragma once

#include <cstdint>
#include <string>

#include "Rules/OddsTables.h"

namespace rules {

// Far above any sensible table, and low enough that the coin price (5 x a coin value, int), the pay
// (5 loaches x a kind's gold x a coin value, int64) and whack-the-loach's totals stay in range.
inline constexpr int32_t kMaxOddsMoney = 1000000;
// A cool-down, in plays, either way: counted down once a play in an int, it cannot wrap in any run.
inline constexpr int32_t kMaxOddsCooldown = 1000000;

// Empty when every bounded value is within its bounds; else one line naming the first that is not.
std::string CheckOddsTables(const OddsTables& t);

}  // namespace rules
