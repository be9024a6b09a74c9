// Font resolution through fontconfig and text rasterisation with the installed fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/text/FontResolver.h"
#include "engine/text/TextRasterizer.h"
#include "support/TempDir.h"

namespace eng {
namespace {

// Checks how a requested font name turns into a face, and what bitmaps and caret positions come
// out of laying text out with it. The resolver and the rasteriser are reached through shared
// instances, so a directory added by one test is registered with the same resolver the others use.
// Most rasteriser checks go through a helper that renders and verifies the buffer size, and then
// measure the bounding box of the ink. The expected faces have to be installed. Sizes are
// requested in points and measured in pixels, two to a point.
TEST(FontResolver, GameFamiliesResolveToTheirLookAlikes) {
    struct Case {
        const char* asked;
        const char* family;
        const char* style;
    } cases[] = {
        {"Berlin Sans FB Demi", "Comfortaa", "Bold"},
        {"berlin sans fb demi", "Comfortaa", "Bold"},
        {"Arial", "Liberation Sans", "Regular"},
        {"fonts/Arial.ttf", "Liberation Sans", "Regular"},  // a missing font file goes by its name
        {"WenQuanYi Micro Hei", "WenQuanYi Micro Hei", "Regular"},
    };
    for (const Case& c : cases) {
        FontFace f = FontResolver::instance().resolve(c.asked);
        ASSERT_TRUE(f.valid()) << c.asked;
        EXPECT_EQ(f.family, c.family) << c.asked << " -> " << f.file;
        EXPECT_EQ(f.style, c.style) << c.asked;
    }
}

TEST(FontResolver, AnExistingFontFileIsUsedAsItIs) {
    FontFace arial = FontResolver::instance().resolve("Arial");
    ASSERT_TRUE(arial.valid());
    // The path comes from a lookup by name, so the test needs no fixed font location.
    FontFace byPath = FontResolver::instance().resolve(arial.file);
    EXPECT_EQ(byPath.file, arial.file);
}

TEST(FontResolver, FontFilesInAFontDirectoryAreFoundByName) {
    namespace fs = std::filesystem;
    const FontFace arial = FontResolver::instance().resolve("Arial");
    const test::TempDir dir;
    fs::copy_file(arial.file, dir.file("Packaged.ttf"), fs::copy_options::overwrite_existing);

    // This has to run before the directory is added; it shows that the later match comes from the
    // registration.
    EXPECT_NE(FontResolver::instance().resolve("Packaged.ttf").file, dir.file("Packaged.ttf"));
    EXPECT_TRUE(FontResolver::instance().addFontDirectory(dir.path()));
    EXPECT_EQ(FontResolver::instance().resolve("Packaged.ttf").file, dir.file("Packaged.ttf"));
    EXPECT_FALSE(FontResolver::instance().addFontDirectory(dir.file("missing")));
    TextBitmap b;
    // Rasterising by the bare file name shows that the rasteriser also finds fonts in added
    // directories.
    EXPECT_TRUE(TextRasterizer::getInstance().rasterize({"Ok", "Packaged.ttf", 12}, b));
    EXPECT_GT(b.width, 0);
}

TEST(FontResolver, FallbacksCoverChineseAndUnusualCharacters) {
    const auto& chain = FontResolver::instance().fallbackChain();
    // Stops the test here, since front() on an empty chain is undefined.
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front().family, "WenQuanYi Micro Hei");
    EXPECT_TRUE(FontResolver::instance().faceForCharacter(U'∑').valid());
    // A private-use character nobody has gives no face rather than a wrong one.
    EXPECT_FALSE(FontResolver::instance().faceForCharacter(0x10FFFD).valid());
}

// The bounding box of the pixels with ink, in bitmap pixels.
struct Ink {
    // The starting values are inverted so that the first inked pixel replaces all four. Without
    // ink they stay as they are and count is 0, so check count before using the box.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int count = 0;
};

// Only alpha above 128 counts, which leaves out faint antialiased edges. The maxima are inclusive.
Ink inkOf(const TextBitmap& b) {
    Ink ink;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.alphaAt(x, y) > 128) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

TextBitmap render(TextRequest r) {
    TextBitmap b;
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function returning a bitmap.
    EXPECT_TRUE(TextRasterizer::getInstance().rasterize(r, b)) << r.text;
    EXPECT_EQ(b.rgba.size(), static_cast<size_t>(b.width) * b.height * 4);
    return b;
}

TEST(TextRasterizer, ChineseAndLatinTextInEveryFamilyHasInk) {
    for (const char* font : {"Berlin Sans FB Demi", "Arial"}) {
        for (const char* text : {"Gold 1234", "未连接", "支持 10 倍投币"}) {
            TextRequest r;
            r.text = text;
            r.fontName = font;
            r.fontSize = 16;
            TextBitmap b = render(r);
            const Ink ink = inkOf(b);
            EXPECT_GT(ink.count, 40) << font << ": " << text;
            // 16 points at two pixels each make at least 32 rows.
            EXPECT_GE(b.height, 32) << "rasterised at two pixels per point";
        }
    }
}

TEST(TextRasterizer, ChineseFallsBackPerCharacterInsideLatinText) {
    // Comfortaa has no Chinese glyphs: without the fallback the middle would be blank boxes
    // or nothing. Each Chinese character must be about as wide as the font size.
    TextRequest r;
    r.fontName = "Berlin Sans FB Demi";
    r.fontSize = 16;
    r.text = "ab";
    // The same two Latin letters alone give the base width, so the difference below is due to the
    // Chinese characters.
    const int latin = render(r).width;
    r.text = "a你好b";
    const TextBitmap mixed = render(r);
    // Each Chinese character should take about 16 × 2 = 32 pixels; asking for 30 leaves room for
    // narrower advances.
    EXPECT_GE(mixed.width - latin, 2 * 30);
    EXPECT_GT(inkOf(mixed).count, inkOf(render({"ab", r.fontName, 16})).count * 2);
}

TEST(TextRasterizer, BoxAlignmentPlacesTheInk) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        bool left, top;  // expected side of the box's middle the ink sits on
        bool centred;
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, true, true, false},
        {TextHAlignment::Right, TextVAlignment::Bottom, false, false, false},
        {TextHAlignment::Center, TextVAlignment::Center, false, false, true},
    };
    for (const Case& c : cases) {
        // The box is 100 × 60 points at scale 2, hence a bitmap of 200 × 120 whose middle is at
        // (100, 60).
        TextRequest r{"Hi", "Arial", 10, 100, 60, c.h, c.v, 2};
        const TextBitmap b = render(r);
        ASSERT_EQ(b.width, 200);
        ASSERT_EQ(b.height, 120);
        const Ink ink = inkOf(b);
        // Without ink the box still holds its starting values, and the middle computed from them
        // would mean nothing.
        ASSERT_GT(ink.count, 0);
        const int midX = (ink.minX + ink.maxX) / 2, midY = (ink.minY + ink.maxY) / 2;
        if (c.centred) {
            EXPECT_NEAR(midX, 100, 6);
            EXPECT_NEAR(midY, 60, 8);
        } else {
            // Both edges are tested so that ink lying across the middle fails: then maxX < 100 and
            // minX > 100 are both false, and one of them must be true.
            EXPECT_EQ(ink.maxX < 100, c.left);
            EXPECT_EQ(ink.maxY < 60, c.top);
            EXPECT_EQ(ink.minX > 100, !c.left);
            EXPECT_EQ(ink.minY > 60, !c.top);
        }
    }
}

TEST(TextRasterizer, WrapsInsideTheBoxWidth) {
    // A box of 0 × 0 sets no limits, so this renders one line whose height serves as the unit
    // below.
    TextRequest one{"欢迎来到泥鳅机", "Arial", 16, 0, 0, TextHAlignment::Left, TextVAlignment::Top, 2};
    const TextBitmap line = render(one);
    TextRequest boxed = one;
    // 50 points are 100 pixels. Three characters of about 32 pixels fit, so seven need three
    // lines: 3 + 3 + 1.
    boxed.boxWidth = 50;  // about three characters
    const TextBitmap wrapped = render(boxed);
    EXPECT_EQ(wrapped.width, 100);
    EXPECT_GE(wrapped.height, line.height * 3);
    // maxX is inclusive, so 99 is the last column of a bitmap 100 wide.
    EXPECT_LE(inkOf(wrapped).maxX, 99);
}

TEST(TextRasterizer, ARunawayBoxFailsInsteadOfAllocating) {
    TextBitmap b;
    EXPECT_FALSE(TextRasterizer::getInstance().rasterize({"x", "Arial", 12, 1e6f, 10}, b));
    // Here neither side is extreme but the area is: 8000 × 8000 pixels at four bytes each would
    // take 256 MB.
    EXPECT_FALSE(TextRasterizer::getInstance().rasterize({"x", "Arial", 12, 4000, 4000}, b));
    EXPECT_FALSE(TextRasterizer::getInstance().rasterize({"x", "Arial", 12, INFINITY, 10}, b));
    // Here the font size is the bad value, not the box.
    EXPECT_FALSE(TextRasterizer::getInstance().rasterize({"x", "Arial", NAN}, b));
    // The failed calls must leave the output without pixels.
    EXPECT_TRUE(b.rgba.empty());
}

TEST(TextRasterizer, EmptyTextGivesAnEmptyBitmapOrAClearBox) {
    TextBitmap b;
    // Nothing to draw counts as success, not as an error.
    EXPECT_TRUE(TextRasterizer::getInstance().rasterize({"", "Arial", 12}, b));
    EXPECT_EQ(b.width, 0);
    TextRequest boxed{"", "Arial", 12, 20, 10};
    b = render(boxed);
    EXPECT_EQ(b.width, 40);
    EXPECT_EQ(inkOf(b).count, 0);
}

TEST(TextRasterizer, ReportsWhereACaretAfterTheTextGoes) {
    TextRequest r{"ab", "Arial", 16};
    const TextBitmap plain = render(r);
    EXPECT_NEAR(plain.endX, plain.width, 2);
    // endY is the top of the caret's line: 0 on the first line and one lineHeight after a newline.
    EXPECT_EQ(plain.endY, 0);
    EXPECT_GT(plain.lineHeight, 30);

    r.text = "ab ";
    EXPECT_GT(render(r).endX, plain.endX + 4) << "a trailing space moves the caret";
    r.text = "ab\n";
    const TextBitmap newline = render(r);
    EXPECT_EQ(newline.endX, 0);
    EXPECT_EQ(newline.endY, newline.lineHeight);

    TextRequest empty{"", "Arial", 16, 100, 40, TextHAlignment::Center, TextVAlignment::Top};
    const TextBitmap box = render(empty);
    // The box is 200 pixels wide, so its middle is at 100.
    EXPECT_EQ(box.endX, 100) << "an empty centred box puts the caret in the middle";
    EXPECT_GT(box.lineHeight, 0);
}

}  // namespace
}  // namespace eng
