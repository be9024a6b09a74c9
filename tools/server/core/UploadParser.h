// The statistics upload ("text=|platform|language|event|device|31 counters|records"), parsed into a counter
// snapshot and round records. Pure: the same bytes give the same result, whatever stored them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Raised whenever the reading of a body changes, so stored rows parsed by an older one are parsed again.
inline constexpr int kUploadParserVersion = 1;
inline constexpr size_t kCounterCount = 31;
inline constexpr size_t kMaxDeviceIdBytes = 255;

// The counters in upload order, as their storage columns are named.
inline constexpr std::array<const char*, kCounterCount> kCounterColumns = {
    "free_gold", "rounds_won", "rounds_lost", "gold",
    "catch_coin_1", "catch_coin_5", "catch_coin_10", "catch_coin_100",
    "catch_kind_1", "catch_kind_2", "catch_kind_3", "catch_kind_4", "catch_kind_5", "catch_kind_6",
    "reserved_0", "reserved_1", "reserved_2", "reserved_3", "reserved_4", "reserved_5", "reserved_6",
    "saved_reserved_a", "gift_gold", "timer_gold", "saved_reserved_b", "win_gold", "reward_gold",
    "gift_claims", "rounds_started", "whack_games", "reward_claims"};

// One round: roundNo, moneyBefore, stake, coins, caught, wonGold, coinValue, then the gold of each of the five
// positions caught and missed.
struct RoundRecord {
    int32_t roundNo = 0, moneyBefore = 0, stake = 0, coins = 0, caught = 0, wonGold = 0, coinValue = 0;
    std::array<int32_t, 5> caughtGold{}, missedGold{};

    bool operator==(const RoundRecord&) const = default;
};

struct ParsedUpload {
    bool ok = false;
    std::string error;              // why the body did not parse, when !ok
    std::optional<std::string> device;  // found whenever the frame around it holds, even if a field is bad
    std::string platform, language;
    int32_t event = 0;
    std::array<int32_t, kCounterCount> counters{};
    std::vector<RoundRecord> records;
};

// True when the body starts with "text=": anything else is no upload at all.
bool IsUploadBody(std::string_view body);

// The body as stored (starting with "text="). The device id is what lies between the three leading fields
// and the 31 counters read from the right, so a "|" or "@" in it moves nothing.
ParsedUpload ParseUpload(std::string_view body);

}  // namespace server
