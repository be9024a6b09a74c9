// Property lists and sprite sheets: formats 0 to 3 read from files and drawn to the right pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PropertyList.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

namespace eng {
namespace {

using test::blankImage;
using test::fillRect;
using test::pixelAt;

// Checks the reading of XML property lists and of the sprite sheets they describe, from raw text
// to drawn pixels. The first tests hand text straight to parsePropertyList. The rest share one
// small sheet: sheetFrames lists its frames, sheetImage paints it, and sheetText writes its
// property list in a chosen format. SheetTest saves the picture, the tests write the list and load
// it through SpriteFrameCache, and sprites made from the frames are drawn by a headless renderer
// and probed pixel by pixel. Director, FileUtils and the caches are process-wide, so the fixture
// sets them up and clears them around each test.
TEST(PropertyListTest, ReadsEveryValueKindWithEntitiesCommentsAndCdata) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a comment -->
<dict>
    <key>name</key><string>a &lt;b&gt; &amp; &#x4E2D;&#25991;</string>
    <key>raw</key><string><![CDATA[<not markup>]]></string>
    <key>count</key><integer> -42 </integer>
    <key>ratio</key><real>2.5e1</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>empty</key><string/>
    <key>list</key><array><integer>1</integer><dict/><array/></array>
    <key>when</key><date>2026-12-23T08:00:00Z</date>
</dict>
</plist>)";
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parsePropertyList(xml, root, error)) << error;
    ASSERT_TRUE(root.isDict());
    // Covers named, hexadecimal and decimal references. Decimal 25991 is 0x6587, which in UTF-8 is
    // the bytes E6 96 87.
    EXPECT_EQ(root.find("name")->asString(), "a <b> & \xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(root.find("raw")->asString(), "<not markup>");
    // The spaces around -42 in the text are accepted.
    EXPECT_EQ(root.find("count")->asNumber(), -42);
    EXPECT_EQ(root.find("ratio")->asNumber(), 25);
    EXPECT_TRUE(root.find("on")->asBool());
    // Passing true as the fallback shows that a stored false is used and not taken for a missing
    // value.
    EXPECT_FALSE(root.find("off")->asBool(true));
    // A self-closing string is still a string, with no characters, and not an absent value.
    EXPECT_EQ(root.find("empty")->type(), PlistValue::Type::String);
    ASSERT_EQ(root.find("list")->items().size(), 3u);
    EXPECT_TRUE(root.find("list")->items()[1].isDict());
    EXPECT_EQ(root.find("when")->type(), PlistValue::Type::Date);
    // An absent key gives a null pointer, so callers have to check before following it.
    EXPECT_EQ(root.find("missing"), nullptr);
    EXPECT_EQ(root.entries().front().first, "name");  // file order kept
}

TEST(PropertyListTest, MalformedDocumentsFailWithTheLine) {
    struct Case {
        const char* xml;
        // Text that the error message must contain.
        const char* line;
    };
    const Case cases[] = {
        {"", "line 1"},
        {"<plist><dict><key>a</key></dict></plist>", "line 1"},                        // key without value
        {"<plist>\n<dict><string>x</string></dict></plist>", "line 2"},               // value without key
        {"<plist><dict>\n\n<key>a</key><integer>1x</integer></dict></plist>", "line 3"},
        {"<plist><array><real>abc</real></array></plist>", "line 1"},
        {"<plist><dict></array></plist>", "line 1"},                                   // mismatched end
        {"<plist><string>a &bogus; b</string></plist>", "line 1"},
        {"<plist><string>a &#0; b</string></plist>", "line 1"},
        {"<plist><string>unterminated</plist>", "line 1"},
        {"<plist><dict/></plist>\n<extra/>", "line 2"},
        {"<plist><blob>1</blob></plist>", "line 1"},
    };
    for (const Case& c : cases) {
        PlistValue root;
        std::string error;
        EXPECT_FALSE(parsePropertyList(c.xml, root, error)) << c.xml;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.xml << " -> " << error;
        // A failed parse leaves the result at None, so no half-built tree reaches the caller.
        EXPECT_EQ(root.type(), PlistValue::Type::None);
    }
}

TEST(PropertyListTest, RefusesNestingBeyondTheGuardInsteadOfOverflowing) {
    std::string deep = "<plist>";
    // A parser that recursed once for each of these 100000 levels could run out of stack.
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    PlistValue root;
    std::string error;
    EXPECT_FALSE(parsePropertyList(deep, root, error));
    // The arrays are never closed, so the text would fail in the end anyway; only the message
    // shows that the depth guard stopped it.
    EXPECT_NE(error.find("too deep"), std::string::npos) << error;
}

// ---- sheets ----

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kYellow(255, 255, 0, 255), kClear(0, 0, 0, 255);

// Four-colour pictures: top-left red, top-right green, bottom-left blue, bottom-right white.
Image quadrants(int w, int h) {
    Image img = blankImage(w, h);
    // Four different colours make every flip and quarter turn of the picture distinguishable.
    // Halves are integer divisions, so width and height should be even: 4 × 2 gives quadrants of 2
    // × 1.
    fillRect(img, 0, 0, w / 2, h / 2, kRed);
    fillRect(img, w / 2, 0, w / 2, h / 2, kGreen);
    fillRect(img, 0, h / 2, w / 2, h / 2, kBlue);
    fillRect(img, w / 2, h / 2, w / 2, h / 2, kWhite);
    return img;
}

// A frame as a packer describes it, in pixels.
struct PackedFrame {
    std::string name;
    // For a rotated frame the texture area has the sides swapped: "turned" is 4 × 2 at (4,0) but
    // covers x 4 to 6 and y 0 to 4.
    float x, y, w, h;  // region origin in the texture; unrotated picture size
    bool rotated;
    // Worked for "trimmed": the 8 × 8 picture has its centre at (4,4), and the 4 × 2 part at (4,0)
    // has its centre at (6,1). That is 2 to the right and 3 up, so the offset is (2,3).
    float offX, offY;  // trimmed centre from untrimmed centre, y up
    float origW, origH;
    float trimX, trimY;  // trimmed rectangle's origin in the untrimmed picture (y down)
};

// The 16 × 16 pixel sheet: "plain" 4×4 quadrants; "turned" 4×2 quadrants stored rotated;
// "trimmed" an 8×8 picture of which only its top-right 4×2 is yellow; "bar" 8×2, left half
// red and right half green, and "bar-turned" the same bar stored rotated.
const std::vector<PackedFrame>& sheetFrames() {
    // The positions are repeated by hand in sheetImage, so a change to one needs the same change
    // in the other. The areas must not overlap, counting rotated ones with swapped sides.
    static const std::vector<PackedFrame> frames = {
        {"plain", 0, 0, 4, 4, false, 0, 0, 4, 4, 0, 0},
        {"turned", 4, 0, 4, 2, true, 0, 0, 4, 2, 0, 0},
        {"trimmed", 8, 0, 4, 2, false, 2, 3, 8, 8, 4, 0},
        {"bar", 0, 4, 8, 2, false, 0, 0, 8, 2, 0, 0},
        {"bar-turned", 12, 0, 8, 2, true, 0, 0, 8, 2, 0, 0},
    };
    return frames;
}

Image sheetImage() {
    Image sheet = blankImage(16, 16);
    test::blit(sheet, quadrants(4, 4), 0, 0);
    // Turned clockwise, the 4 × 2 picture becomes 2 × 4 with blue and red on top and white and
    // green at the bottom. Drawing has to undo this turn.
    test::blit(sheet, test::rotatedClockwise(quadrants(4, 2)), 4, 0);
    // Only the trimmed part is stored; the rest of the 8 × 8 picture exists only as numbers in the
    // frame's entry.
    fillRect(sheet, 8, 0, 4, 2, kYellow);
    Image bar = blankImage(8, 2);
    fillRect(bar, 0, 0, 4, 2, kRed);
    fillRect(bar, 4, 0, 4, 2, kGreen);
    test::blit(sheet, bar, 0, 4);
    // The turn brings the bar's left end to the top: red fills the upper four rows and green the
    // lower four.
    test::blit(sheet, test::rotatedClockwise(bar), 12, 0);
    return sheet;
}

// Stream output writes 4 as "4", where std::to_string on a float would give "4.000000". The
// integer elements need this, and so does the search for an exact rectangle text in the bad-sheet
// test.
std::string num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The sheet's property list as a packer writes it in the given format (0 and 1 cannot
// describe rotated frames, so those are left out there).
std::string sheetText(int format, const std::string& textureName) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (const PackedFrame& f : sheetFrames()) {
        if (f.rotated && format < 2) continue;
        out += "<key>" + f.name + "</key><dict>";
        // Appends to the text through the captured reference, so entries appear in the order of
        // the calls.
        auto key = [&](const std::string& k, const std::string& v) { out += "<key>" + k + "</key>" + v; };
        auto str = [](const std::string& s) { return "<string>" + s + "</string>"; };
        // Width and height are those of the upright picture even for rotated frames: "turned"
        // gives {{4,0},{4,2}}.
        std::string rect = "{{" + num(f.x) + "," + num(f.y) + "},{" + num(f.w) + "," + num(f.h) + "}}";
        std::string offset = "{" + num(f.offX) + "," + num(f.offY) + "}";
        std::string orig = "{" + num(f.origW) + "," + num(f.origH) + "}";
        std::string trim = "{{" + num(f.trimX) + "," + num(f.trimY) + "},{" + num(f.w) + "," + num(f.h) + "}}";
        switch (format) {
        case 0:
            // Format 0 spreads the frame over separate numbers, where the later formats pack
            // points and rectangles into strings.
            key("x", "<integer>" + num(f.x) + "</integer>");
            key("y", "<integer>" + num(f.y) + "</integer>");
            key("width", "<integer>" + num(f.w) + "</integer>");
            key("height", "<integer>" + num(f.h) + "</integer>");
            key("offsetX", "<real>" + num(f.offX) + "</real>");
            key("offsetY", "<real>" + num(f.offY) + "</real>");
            key("originalWidth", "<integer>" + num(f.origW) + "</integer>");
            // For "trimmed" this writes -8, while the frame is expected to be 4 points high, so
            // the reader has to drop the sign.
            key("originalHeight", "<integer>" + num(-f.origH) + "</integer>");  // some packers write it negative
            break;
        case 1:
        case 2:
            key("frame", str(rect));
            key("offset", str(offset));
            // The rotation flag is the one difference between formats 1 and 2 here.
            if (format == 2) key("rotated", f.rotated ? "<true/>" : "<false/>");
            key("sourceColorRect", str(trim));
            key("sourceSize", str(orig));
            break;
        case 3:
            // Gives each frame a second name, such as "plain-alias", which has to lead to the same
            // frame.
            key("aliases", "<array><string>" + f.name + "-alias</string></array>");
            key("spriteOffset", str(offset));
            key("spriteSize", str("{" + num(f.w) + "," + num(f.h) + "}"));
            key("spriteSourceSize", str(orig));
            key("textureRect", str(rect));
            key("textureRotated", f.rotated ? "<true/>" : "<false/>");
            break;
        }
        out += "</dict>\n";
    }
    // The metadata follows the frames, so the format number is known only after all frame entries
    // have gone by.
    out += "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + textureName +
           "</string><key>size</key><string>{16,16}</string></dict></dict></plist>\n";
    return out;
}

// A sheet written to a temporary package folder, sheets authored at 2 pixels per point,
// drawn on an 80 × 60 pixel output of a 40 × 30 point design (2 pixels per point).
class SheetTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // Resetting comes first so that it cannot undo the scale factor set next.
        Director::getInstance()->reset();
        Director::getInstance()->setContentScaleFactor(2);
        // Lets the tests load by bare names such as "sheet.plist".
        FileUtils::getInstance()->setPackagePath(dir.path());
        std::string error;
        // A fatal failure in SetUp makes Google Test skip the test body, so no test runs without
        // its picture or renderer.
        ASSERT_TRUE(savePng(sheetImage(), dir.file("sheet.png"), error)) << error;
        renderer = HeadlessRenderer::create(80, 60);
        ASSERT_TRUE(renderer);
        // 80/40 and 60/30 both give 2 pixels per point, the same as the sheet's scale, so one
        // texture pixel lands on one output pixel.
        renderer->setDesignSize(Size(40, 30));
    }
    void TearDown() override {
        // Frames, textures and autoreleased sprites are let go while the renderer still exists; it
        // is destroyed after them.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::instance().drain();
        renderer.reset();
        Director::getInstance()->setContentScaleFactor(1);
        FileUtils::getInstance()->setPackagePath("");
    }

    // Draws the node alone and returns the frame.
    Image draw(Node* node) {
        // The background is opaque black, which is the colour probes expect wherever the sprite
        // draws nothing. The node is visited without a parent, so its own position is its world
        // position.
        renderer->beginFrame(kClear);
        node->visit(*renderer);
        renderer->endFrame();
        return renderer->captureFrame();
    }
    // The output pixel under a world point.
    static Color4B at(const Image& frame, float x, float y) { return pixelAt(frame, int(x * 2), int(60 - y * 2)); }

    test::TempDir dir;
    std::unique_ptr<HeadlessRenderer> renderer;
};

TEST_P(SheetTest, FramesKeepRectRotationOffsetAndSourceSizeInPoints) {
    const int format = GetParam();
    test::writeFile(dir.file("sheet.plist"), sheetText(format, "sheet.png"));
    LogCapture log;
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(log.errors().empty());
    for (const PackedFrame& f : sheetFrames()) {
        SCOPED_TRACE(f.name);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(f.name);
        if (f.rotated && format < 2) {
            // sheetText left this frame out, so the cache must not know it.
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        // "trimmed" at pixels (8,0,4,2) becomes points (4,0,2,1). For rotated frames the size
        // stays that of the upright picture.
        EXPECT_EQ(frame->getRect(), Rect(f.x / 2, f.y / 2, f.w / 2, f.h / 2));
        EXPECT_EQ(frame->getRectInPixels(), Rect(f.x, f.y, f.w, f.h));
        EXPECT_EQ(frame->isRotated(), f.rotated);
        // The offset is scaled too: (2,3) pixels become (1,1.5) points.
        EXPECT_EQ(frame->getOffset(), Vec2(f.offX / 2, f.offY / 2));
        EXPECT_EQ(frame->getOriginalSize(), Size(f.origW / 2, f.origH / 2));
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 16);
        EXPECT_EQ(frame->getTexture()->getContentSize(), Size(8, 8));
        if (format == 3) {
            // Compares pointers: the alias must give the very same frame object, not an equal
            // copy.
            EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame(f.name + "-alias"), frame);
        }
    }
}

TEST_P(SheetTest, RotatedTrimmedAndFlippedFramesDrawToTheirPixels) {
    const int format = GetParam();
    test::writeFile(dir.file("sheet.plist"), sheetText(format, "sheet.png"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    struct Probe {
        float x, y;  // local point (points) of the sprite's content box
        Color4B color;
    };
    struct Case {
        const char* frame;
        bool flipX, flipY;
        // The size of the untrimmed picture, so "trimmed" measures 4 × 4 points although it draws
        // only 2 × 1.
        Size contentSize;
        std::vector<Probe> probes;
    };
    // Flips act on the upright picture, not on the stored rotated area. They also mirror the
    // trimmed part within the whole content box: its yellow area at x 2 to 4, y 3 to 4 moves to x
    // 0 to 2 with flipX, and to y 0 to 1 with flipY.
    const Case cases[] = {
        {"plain", false, false, {2, 2}, {{0.5f, 1.5f, kRed}, {1.5f, 1.5f, kGreen}, {0.5f, 0.5f, kBlue}, {1.5f, 0.5f, kWhite}}},
        {"plain", false, true, {2, 2}, {{0.5f, 1.5f, kBlue}, {1.5f, 1.5f, kWhite}, {0.5f, 0.5f, kRed}, {1.5f, 0.5f, kGreen}}},
        {"turned", false, false, {2, 1}, {{0.5f, 0.75f, kRed}, {1.5f, 0.75f, kGreen}, {0.5f, 0.25f, kBlue}, {1.5f, 0.25f, kWhite}}},
        {"turned", true, false, {2, 1}, {{0.5f, 0.75f, kGreen}, {1.5f, 0.75f, kRed}, {0.5f, 0.25f, kWhite}, {1.5f, 0.25f, kBlue}}},
        {"turned", true, true, {2, 1}, {{0.5f, 0.75f, kWhite}, {1.5f, 0.75f, kBlue}, {0.5f, 0.25f, kGreen}, {1.5f, 0.25f, kRed}}},
        // Only the top-right 2 × 1 points of the 4 × 4 point picture are drawn.
        {"trimmed", false, false, {4, 4}, {{3, 3.5f, kYellow}, {2.25f, 3.25f, kYellow}, {1, 3.5f, kClear}, {3, 2.5f, kClear}, {1, 1, kClear}}},
        {"trimmed", true, false, {4, 4}, {{1, 3.5f, kYellow}, {3, 3.5f, kClear}}},
        {"trimmed", false, true, {4, 4}, {{3, 0.5f, kYellow}, {3, 3.5f, kClear}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + (c.flipX ? " flipX" : "") + (c.flipY ? " flipY" : ""));
        if (!SpriteFrameCache::getInstance()->findSpriteFrame(c.frame)) {
            // Without this check a rotated frame lost in format 2 or 3 would be skipped silently.
            ASSERT_LT(format, 2);  // rotated frames exist from format 2 on
            continue;
        }
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), c.contentSize);
        // Nearest-pixel sampling keeps neighbouring colours from blending, so the probes can
        // compare exactly.
        sprite->getTexture()->setAliasTexParameters();
        // Puts the lower-left corner of the content box at the sprite's position, which the probe
        // coordinates below count from.
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(10, 10);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        Image frame = draw(sprite);
        for (const Probe& p : c.probes) {
            // The local point (0.5,1.5) is world (10.5,11.5) and so output pixel (21,37), with
            // rows counted from the top.
            Color4B got = at(frame, 10 + p.x, 10 + p.y);
            // The channels are cast to int so that they print as numbers and not as characters.
            EXPECT_EQ(got, p.color) << "at " << p.x << "," << p.y << " got " << int(got.r) << "," << int(got.g)
                                    << "," << int(got.b);
        }
    }
}

TEST_P(SheetTest, TextureRectShowsTheLeftFractionOfABarRotatedOrNot) {
    const int format = GetParam();
    test::writeFile(dir.file("sheet.plist"), sheetText(format, "sheet.png"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    for (const char* name : {"bar", "bar-turned"}) {
        SCOPED_TRACE(name);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(name);
        if (!frame) {
            // Format 0 and 1 sheets have no "bar-turned"; from format 2 on, both names must exist.
            ASSERT_LT(format, 2);
            continue;
        }
        Sprite* bar = Sprite::createWithSpriteFrame(frame);
        bar->getTexture()->setAliasTexParameters();
        bar->setAnchorPoint(Vec2::ZERO);
        bar->setPosition(10, 10);
        // A quarter of the 4-point bar: one point, all red.
        Rect r = frame->getRect();
        // The rectangle is in points and describes the upright bar. For "bar-turned" the shortened
        // width therefore runs down the texture, and the sprite has to stay rotated when its
        // rectangle changes.
        bar->setTextureRect(Rect(r.origin.x, r.origin.y, r.size.width / 4, r.size.height));
        EXPECT_EQ(bar->getContentSize(), Size(1, 1));
        Image img = draw(bar);
        // The bar now covers x 10 to 11, which is two output pixels; these probes hit one each,
        // and the third lands just past the end.
        EXPECT_EQ(at(img, 10.25f, 10.5f), kRed);
        EXPECT_EQ(at(img, 10.75f, 10.5f), kRed);
        EXPECT_EQ(at(img, 11.25f, 10.5f), kClear);
        // Three quarters: red then green.
        bar->setTextureRect(Rect(r.origin.x, r.origin.y, r.size.width * 3 / 4, r.size.height));
        // The bar is now 3 points wide: red from 10 to 12, then only the first of the two green
        // points, up to 13.
        img = draw(bar);
        EXPECT_EQ(at(img, 11.75f, 10.5f), kRed);
        EXPECT_EQ(at(img, 12.25f, 10.5f), kGreen);
        EXPECT_EQ(at(img, 13.25f, 10.5f), kClear);
    }
}

// Runs each TEST_P above once for every format; GetParam returns the number.
INSTANTIATE_TEST_SUITE_P(Formats, SheetTest, ::testing::Values(0, 1, 2, 3));

// As a TEST_F this runs once and has no parameter, so it must not call GetParam and names format 2
// directly.
TEST_F(SheetTest, MissingFramesAndBadSheetsAreLoggedAsErrors) {
    test::writeFile(dir.file("sheet.plist"), sheetText(2, "sheet.png"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    {
        LogCapture log;
        EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("nope.png"), nullptr);
        EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
        // Each of the two failed lookups logs exactly one error.
        ASSERT_EQ(log.errors().size(), 2u);
        EXPECT_NE(log.errors()[0].find("nope.png"), std::string::npos);
    }
    struct Case {
        const char* file;
        std::string text;
        const char* logged;
    };
    std::string outside = sheetText(2, "sheet.png");
    // 13 is the length of the text being replaced. Only its first occurrence changes, which is the
    // texture rectangle of "plain", the first frame written. 14 + 4 = 18 then passes the sheet's
    // edge at 16.
    outside.replace(outside.find("{{0,0},{4,4}}"), 13, "{{14,14},{4,4}}");  // "plain" now sticks out
    const Case cases[] = {
        {"absent.plist", "", "absent.plist"},
        {"broken.plist", "<plist><dict><key>frames</key></plist>", "broken.plist"},
        {"format9.plist", "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
                          "<integer>9</integer></dict></dict></plist>", "format9.plist"},
        {"notexture.plist", sheetText(2, "missing.png"), "missing.png"},
        {"outside.plist", outside, "plain lies outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty text means that the file is not written at all, which is the "absent.plist"
        // case.
        if (!c.text.empty()) test::writeFile(dir.file(c.file), c.text);
        LogCapture log;
        bool loaded = SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.file);
        EXPECT_EQ(loaded, std::string(c.file) == "outside.plist");  // a bad frame skips only itself
        ASSERT_FALSE(log.errors().empty());
        bool named = false;
        // One bad sheet may log several errors, so it is enough that one of them names the cause.
        for (const std::string& e : log.errors()) named |= e.find(c.logged) != std::string::npos;
        EXPECT_TRUE(named) << log.errors()[0];
    }
}

TEST_F(SheetTest, RemovingASheetDropsOnlyItsFrames) {
    test::writeFile(dir.file("a.plist"), sheetText(2, "sheet.png"));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("a.plist"));
    Texture2D* texture = TextureCache::getInstance()->addImage("sheet.png");
    // This frame uses the same texture but was added by hand, so it does not belong to "a.plist"
    // and must survive its removal.
    cache->addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 1, 1)), "own");
    Sprite* kept = Sprite::createWithSpriteFrameName("plain");
    // Takes ownership of the autoreleased sprite; the release below balances it.
    kept->retain();
    cache->removeSpriteFramesFromFile("a.plist");
    EXPECT_EQ(cache->findSpriteFrame("plain"), nullptr);
    EXPECT_NE(cache->findSpriteFrame("own"), nullptr);
    // A sprite keeps its frame's texture alive after the cache let go.
    EXPECT_EQ(kept->getTexture(), texture);
    // The size also stays: 4 pixels at 2 per point.
    EXPECT_EQ(kept->getContentSize(), Size(2, 2));
    kept->release();
    // Read again after removal.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("a.plist"));
    // Removal must also clear any record of the file being loaded, because a second load that was
    // skipped would leave "plain" missing.
    EXPECT_NE(cache->findSpriteFrame("plain"), nullptr);
}

}  // namespace
}  // namespace eng
