// std::from_chars and std::to_chars for float and double where the C++ library lacks them (the libc++ of
// Debian's emscripten takes integers only). Included ahead of every file of the browser build, so the code
// stays standard C++. Reading follows the standard's contract for chars_format::general: no leading blank
// or '+', "inf" and "nan" taken, no hexadecimal, out of range leaves the value alone. Writing gives the
// shortest text that reads back as the same value, fixed or scientific, whichever is shorter (fixed on a tie).
#pragma once
#include <charconv>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

// The stand-ins themselves, under names of their own so a test can hold them against a full library's.
namespace charconv_fallback {

using std::errc;
using std::from_chars_result;
using std::numeric_limits;
using std::string;
using std::to_chars_result;

template <typename T>
T parseNumber(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

template <typename T>
from_chars_result fromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod would skip blanks and take a sign or a hexadecimal number; from_chars takes none of them.
    if (p == last || !(*p == '.' || (*p >= '0' && *p <= '9') || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
        return {first, errc::invalid_argument};
    // A leading "0x" is the number 0 followed by other text.
    if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) {
        value = *first == '-' ? T(-0.0) : T(0);
        return {p + 1, errc()};
    }
    const string text(first, last);  // strtod needs the terminating zero
    char* end = nullptr;
    errno = 0;
    const T parsed = parseNumber<T>(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // strtod reports subnormal results as a range error too; only overflow and underflow to zero are.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

template <typename T>
to_chars_result toChars(char* first, char* last, T value) {
    char text[64];
    int length = 0;
    if (!std::isfinite(value)) {
        length = std::snprintf(text, sizeof text, "%s%s", std::signbit(value) ? "-" : "",
                               std::isnan(value) ? "nan" : "inf");
    } else {
        // The fewest significant digits that read back as the value.
        int digits = 1;
        for (; digits < numeric_limits<T>::max_digits10; ++digits) {
            std::snprintf(text, sizeof text, "%.*e", digits - 1, double(value));
            if (parseNumber<T>(text, nullptr) == value) break;
        }
        char scientific[64], fixed[64];
        const int scientificLength = std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, double(value));
        const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
        const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
        const int fixedLength = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, double(value));
        const bool useFixed = fixedLength > 0 && fixedLength < int(sizeof fixed) && fixedLength <= scientificLength;
        length = useFixed ? fixedLength : scientificLength;
        std::memcpy(text, useFixed ? fixed : scientific, size_t(length) + 1);
    }
    if (length < 0 || last - first < length) return {last, errc::value_too_large};
    std::memcpy(first, text, size_t(length));
    return {first + length, errc()};
}

}  // namespace charconv_fallback

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
    return charconv_fallback::toChars(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, float value) {
    return charconv_fallback::toChars(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return charconv_fallback::fromChars(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return charconv_fallback::fromChars(first, last, value);
}

}  // namespace std
#endif
