// TrueType labels drawn headless: visible Chinese and Latin glyphs, box alignment, colour, re-rendering.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "engine/text/FontResolver.h"
#include "engine/text/LabelTTF.h"
#include "support/HeadlessSceneTest.h"
#include "support/TempDir.h"

namespace eng {
namespace {

// Draws TrueType labels in a headless scene and judges them by counting lit pixels, so no
// reference image is needed. Four of the tests go through place(), which puts the label at a known
// corner, then take shot() and compare counts inside and outside a rectangle worked out from the
// label's content size. Text, colour and scene contents must therefore be set before the shot. The
// last two tests add nothing to the scene and read the label's texture instead.
class LabelTest : public test::HeadlessSceneTest {
protected:
    // With the anchor at zero, pos is the lower left corner of the label's box, so callers can use
    // pos plus the content size as a pixel rectangle.
    LabelTTF* place(LabelTTF* label, Vec2 pos) {
        EXPECT_NE(label, nullptr);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(pos);
        scene->addChild(label);
        return label;
    }
};

TEST_F(LabelTest, ChineseAndLatinTextShowsInsideTheLabelOnly) {
    struct Case {
        const char* text;
        const char* font;
    } cases[] = {
        {"未连接", "Berlin Sans FB Demi"},
        {"支持", "Arial"},
        {"+220", "Berlin Sans FB Demi"},
        {"Hello 泥鳅", "Arial"},
    };
    for (const Case& c : cases) {
        // The shot shows the whole scene, so a label left from the previous case would count as
        // ink outside this one's box.
        scene->removeAllChildren();
        LabelTTF* label = place(LabelTTF::create(c.text, c.font, 24), Vec2(40, 50));
        const Size s = label->getContentSize();
        ASSERT_GT(s.width, 20) << c.text;
        ASSERT_GT(s.height, 20) << c.text;
        const Image img = shot();
        // The cast drops the fraction and the + 1 makes up for it: a width of 57.5 gives a right
        // bound of 98, just past the box's edge at 97.5.
        const int inside = litIn(img, 40, 50, 40 + int(s.width) + 1, 50 + int(s.height) + 1);
        EXPECT_GT(inside, 60) << c.text << " in " << c.font;
        EXPECT_EQ(litIn(img, 0, 0, kW, kH), inside) << "nothing outside the label's box";
    }
}

TEST_F(LabelTest, TextIsAlignedInsideItsBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        int quadrantX, quadrantY;  // 0 = left / bottom half of the box, 1 = right / top, -1 = across the middle
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 1},
        {TextHAlignment::Right, TextVAlignment::Bottom, 1, 0},
        {TextHAlignment::Center, TextVAlignment::Center, -1, -1},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // The box runs from (60, 70) to (260, 170), so its halves meet at x = 160 and y = 120, the
        // bounds used for the counts below.
        LabelTTF* label = place(LabelTTF::create("Hi", "Arial", 16, Size(200, 100), c.h, c.v), Vec2(60, 70));
        EXPECT_EQ(label->getContentSize(), Size(200, 100));
        const Image img = shot();
        const int left = litIn(img, 60, 70, 160, 170), right = litIn(img, 160, 70, 260, 170);
        const int bottom = litIn(img, 60, 70, 260, 120), top = litIn(img, 60, 120, 260, 170);
        // Blank output has to stop here: side(0, 0) is 0, which would pass for text in the left or
        // bottom half.
        ASSERT_GT(left + right, 20);
        // Which halves of the box hold ink: 0 = the lower one only, 1 = the upper one only, -1 = both.
        auto side = [](int lower, int upper) { return lower && upper ? -1 : upper ? 1 : 0; };
        EXPECT_EQ(side(left, right), c.quadrantX);
        EXPECT_EQ(side(bottom, top), c.quadrantY);
    }
}

TEST_F(LabelTest, ColourTintsTheGlyphsWithoutRenderingAgain) {
    LabelTTF* label = place(LabelTTF::create("泥鳅 Gold", "Arial", 30), Vec2(10, 10));
    Texture2D* before = label->getTexture();
    // Pointer and version are both noted before setColor, so a replaced texture and a changed
    // version each fail the test.
    const uint32_t version = before->getVersion();
    label->setColor(Color3B(97, 27, 45));
    EXPECT_EQ(label->getTexture(), before);
    EXPECT_EQ(before->getVersion(), version);
    const Image img = shot();
    int solid = 0, brighter = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = at(img, x, y);
            solid += p[0] == 97 && p[1] == 27 && p[2] == 45;
            // Glyph edges are only partly covered and blend towards the dark background, so they
            // may be darker than the label's colour, but no channel may exceed it.
            brighter += p[0] > 97 || p[1] > 27 || p[2] > 45;
        }
    EXPECT_GT(solid, 30) << "fully covered pixels have the label's colour";
    EXPECT_EQ(brighter, 0) << "and none is lighter than it";
}

TEST_F(LabelTest, SetStringRendersTheNewText) {
    LabelTTF* label = place(LabelTTF::create("1", "Berlin Sans FB Demi", 20), Vec2(10, 10));
    const float narrow = label->getContentSize().width;
    label->setString("12345");
    EXPECT_EQ(label->getString(), "12345");
    EXPECT_GT(label->getContentSize().width, narrow * 3);
    // The old "1" ended near x = 10 + narrow. Counting from twice that width, for example from x =
    // 30 when narrow is 10, leaves only ink of the added digits.
    EXPECT_GT(litIn(shot(), int(10 + narrow * 2), 0, kW, kH), 20) << "the new digits are drawn";
    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(litIn(shot(), 0, 0, kW, kH), 0);
}

TEST_F(LabelTest, RasterisesAtTheContentScaleFactor) {
    // Set before create(), because the texture size compared below depends on the factor in force
    // when the text is rasterised.
    Director::getInstance()->setContentScaleFactor(2);
    LabelTTF* label = LabelTTF::create("Gold", "Arial", 16);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), static_cast<int>(label->getContentSize().width * 2));
    EXPECT_EQ(label->getTexture()->getPixelsHigh(), static_cast<int>(label->getContentSize().height * 2));
    EXPECT_LT(label->getContentSize().height, 30) << "sizes stay in points";
}

TEST_F(LabelTest, AFontFileIsFoundInThePackage) {
    namespace fs = std::filesystem;
    // The package ships a font under a name fontconfig does not know: the label must draw
    // with that very file, not with a default face.
    const std::string liberation = FontResolver::instance().resolve("Arial").file;
    const test::TempDir package;
    fs::create_directories(package.file("fonts"));
    fs::copy_file(liberation, package.file("fonts/Shipped.ttf"), fs::copy_options::overwrite_existing);
    FileUtils* files = FileUtils::getInstance();
    // FileUtils is shared by the whole process, so the old path is kept and put back before the
    // first assertion that could leave the test early.
    const std::string before = files->getPackagePath();
    files->setPackagePath(package.path());

    LabelTTF* shipped = LabelTTF::create("Mirefin", "fonts/Shipped.ttf", 20);
    LabelTTF* direct = LabelTTF::create("Mirefin", liberation, 20);
    // A name that matches no font file in the package. Its pixels must differ, otherwise the
    // equality above it would hold for whatever face was drawn.
    LabelTTF* fallback = LabelTTF::create("Mirefin", "Shipped", 20);
    files->setPackagePath(before);
    ASSERT_TRUE(shipped && direct && fallback);
    EXPECT_EQ(shipped->getTexture()->getImage().rgba, direct->getTexture()->getImage().rgba);
    EXPECT_NE(fallback->getTexture()->getImage().rgba, direct->getTexture()->getImage().rgba)
        << "the comparison tells fonts apart";
}

}  // namespace
}  // namespace eng
