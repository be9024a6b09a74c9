/*
 * Cuts an upload body into fields and turns them into numbers and round records. ParseUpload takes
 * three leading fields from the left, then the records and 31 counters from the right, and what
 * remains between them is the device id. The single fields are checked once this frame holds, with
 * ReadInt, ReadGolds and ReadRecord doing the number work. The first failure ends the parse
 * through Fail.
 */
#include "server/UploadParser.h"

#include <algorithm>

namespace server {

namespace {

constexpr std::string_view kPrefix = "text=";
constexpr std::string_view kPlatforms[] = {"", "Android8", "Iphone5", "Iphone", "Ipad"};
constexpr std::string_view kLanguages[] = {"", "English", "Chinese", "French", "Italian", "German", "Spanish", "Russian"};

// A signed decimal that fits 32 bits.
bool ReadInt(std::string_view text, int32_t& out) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // The sign is gone by now, so a lone "-" is empty here and refused. At most 11 digits,
    // 99999999999 at the largest, cannot overflow the int64_t; the range test below then decides:
    // 2147483648 is refused, -2147483648 passes.
    if (text.empty() || text.size() > 11) return false;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

template <size_t N>
bool In(const std::string_view (&words)[N], std::string_view w) {
    return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// "a#b#c#d#e#": five numbers, each closed by "#".
bool ReadGolds(std::string_view text, std::array<int32_t, 5>& out) {
    for (int32_t& v : out) {
        const size_t hash = text.find('#');
        if (hash == std::string_view::npos || !ReadInt(text.substr(0, hash), v)) return false;
        text.remove_prefix(hash + 1);
    }
    return text.empty();
}

// Cuts at eight commas into nine pieces: seven plain numbers, then two "#" lists. A missing or a
// ninth comma fails the record, and r may be partly filled when a number fails.
bool ReadRecord(std::string_view text, RoundRecord& r) {
    std::string_view pieces[9];
    for (size_t i = 0; i < 9; ++i) {
        const size_t comma = text.find(',');
        if (i == 8) {
            if (comma != std::string_view::npos) return false;
            pieces[i] = text;
        } else {
            if (comma == std::string_view::npos) return false;
            pieces[i] = text.substr(0, comma);
            text.remove_prefix(comma + 1);
        }
    }
    int32_t* fields[] = {&r.roundNo, &r.moneyBefore, &r.stake, &r.coins, &r.caught, &r.wonGold, &r.coinValue};
    for (size_t i = 0; i < 7; ++i) {
        if (!ReadInt(pieces[i], *fields[i])) return false;
    }
    return ReadGolds(pieces[7], r.caughtGold) && ReadGolds(pieces[8], r.missedGold);
}

// Works on its own copy of p, so a device id set before the failure still reaches the caller while
// records already read do not.
ParsedUpload Fail(ParsedUpload p, std::string why) {
    p.ok = false;
    p.error = std::move(why);
    p.records.clear();
    return p;
}

}  // namespace

bool IsUploadBody(std::string_view body) { return body.substr(0, kPrefix.size()) == kPrefix; }

ParsedUpload ParseUpload(std::string_view body) {
    ParsedUpload p;
    if (!IsUploadBody(body)) return Fail(p, "no \"text=\" at the start");
    std::string_view rest = body.substr(kPrefix.size());

    // From the left: "|platform|language|event|", fields whose words hold no "|".
    std::string_view left[3];
    for (std::string_view& field : left) {
        if (rest.empty() || rest[0] != '|') return Fail(p, "torn: the leading fields end early");
        rest.remove_prefix(1);
        const size_t bar = rest.find('|');
        if (bar == std::string_view::npos) return Fail(p, "torn: the leading fields end early");
        field = rest.substr(0, bar);
        // The closing "|" stays in rest as the opening one of the next field: "|Ipad|English|"
        // becomes "|English|" after one pass.
        rest.remove_prefix(bar);
    }
    // rest is now "|device|n1|...|n31|records". From the right: the records follow the last "|".
    const size_t last = rest.rfind('|');
    std::string_view records = rest.substr(last + 1);
    std::string_view counted = rest.substr(0, last);
    std::string_view numbers[kCounterCount];
    for (size_t i = kCounterCount; i-- > 0;) {
        const size_t bar = counted.rfind('|');
        // A bar at 0 is the one that opens the device id, so cutting a counter there would leave
        // no device field. With an empty device, "||5" still cuts into "|" and "5".
        if (bar == std::string_view::npos || bar == 0) return Fail(p, "torn: fewer than 31 counters");
        numbers[i] = counted.substr(bar + 1);
        counted = counted.substr(0, bar);
    }
    // counted is "|device"
    p.device = std::string(counted.substr(1));

    p.platform = std::string(left[0]);
    p.language = std::string(left[1]);
    if (!In(kPlatforms, left[0])) return Fail(p, "unknown platform");
    if (!In(kLanguages, left[1])) return Fail(p, "unknown language");
    if (!ReadInt(left[2], p.event) || p.event < 0 || p.event > 2) return Fail(p, "bad event code");
    if (p.device->size() > kMaxDeviceIdBytes) return Fail(p, "device id longer than 255 bytes");
    for (size_t i = 0; i < kCounterCount; ++i) {
        if (!ReadInt(numbers[i], p.counters[i])) return Fail(p, std::string("bad counter ") + kCounterColumns[i]);
    }
    if (!records.empty()) {
        if (records[0] != '@') return Fail(p, "torn: records do not start with \"@\"");
        records.remove_prefix(1);
        while (true) {
            const size_t at = records.find('@');
            RoundRecord r;
            // Without a further "@", at is npos and substr takes the whole rest. A trailing "@"
            // leaves an empty record, which fails; the number in the message counts from 1.
            if (!ReadRecord(records.substr(0, at), r)) {
                return Fail(p, "torn or bad round record " + std::to_string(p.records.size() + 1));
            }
            p.records.push_back(r);
            if (at == std::string_view::npos) break;
            records.remove_prefix(at + 1);
        }
    }
    p.ok = true;
    return p;
}

}  // namespace server
