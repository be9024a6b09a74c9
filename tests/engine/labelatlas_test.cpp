// Character-map labels drawn headless: the cell of each character, blanks, tint, setString.
#include <gtest/gtest.h>

#include "engine/text/LabelAtlas.h"
#include "support/HeadlessSceneTest.h"

namespace eng {
namespace {

// A map of 3 × 2 cells of 8 × 10 pixels for the characters '0'..'5': cell k is solid with
// red = 40 (k + 1), so each drawn character can be told from its colour.
class LabelAtlasTest : public test::HeadlessSceneTest {
protected:
    static Texture2D* mapTexture() {
        return cells(3, 2, 8, 10, [](int column, int row, int, int) {
            return Color4B(static_cast<uint8_t>(40 * (row * 3 + column + 1)), 255, 255, 255);
        });
    }
    // The red value at the middle of the n-th character cell of a label at (x, y).
    static int redOfCell(const Image& img, int x, int y, int n) { return at(img, x + n * 8 + 4, y + 5)[0]; }
};

TEST_F(LabelAtlasTest, EachCharacterDrawsItsCell) {
    LabelAtlas* label = LabelAtlas::create("5031", mapTexture(), 8, 10, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(32, 10));
    label->setPosition(20, 30);
    scene->addChild(label);
    const Image img = shot();
    const int expected[] = {240, 40, 160, 80};  // '5', '0', '3', '1'
    for (int n = 0; n < 4; ++n) EXPECT_EQ(redOfCell(img, 20, 30, n), expected[n]) << "character " << n;
    EXPECT_EQ(litIn(img, 0, 0, kW, kH), 32 * 10) << "each cell exactly once, nothing around";
}

TEST_F(LabelAtlasTest, CharactersWithoutACellStayBlankButTakeTheirPlace) {
    LabelAtlas* label = LabelAtlas::create("1:9/2", mapTexture(), 8, 10, '0');
    label->setPosition(0, 0);
    scene->addChild(label);
    const Image img = shot();
    EXPECT_EQ(label->getContentSize().width, 40);
    EXPECT_EQ(redOfCell(img, 0, 0, 0), 80);
    EXPECT_EQ(redOfCell(img, 0, 0, 1), 0);  // ':' is past the map
    EXPECT_EQ(redOfCell(img, 0, 0, 2), 0);  // '9' too
    EXPECT_EQ(redOfCell(img, 0, 0, 3), 0);  // '/' comes before the first cell
    EXPECT_EQ(redOfCell(img, 0, 0, 4), 120);
}

TEST_F(LabelAtlasTest, ColourTintsAndSetStringRedraws) {
    LabelAtlas* label = LabelAtlas::create("0", mapTexture(), 8, 10, '0');
    label->setPosition(10, 10);
    label->setColor(Color3B(97, 27, 45));
    scene->addChild(label);
    label->setString("55");
    EXPECT_EQ(label->getString(), "55");
    EXPECT_EQ(label->getContentSize(), Size(16, 10));
    const Image img = shot();
    for (int n = 0; n < 2; ++n) {
        const uint8_t* p = at(img, 10 + n * 8 + 4, 15);
        EXPECT_NEAR(p[0], 240 * 97 / 255, 1);
        EXPECT_NEAR(p[1], 27, 1);
        EXPECT_NEAR(p[2], 45, 1);
    }
    EXPECT_EQ(litIn(img, 26, 0, kW, kH), 0);
}

TEST_F(LabelAtlasTest, StartCharacterShiftsTheMap) {
    // The minus/plus maps start at '/', so "/" shows the first cell.
    LabelAtlas* label = LabelAtlas::create("/0", mapTexture(), 8, 10, '/');
    label->setPosition(0, 0);
    scene->addChild(label);
    const Image img = shot();
    EXPECT_EQ(redOfCell(img, 0, 0, 0), 40);
    EXPECT_EQ(redOfCell(img, 0, 0, 1), 80);
}

TEST_F(LabelAtlasTest, RefusesMissingMapsAndEmptyCells) {
    EXPECT_EQ(LabelAtlas::create("1", mapTexture(), 0, 10, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", mapTexture(), 30, 10, '0'), nullptr);  // wider than the map
    EXPECT_EQ(LabelAtlas::create("1", static_cast<Texture2D*>(nullptr), 8, 10, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", std::string("no_such_map.png"), 8, 10, '0'), nullptr);
}

}  // namespace
}  // namespace eng
