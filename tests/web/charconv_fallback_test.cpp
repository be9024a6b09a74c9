// The browser build's floating-point from_chars and to_chars, held against this C++ library's own.
#include "FloatCharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

// The text ends at r.ptr because to_chars writes no terminating zero. The 64 bytes are ample: the
// shortest form of a double takes at most 24 characters.
template <typename T>
std::string libraryText(T value) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

template <typename T>
std::string fallbackText(T value) {
    char text[64];
    auto r = charconv_fallback::toChars(text, text + sizeof text, value);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(text, r.ptr);
}

// NaN never equals itself, so two NaNs are matched first. The sign check is there because 0.0 ==
// -0.0 holds, and a lost minus on "-0" would otherwise pass.
bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b)); }

// Every outcome of a read: where it stopped, its error and the value (left alone on an error).
template <typename T>
void expectSameRead(const std::string& text) {
    // Both start from 7 so that a write on failure shows: "e5" must leave 7 in each, not 0.
    T expected = T(7), got = T(7);
    auto a = std::from_chars(text.data(), text.data() + text.size(), expected);
    auto b = charconv_fallback::fromChars(text.data(), text.data() + text.size(), got);
    // Offsets make a mismatch readable: "1e+" stops at 1, since an exponent without digits is not
    // consumed, and "1.5.5" stops at 3.
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << '"' << text << '"';
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    EXPECT_TRUE(same(expected, got)) << '"' << text << "\": " << expected << " vs " << got;
}

TEST(CharconvFallback, ReadsEdgeCasesAsTheStandardSays) {
    for (const char* text : {"0", "-0", "1", "0.35", ".5", "5.", "-.5e1", "1e5", "1E-5", "1e", "1e+", "e5", "", "-",
                             " 1", "+1", "0x10", "-0x1", "inf", "-INF", "infinity", "nan", "-nan", "nan(1)", "1e999",
                             "-1e999", "1e-999", "4.9e-324", "1.17549435e-38", "1e-45", "3.4028236e38", "12abc",
                             "1.5.5", "00012", "0.000000000000000000000000000001"}) {
        expectSameRead<double>(text);
        // The narrower type gives some texts another outcome: 3.4028236e38 fits a double but is
        // past the largest float.
        expectSameRead<float>(text);
    }
}

TEST(CharconvFallback, WritesTheShortestTextOfEveryKindOfValue) {
    // Without a format, to_chars picks the shorter of fixed and scientific: 100 stays "100", while
    // 1e7 becomes "1e+07".
    for (float f : {0.0f, -0.0f, 1.0f, 0.35f, 0.1f, 100.0f, 1e7f, 1e10f, 123456.0f, 1234567.0f, 16777216.0f,
                    123456792.0f, 0.0001f, 1e-5f, 3.4e38f, 1.17549435e-38f, 1e-45f, INFINITY, -INFINITY})
        EXPECT_EQ(fallbackText(f), libraryText(f)) << f;
    for (double d : {0.0, 0.1, 1.0 / 3, 1e21, 1e22, 1e23, 5e-324, 1.7976931348623157e308, 123456789012345680.0})
        EXPECT_EQ(fallbackText(d), libraryText(d)) << d;
}

TEST(CharconvFallback, RandomBitPatternsWriteAndReadBackAsTheLibraryDoes) {
    // A fixed seed repeats the same values on every run, so a failure can be reproduced.
    std::mt19937_64 rng(20240105);
    for (int i = 0; i < 50000; ++i) {
        const uint64_t bits = rng();
        float f;
        const uint32_t low = uint32_t(bits);
        std::memcpy(&f, &low, sizeof f);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Infinities and NaNs are skipped, about 1 float pattern in 256.
        if (std::isfinite(f)) {
            const std::string text = libraryText(f);
            ASSERT_EQ(fallbackText(f), text);
            expectSameRead<float>(text);
        }
        if (std::isfinite(d)) {
            const std::string text = libraryText(d);
            ASSERT_EQ(fallbackText(d), text);
            expectSameRead<double>(text);
        }
    }
}

TEST(CharconvFallback, RefusesABufferTooSmall) {
    char text[3];
    // "0.125" needs five characters and only three fit.
    auto r = charconv_fallback::toChars(text, text + sizeof text, 0.125);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, text + sizeof text);
}

}  // namespace
