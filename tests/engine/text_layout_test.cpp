// Line breaking, box alignment and UTF-8 handling of the text layout, with fixed-width glyphs.
#include <gtest/gtest.h>

#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

namespace eng {
namespace {

// Every character 10 pixels wide, lines 20 pixels apart.
struct Laid {
    std::u32string text;
    TextLayoutResult result;
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        // begin and end index code points in text, not UTF-8 bytes, and end is exclusive. The
        // slice is encoded back so that it compares with plain literals.
        for (const TextLine& l : result.lines) out.push_back(encodeUtf8(text.substr(l.begin, l.end - l.begin)));
        return out;
    }
};

Laid lay(const std::string& utf8, TextBox box) {
    Laid l{decodeUtf8(utf8), {}};
    // The text must be decoded first, because the layout takes one advance for each code point. A
    // line's width is then its character count times 10.
    l.result = layoutText(l.text, std::vector<float>(l.text.size(), 10.f), 20.f, box);
    return l;
}

TEST(TextLayout, WrapsAtSpacesAroundChineseAndInsideOverlongWords) {
    // "hello world" has 11 characters, so it just fits 110 pixels, while at 80 it breaks at the
    // space and neither line keeps it. With the comma at width 20, "你好" would fit, but the comma
    // would then start the next line, so 好 moves down with it.
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"hello world", 0, {"hello world"}},
        {"hello world", 80, {"hello", "world"}},
        {"hello world", 110, {"hello world"}},
        {"a b c d", 30, {"a b", "c d"}},
        {"abcdefgh", 30, {"abc", "def", "gh"}},          // no break opportunity: cut where it overflows
        {"你好世界欢迎", 40, {"你好世界", "欢迎"}},          // Chinese breaks between any characters
        {"你好，世界", 20, {"你", "好，", "世界"}},          // a comma never starts a line
        {"ab你好", 30, {"ab你", "好"}},
        {"one\ntwo", 0, {"one", "two"}},
        {"one\n\ntwo", 100, {"one", "", "two"}},
        {"trailing   ", 0, {"trailing"}},
    };
    for (const Case& c : cases) {
        Laid l = lay(c.text, {c.width, 0, TextHAlignment::Left, TextVAlignment::Top});
        EXPECT_EQ(l.lines(), c.lines) << c.text << " in " << c.width;
        // Width 0 means unlimited, so there is no bound to hold the lines against.
        if (c.width <= 0) continue;
        for (const TextLine& line : l.result.lines) EXPECT_LE(line.width, c.width) << c.text;
    }
}

TEST(TextLayout, SizesToTheTextWithoutABoxAndToTheBoxWithOne) {
    Laid free = lay("abc\nde", {});
    // The widest line has three characters, giving 30, and two lines of 20 give 40.
    EXPECT_EQ(free.result.width, 30);
    EXPECT_EQ(free.result.height, 40);

    Laid boxed = lay("abc", {100, 50, TextHAlignment::Left, TextVAlignment::Top});
    // The text itself takes only 30 × 20; the result reports the box.
    EXPECT_EQ(boxed.result.width, 100);
    EXPECT_EQ(boxed.result.height, 50);
}

TEST(TextLayout, AlignsLinesInsideTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float x, y;
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 0},
        {TextHAlignment::Center, TextVAlignment::Center, 35, 40},
        {TextHAlignment::Right, TextVAlignment::Bottom, 70, 80},
    };
    for (const Case& c : cases) {
        // One line of 30 × 20 leaves 70 pixels spare across and 80 down. Centring takes half of
        // each, 35 and 40; y grows downwards from the top.
        Laid l = lay("abc", {100, 100, c.h, c.v});
        ASSERT_EQ(l.result.lines.size(), 1u);
        EXPECT_EQ(l.result.lines[0].x, c.x);
        EXPECT_EQ(l.result.lines[0].y, c.y);
    }
    // Without a box width, shorter lines align against the widest one.
    Laid l = lay("abcd\nab", {0, 0, TextHAlignment::Right, TextVAlignment::Top});
    // The widest line is 40 and this one 20, so right alignment shifts it by 20.
    EXPECT_EQ(l.result.lines[1].x, 20);
    EXPECT_EQ(l.result.lines[1].y, 20);
}

TEST(Utf8, DecodesEncodesAndReplacesMalformedSequences) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x90\x9F"), (std::u32string{U'a', 0xE9, 0x4F60, 0x1F41F}));
    EXPECT_EQ(encodeUtf8(U"a\u00E9\u4F60\U0001F41F"), "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x90\x9F");
    struct Case {
        const char* bytes;
        // Each bad sequence gives a single U+FFFD however many bytes it spans, and the x that
        // interrupts one is still decoded.
        std::u32string decoded;
    } bad[] = {
        {"\xFF", U"\uFFFD"},
        {"\xE4\xBD", U"\uFFFD"},          // truncated
        {"\xC0\xAF", U"\uFFFD"},          // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},      // surrogate
        {"\xE4\xBDx", U"\uFFFDx"},        // cut short by an ASCII byte
    };
    for (const Case& c : bad) EXPECT_EQ(decodeUtf8(c.bytes), c.decoded) << c.bytes;
}

TEST(Utf8, PopRemovesOneWholeCharacter) {
    struct Case {
        std::string before, after;
    } cases[] = {
        {"ab", "a"},
        {"a\xC3\xA9", "a"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0"},
        {"x\xF0\x9F\x90\x9F", "x"},
        {"a\xE4\xBD", "a"},            // a truncated sequence goes as one
        {"\xC3\xA9\x80", "\xC3\xA9"},  // a stray continuation byte goes alone
    };
    for (const Case& c : cases) {
        std::string s = c.before;
        // The string is edited in place; the result tells whether there was anything to remove.
        EXPECT_TRUE(popLastUtf8Char(s));
        EXPECT_EQ(s, c.after);
    }
    std::string empty;
    EXPECT_FALSE(popLastUtf8Char(empty));
}

}  // namespace
}  // namespace eng
