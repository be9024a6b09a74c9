// The text-entry box: focus, typing UTF-8, backspace by whole characters, the caret, drawing.
#include <gtest/gtest.h>

#include "engine/backend/headless/ScriptPlayer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/EditBox.h"
#include "support/HeadlessSceneTest.h"

namespace eng {
namespace {

// Puts edit boxes into a headless scene and checks them through their text, their focus and the
// pixels they light. Typed text and backspace go through static EditBox calls, which pass them to
// the one box holding the focus and return false when there is none. A box takes part only once a
// frame has put it on screen, so the tests call frame() after making boxes and before typing. The
// last test sends the same input through a script player, with ScreenContext standing between the
// script and the director.
class EditBoxTest : public test::HeadlessSceneTest {
protected:
    // Makes a box with a grey background cut from an 8 by 8 cell; the inner rectangle (2, 2, 4, 4)
    // leaves a two-pixel border that is not stretched. The scene holds the box. The null check is
    // an EXPECT because ASSERT cannot be used in a function that returns a value.
    EditBox* box(Vec2 centre, Size size = Size(200, 60)) {
        Texture2D* grey = cells(1, 1, 8, 8, [](int, int, int, int) { return Color4B(90, 90, 90, 255); });
        auto* bg = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(grey, Rect(0, 0, 8, 8)), Rect(2, 2, 4, 4));
        EditBox* b = EditBox::create(size, bg);
        EXPECT_NE(b, nullptr);
        b->setFont("Arial", 16);
        b->setFontColor(Color3B::WHITE);
        b->setPosition(centre);
        scene->addChild(b);
        return b;
    }
    // Takes a scene point with y running up and turns it into a window position with y running
    // down, then presses and lifts there.
    void tap(float x, float y) {
        Director::getInstance()->handleTouchBegin(3, Vec2(x, kH - y));
        Director::getInstance()->handleTouchEnd(3, Vec2(x, kH - y));
    }
};

TEST_F(EditBoxTest, TypedTextGoesToTheFocusedBox) {
    EXPECT_FALSE(EditBox::dispatchText("lost")) << "no box, nowhere to type";
    EditBox* a = box(Vec2(110, 180));
    EditBox* b = box(Vec2(110, 60));
    frame();
    EXPECT_TRUE(a->isFocused()) << "the first box on screen takes the focus";
    a->setText("分享");
    EXPECT_TRUE(EditBox::dispatchText(" to 微博!"));
    EXPECT_EQ(a->getText(), "分享 to 微博!");

    tap(110, 60);
    EXPECT_TRUE(b->isFocused());
    EXPECT_FALSE(a->isFocused());
    EditBox::dispatchText("x");
    EXPECT_EQ(b->getText(), "x");
    EXPECT_EQ(a->getText(), "分享 to 微博!");

    b->removeFromParent();
    EXPECT_EQ(EditBox::focused(), nullptr) << "a box leaving the screen gives the focus up";
    EXPECT_FALSE(EditBox::dispatchBackspace());
}

TEST_F(EditBoxTest, BackspaceRemovesOneWholeCharacter) {
    EditBox* b = box(Vec2(110, 120));
    frame();
    // In UTF-8 these characters take 1, 3 and 4 bytes, so the three steps have to remove 4, 3 and
    // 1 bytes; cutting a single byte would leave broken text.
    b->setText("a泥🐟");
    const char* after[] = {"a泥", "a", ""};
    for (const char* expected : after) {
        EXPECT_TRUE(EditBox::dispatchBackspace());
        EXPECT_EQ(b->getText(), expected);
    }
    EXPECT_TRUE(EditBox::dispatchBackspace()) << "handled, though nothing is left";
    EXPECT_EQ(b->getText(), "");
}

TEST_F(EditBoxTest, TypingDropsControlsAndKeepsToTheLimit) {
    EditBox* b = box(Vec2(110, 120));
    frame();
    b->insertText("a\tb\x7f\n");
    EXPECT_EQ(b->getText(), "ab");
    b->insertText("\xFF");
    EXPECT_EQ(b->getText(), "ab\xEF\xBF\xBD") << "a malformed byte arrives as U+FFFD";
    b->setText("");
    // The limit counts characters, not bytes: three of these take nine bytes. Text that is too
    // long is cut to fit, not refused as a whole.
    b->setMaxLength(3);
    b->insertText("泥鳅机器");
    EXPECT_EQ(b->getText(), "泥鳅机");
    // With the box full nothing can be added, and the call reports that by returning false.
    EXPECT_FALSE(b->insertText("x"));
}

TEST_F(EditBoxTest, TheTextAndABlinkingCaretShowInsideTheBox) {
    EditBox* b = box(Vec2(110, 120));
    b->getBackground()->setVisible(false);  // so only text and caret light pixels
    frame();
    const Rect empty = b->caretRect();
    EXPECT_TRUE(b->isCaretShown());
    const int caretOnly = litIn(shot(), 0, 0, kW, kH);
    EXPECT_GT(caretOnly, 0);
    // The caret is one pixel wide, so it lights about as many pixels as it is high; the extra one
    // allows for rounding.
    EXPECT_LE(caretOnly, int(empty.size.height) + 1) << "no text, nothing drawn but the caret";

    EditBox::dispatchText("泥鳅 Gold");
    const Rect typed = b->caretRect();
    EXPECT_GT(typed.getMinX(), empty.getMinX() + 40) << "the caret follows the text";
    const Image on = shot();
    // A 200 by 60 box centred on (110, 120) covers x 10 to 210 and y 90 to 150.
    const int text = litIn(on, 10, 90, 210, 150);
    EXPECT_GT(text, 100);
    EXPECT_EQ(litIn(on, 0, 0, kW, kH), text) << "nothing outside the box";

    // Half a second later the caret is off, and its column is dark.
    for (int i = 0; i < 33; ++i) frame();
    // 33 frames are 0.55 s, just past the half second; the 30 frames further down carry it into
    // the next lit phase.
    EXPECT_FALSE(b->isCaretShown());
    const Rect c = b->caretRect();
    // The caret's rectangle is in the box's own coordinates, while the pixel counts need the
    // scene's.
    const Vec2 bl = b->convertToWorldSpace(c.origin);
    const Image off = renderer->captureFrame();
    EXPECT_EQ(litIn(off, int(bl.x), int(bl.y) + 2, int(bl.x) + 1, int(bl.y + c.size.height) - 2), 0);
    // The same column in the earlier picture was lit, so the dark result above is not just a look
    // at the wrong place.
    EXPECT_GT(litIn(on, int(bl.x), int(bl.y) + 2, int(bl.x) + 1, int(bl.y + c.size.height) - 2), 5);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(b->isCaretShown()) << "and on again";
}

TEST_F(EditBoxTest, LongTextWrapsInsideTheBox) {
    EditBox* b = box(Vec2(160, 120), Size(120, 100));
    b->getBackground()->setVisible(false);
    frame();
    EditBox::dispatchText("这是一段很长的分享文字，会换行显示");
    const Image img = shot();
    // The box is 120 wide around x = 160, so it covers 100 to 220; these are the strips on either
    // side.
    EXPECT_EQ(litIn(img, 0, 0, 100, kH) + litIn(img, 220, 0, kW, kH), 0) << "no glyph beside the box";
    EXPECT_GT(litIn(img, 100, 120, 220, 170), 50) << "first lines at the top";
    EXPECT_GT(b->caretRect().getMinY(), 5.f);
    EXPECT_LT(b->caretRect().getMinY(), 70.f) << "the caret moved down with the lines";
}

// Plays scripts straight into this test's screen.
class ScreenContext : public ScriptContext {
public:
    // Rounds to the nearest whole frame: half a second is 30 frames.
    void advance(double seconds) override { runFrames(static_cast<int>(seconds * 60 + 0.5)); }
    void runFrames(int n) override {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.f / 60);
        frames += n;
    }
    // Time is counted from the frames run, not read from a clock, so a script plays the same at
    // any speed.
    double now() const override { return frames / 60.0; }
    Vec2 toWindow(const Vec2& p) const override { return {p.x, 240 - p.y}; }  // the test screen is 240 high
    bool saveShot(const std::string&, std::string&) override { return true; }
    bool outputPath(const std::string& name, std::string& path, std::string&) const override {
        path = name;
        return true;
    }
    bool finished() const override { return false; }
    int frames = 0;
};

TEST_F(EditBoxTest, TheTypeScriptCommandTypesIntoTheFocusedBox) {
    EditBox* a = box(Vec2(110, 180));
    EditBox* b = box(Vec2(110, 60));
    frame();
    ScriptPlayer player;
    std::string error;
    ASSERT_TRUE(player.load("type  分享 to 微博  \ntap 110 60\ntype x y\n", error)) << error;
    ScreenContext context;
    // Expected afterwards: spaces around the typed text are dropped and those within it kept, and
    // the tap moves the focus between the two type commands.
    ASSERT_TRUE(player.play(context, error)) << error;
    EXPECT_EQ(a->getText(), "分享 to 微博");
    EXPECT_EQ(b->getText(), "x y");

    b->detachWithIME();
    ASSERT_TRUE(player.load("type lost\n", error));
    // A missing focus is found only when the command is played, whereas a missing text already
    // fails the load.
    EXPECT_FALSE(player.play(context, error));
    EXPECT_NE(error.find("no text box has the focus"), std::string::npos) << error;
    EXPECT_FALSE(player.load("type\n", error)) << "the text is required";
}

}  // namespace
}  // namespace eng
