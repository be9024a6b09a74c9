// Script commands that work a screen as a person would: `press NAME` on a named control, and `key`.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/headless/ScriptPlayer.h"
#include "engine/input/Touch.h"
#include "engine/scene/ControlLookup.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "support/FrameTest.h"

namespace eng {
namespace {

// Plays scripts into the director, mapping points to pixels as the headless run does.
class DirectorContext : public ScriptContext {
public:
    // Rounds to the nearest whole frame: 0.02 s gives 1.2 + 0.5, cut to 1. Without the half, a
    // product just below a whole number would lose a frame.
    void advance(double seconds) override { runFrames(static_cast<int>(seconds * 60 + 0.5)); }
    void runFrames(int n) override {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.f / 60);
        frames += n;
    }
    // Script time is derived from the frames played, so it moves in step with the 1/60 s given to
    // the director and never depends on the real clock.
    double now() const override { return frames / 60.0; }
    Vec2 toWindow(const Vec2& p) const override { return Director::getInstance()->convertToUI(p); }
    // Reports success without writing a picture, and outputPath below hands the name back
    // unchanged, so file output cannot make a script fail here.
    bool saveShot(const std::string&, std::string&) override { return true; }
    bool outputPath(const std::string& name, std::string& path, std::string&) const override {
        path = name;
        return true;
    }
    bool finished() const override { return false; }
    // Not reset between scripts: within one test it adds up over all calls of play().
    int frames = 0;
};

// Sees every touch first without taking it, and every keypad key.
class Witness : public Layer {
public:
    static Witness* create() {
        auto* w = new Witness;
        w->init();
        w->setTouchPriority(-1000);  // before any menu
        w->setTouchEnabled(true);
        w->setKeypadEnabled(true);
        w->autorelease();
        return w;
    }
    bool ccTouchBegan(Touch* t) override {
        touches.push_back(t->getLocation());
        // Refusing the touch lets it travel on to the menus. Taking it here would keep every
        // button from being pressed.
        return false;
    }
    void keyBackClicked() override { keys.push_back("back"); }
    void keyMenuClicked() override { keys.push_back("menu"); }
    void keyShortcut(KeypadKey key) override {
        keys.push_back(key == KeypadKey::Space ? "space" : key == KeypadKey::Enter ? "enter" : "?");
    }
    std::vector<Vec2> touches;
    std::vector<std::string> keys;
};

// A machine-like screen in a window of 2 pixels per point: a panel moved and scaled unevenly
// holding "coin" and "grab", a top menu with "back", a hidden "book", "glove" under a hidden
// node, two shown "dup", and a hidden spare "back".
class ScriptControlsTest : public test::FrameTest {
protected:
    void SetUp() override {
        // With 2 pixels to a point, a press that mixed up points and pixels would land at twice or
        // half the expected position.
        resetDirector(640, 960);
        scene = runScene();
        witness = Witness::create();
        scene->addChild(witness);

        Node* panel = Node::create();
        panel->setPosition(100, 200);
        // Unequal factors make the test notice a centre that ignores the scale or applies one
        // factor to both axes.
        panel->setScale(2, 0.5f);
        scene->addChild(panel);
        Menu* inPanel = Menu::create(item("coin", 10, 20), item("grab", 80, 20), nullptr);
        // A menu at the origin makes the item positions plain panel coordinates. The other menus
        // are placed there for the same reason.
        inPanel->setPosition(0, 0);
        panel->addChild(inPanel);
        items["coin"]->setAnchorPoint(Vec2(0, 0));  // its box spans (10, 20) to (70, 60) in the panel

        Node* shade = Node::create();
        // Only the parent is hidden; the two items under it keep their own visible flag. A lookup
        // must therefore check the ancestors too, or it would find "glove" and a second "back".
        shade->setVisible(false);
        scene->addChild(shade);
        Menu* shaded = Menu::create(item("glove", 200, 300), item("back", 30, 450), nullptr);
        shaded->setPosition(0, 0);
        shade->addChild(shaded);

        Menu* top = Menu::create(item("back", 30, 450), item("book", 100, 450), item("dup", 200, 100),
                                 item("dup", 260, 100), nullptr);
        top->setPosition(0, 0);
        scene->addChild(top);
        items["book"]->setVisible(false);
        // Run through the fixture and not through the context, so context.frames is still 0 when a
        // script starts.
        frames(1);
    }

    MenuItem* item(const std::string& name, float x, float y) {
        // The name is captured by copy because the argument is a temporary that is gone long
        // before the item is pressed. The three boxes are separate nodes, since a node can have
        // only one parent.
        MenuItem* it = MenuItemSprite::create(box(), box(), box(), [this, name](Ref*) { pressed.push_back(name); });
        it->setPosition(x, y);
        it->setControlName(name);
        // A repeated name overwrites the earlier entry. "back" ends up as the shown one, made
        // last. Which "dup" stays depends on the order in which the arguments are evaluated, so no
        // test should look it up here.
        items[name] = it;
        return it;
    }
    static Node* box() {
        Node* n = Node::create();
        n->setContentSize({60, 40});
        return n;
    }
    // False can mean that the script was refused on loading or that it failed while playing; the
    // message in error tells which. It is cleared first so that no text from an earlier script is
    // left in it.
    bool play(const std::string& script) {
        ScriptPlayer player;
        error.clear();
        if (!player.load(script, error)) return false;
        return player.play(context, error);
    }

    Scene* scene = nullptr;
    Witness* witness = nullptr;
    std::map<std::string, MenuItem*> items;
    std::vector<std::string> pressed;
    DirectorContext context;
    std::string error;
};

TEST_F(ScriptControlsTest, PressTapsTheWorldCentreOfTheOneShownControlOfTheName) {
    ASSERT_TRUE(play("press coin\npress grab\npress back\n")) << error;
    EXPECT_EQ(pressed, (std::vector<std::string>{"coin", "grab", "back"})) << "the hidden spare back is passed over";
    ASSERT_EQ(witness->touches.size(), 3u);
    // The coin's box centre (40, 40) in the panel: x 100 + 2 × 40, y 200 + 0.5 × 40.
    EXPECT_NEAR(witness->touches[0].x, 180, 1e-3);
    EXPECT_NEAR(witness->touches[0].y, 220, 1e-3);
    // 100 + 2 × 80 = 260 and 200 + 0.5 × 20 = 210.
    EXPECT_NEAR(witness->touches[1].x, 260, 1e-3);  // centred anchor: the position is the centre
    EXPECT_NEAR(witness->touches[1].y, 210, 1e-3);
    EXPECT_NEAR(witness->touches[2].x, 30, 1e-3);
    EXPECT_NEAR(witness->touches[2].y, 450, 1e-3);
    EXPECT_EQ(context.frames, 3) << "each press holds the touch for one frame, as tap does";
}

TEST_F(ScriptControlsTest, PressFailsOnAControlNotShownOnceNamingTheShownOnes) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The full messages also fix the list of shown names: hidden controls are left out, and "dup"
    // appears once although two are on screen. The shorter entries match just a part of the
    // message.
    const Case cases[] = {
        {"press nothing\n",
         "line 1: press: no control named \"nothing\" on the running screen; on screen: coin, grab, back, dup"},
        {"press book\n", "line 1: press: the control \"book\" is hidden; on screen: coin, grab, back, dup"},
        {"press glove\n", "the control \"glove\" is hidden"},  // an ancestor hides it
        {"press dup\n", "the control \"dup\" is on screen twice"},
        {"press Coin\n", "no control named \"Coin\""},  // names are exact
    };
    for (const Case& c : cases) {
        pressed.clear();
        EXPECT_FALSE(play(c.script)) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " -> " << error;
        EXPECT_TRUE(pressed.empty()) << c.script;
    }
    // A screen pushed over this one hides its controls from scripts.
    director()->pushScene(Scene::create());
    // Gives the director a frame to bring in the pushed scene before the next script looks for
    // controls.
    frames(1);
    EXPECT_FALSE(play("press coin\n"));
    EXPECT_NE(error.find("no control named \"coin\" on the running screen; no control is on screen"),
              std::string::npos)
        << error;
}

TEST_F(ScriptControlsTest, ControlNamesAreCheckedBeforeAnythingPlays) {
    // In the third case the first line is valid and could be played. That nothing is pressed shows
    // that the whole script is checked before it starts.
    const std::pair<std::string, const char*> cases[] = {
        {"press\n", "line 1: usage: press NAME"},
        {"press coin grab\n", "line 1: usage: press NAME"},
        {"press coin\npress co$n\n", "line 2: 'co$n' is not a control name"},
        {"press " + std::string(65, 'c') + "\n", "is not a control name"},
        {"press \xC3\xA9t\xC3\xA9\n", "is not a control name"},
    };
    for (const auto& [script, message] : cases) {
        EXPECT_FALSE(play(script)) << script;
        EXPECT_NE(error.find(message), std::string::npos) << script << " -> " << error;
    }
    EXPECT_TRUE(pressed.empty()) << "a refused script plays nothing";
    // A name of 64 bytes passes the check and fails only later, at the lookup, hence the different
    // message. One byte more is refused above.
    EXPECT_FALSE(play("press " + std::string(64, 'c') + "\n"));
    EXPECT_NE(error.find("no control named"), std::string::npos) << "64 bytes make a name: " << error;
}

TEST_F(ScriptControlsTest, TheKeyCommandSendsEachKeypadKey) {
    ASSERT_TRUE(play("key space\nkey enter\nkey back\nkey menu\n")) << error;
    // Back and menu arrive through their own handlers, space and enter through keyShortcut.
    // Collecting them in one list also checks their order.
    EXPECT_EQ(witness->keys, (std::vector<std::string>{"space", "enter", "back", "menu"}));
    EXPECT_FALSE(play("key return\n"));
    EXPECT_NE(error.find("'return' is not one of the choices (usage: key back|menu|space|enter)"), std::string::npos)
        << error;
}

TEST(ControlLookupTest, TheCentreOfARotatedControlIsTheCentreOfItsBoundingBox) {
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(50, 60);
    // A quarter turn makes the 40 × 20 box 20 wide and 40 high and moves its centre. A centre
    // taken without the rotation, (70, 70) in the parent, would not match.
    child->setRotation(90);  // pivots about its anchor, the bottom-left corner
    parent->addChild(child);
    parent->setPosition(5, 7);
    const Rect box = child->boundingBox();
    const Vec2 centre = worldCentre(child);
    // The bounding box is in the parent's coordinates. The parent is neither scaled nor turned, so
    // adding its position gives the world point.
    EXPECT_NEAR(centre.x, 5 + box.getMidX(), 1e-3);
    EXPECT_NEAR(centre.y, 7 + box.getMidY(), 1e-3);
    parent->release();
}

}  // namespace
}  // namespace eng
