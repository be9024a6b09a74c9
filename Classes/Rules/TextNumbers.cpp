// Saturating, finite number readers for outside text.
#include "Rules/TextNumbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>

namespace rules {
namespace {

// Reads the number at the front of a text and ignores what follows it, so "12abc" gives 12. Both
// readers skip blanks, take at most one sign and then parse, falling back to 0 when no number
// starts there.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t LeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX so that its negation is exactly INT_MIN; it also keeps the
        // next multiplication by ten far inside long long.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int32_t>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int32_t>(value);
}

float LeadingFraction(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Only digits or a point may start the number: from_chars would also take "inf" and "nan".
    if (i >= text.size() || !(IsDigit(text[i]) || text[i] == '.')) return 0.0f;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // A value too large for a float is dropped, not saturated: "1e99" gives 0, and so does a lone
    // point.
    if (ec != std::errc() || end == text.data() + i || !std::isfinite(value)) return 0.0f;
    return negative ? -value : value;
}

}  // namespace rules
