// The radio-group menu: press, slide, release and cancel keep exactly the current choice highlighted.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Scene/RadioMenu.h"
#include "support/SceneTest.h"

namespace {

// Plays scripted touches on a two-item radio menu and checks three things that can drift apart:
// which item looks highlighted, which one the menu records as chosen, and which ones were
// activated. Play() sends the touches through the director, Looks() reads the highlights, and the
// activated string collects a letter per activation. The tests that loop over cases call SetUp()
// and TearDown() themselves, so a case starts from a new scene and menu.
class RadioGroup : public test::SceneTest {
protected:
    void SetUp() override {
        // Needed because SetUp() also runs between the cases of one test, where letters from the
        // case before would otherwise remain.
        activated.clear();
        startScene(320, 480);
        for (int i = 0; i < 2; ++i) items[i] = button({50.f + 100 * i, 100}, static_cast<char>('A' + i), activated);
        menu = RadioMenu::create(items[0], items[1], nullptr);
        ASSERT_NE(menu, nullptr);
        // With the menu at the origin, the item positions (50, 100) and (150, 100) are also scene
        // positions, which Play() aims at.
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }

    // Plays events such as "dB mA uA": d(own), m(ove), u(p), c(ancel) at A, B or O (off every item);
    // a leading 2 sends it as a second finger.
    void Play(const std::string& events) {
        std::istringstream in(events);
        std::string e;
        while (in >> e) {
            int id = 0;
            if (e[0] == '2') {
                id = 1;
                e.erase(0, 1);
            }
            eng::Vec2 at = e[1] == 'A' ? eng::Vec2{50, 100} : e[1] == 'B' ? eng::Vec2{150, 100} : eng::Vec2{100, 300};
            // The points above are in scene coordinates, but the director's touch handlers are
            // given view coordinates.
            eng::Vec2 view = director()->convertToUI(at);
            switch (e[0]) {
                case 'd': director()->handleTouchBegin(id, view); break;
                case 'm': director()->handleTouchMove(id, view); break;
                case 'u': director()->handleTouchEnd(id, view); break;
                case 'c': director()->handleTouchCancel(id, view); break;
            }
        }
    }
    // 'S' for a highlighted item, 'N' otherwise.
    std::string Looks() const {
        std::string s;
        for (eng::MenuItemSprite* it : items) s += it->getSelectedImage()->isVisible() ? 'S' : 'N';
        return s;
    }

    RadioMenu* menu = nullptr;
    eng::MenuItemSprite* items[2] = {};
    // Letters of the activated items in order, so a double activation would show as two letters.
    std::string activated;
};

TEST_F(RadioGroup, PressSlideReleaseAndCancel) {
    struct Case {
        const char* events;
        bool aChosen;          // A is the current choice, highlighted, before the events
        const char* duringLooks;  // after every event but the last
        const char* looks;     // after the last
        const char* activated;
        int choice;            // 0 A, 1 B, -1 none
    };
    // What counts is the item under the last press or move. "dB mO uO" slides off into empty
    // space, keeps B lit and activates B on release. "dB uA" lifts over A without a move there, so
    // nothing is activated and the old choice A is lit again. A cancel also returns to the old
    // choice, or to NN when there was none. The second finger in the last case changes nothing.
    const Case cases[] = {
        {"dB", true, "", "NS", "", 0},
        {"dB mA uA", true, "SN", "SN", "A", 0},
        {"dB mO uO", true, "NS", "NS", "B", 1},
        {"dB uA", true, "NS", "SN", "", 0},
        {"dA cA", true, "SN", "SN", "", 0},
        {"dB mA cA", true, "SN", "SN", "", 0},
        {"dO uO", true, "SN", "SN", "", 0},
        {"dA uA", false, "SN", "SN", "A", 0},
        {"dB mO uO", false, "NS", "NS", "B", 1},
        {"dA cA", false, "SN", "NN", "", -1},
        {"dA 2dB 2uB uA", false, "SN", "SN", "A", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.aChosen) {
            // Recording the choice does not light the item, so the highlight is set separately.
            menu->setSelectedItem_(items[0]);
            items[0]->selected();
        }
        std::string events = c.events;
        // Splits off the last event, so the highlight can be checked while the finger is still
        // down. A single event such as "dB" has no such moment and is played whole.
        size_t last = events.rfind(' ');
        if (last != std::string::npos) {
            Play(events.substr(0, last));
            EXPECT_EQ(Looks(), c.duringLooks) << c.events << " (before the last event)";
            Play(events.substr(last + 1));
        } else {
            Play(events);
        }
        EXPECT_EQ(Looks(), c.looks) << c.events;
        EXPECT_EQ(activated, c.activated) << c.events;
        EXPECT_EQ(menu->getSelectedItem_(), c.choice < 0 ? nullptr : items[c.choice]) << c.events;
        TearDown();
    }
}

TEST_F(RadioGroup, ChoosingRecordsWithoutHighlightingOrActivating) {
    menu->setSelectedItem_(items[1]);
    EXPECT_EQ(Looks(), "NN");
    EXPECT_EQ(activated, "");
    // B was the recorded choice but never lit; pressing A must still end with A alone highlighted.
    Play("dA uA");
    EXPECT_EQ(Looks(), "SN");
    EXPECT_EQ(activated, "A");
}

TEST_F(RadioGroup, RemovingTheChoiceClearsIt) {
    struct Case {
        const char* how;
        void (*remove)(RadioMenu*, eng::MenuItemSprite*);
    };
    // The first three ways remove A alone and leave B to press; the last empties the menu.
    // removeFromParent starts from the item, so the menu must notice a removal it was not asked
    // for directly.
    const Case cases[] = {
        {"removeChild", [](RadioMenu* m, eng::MenuItemSprite* a) { m->removeChild(a, true); }},
        {"removeFromParent", [](RadioMenu*, eng::MenuItemSprite* a) { a->removeFromParent(); }},
        {"removeChildByTag", [](RadioMenu* m, eng::MenuItemSprite* a) { a->setTag(7); m->removeChildByTag(7); }},
        {"removeAllChildren", [](RadioMenu* m, eng::MenuItemSprite*) { m->removeAllChildren(); }},
    };
    for (const Case& c : cases) {
        SetUp();
        menu->setSelectedItem_(items[0]);
        items[0]->selected();
        c.remove(menu, items[0]);
        frame(test::kFrame);  // the last reference to the removed item goes with the frame's pool
        EXPECT_EQ(menu->getSelectedItem_(), nullptr) << c.how;
        // The press unhighlights the previous choice: a dangling one is a use after free.
        Play("dB uB");
        // After removeAllChildren B is gone too, so there is nothing left to activate.
        if (menu->getChildrenCount() > 0) {
            EXPECT_EQ(activated, "B") << c.how;
            EXPECT_EQ(menu->getSelectedItem_(), items[1]) << c.how;
        }
        TearDown();
    }
}

TEST_F(RadioGroup, RemovingThePressedItemRestoresTheChoice) {
    menu->setSelectedItem_(items[0]);
    items[0]->selected();
    // Keeps B alive after its removal, since Looks() still reads its image below; the release at
    // the end balances it.
    items[1]->retain();
    Play("dB");
    menu->removeChild(items[1], true);
    EXPECT_TRUE(items[0]->getSelectedImage()->isVisible()) << "the press is dropped: the choice shows again";
    // The same finger slides onto A and lifts there, which would activate A if the press were
    // still going.
    Play("mA uA");
    EXPECT_EQ(activated, "") << "the rest of a dropped press does nothing";
    EXPECT_EQ(Looks(), "SN");
    Play("dA uA");
    EXPECT_EQ(activated, "A");
    EXPECT_EQ(menu->getSelectedItem_(), items[0]);
    items[1]->release();
}

TEST_F(RadioGroup, IgnoresTouchesUnderAHiddenAncestor) {
    eng::Node* outer = eng::Node::create();
    eng::Node* inner = eng::Node::create();
    scene->addChild(outer);
    outer->addChild(inner);
    // Holds the menu while it has no parent; the inner node's reference takes over before the
    // release.
    menu->retain();
    menu->removeFromParent();
    inner->addChild(menu);
    menu->release();
    menu->setSelectedItem_(items[0]);
    items[0]->selected();

    // The hidden node is the grandparent, while the menu and its own parent stay visible, so
    // checking just the nearest parent would not be enough.
    outer->setVisible(false);
    Play("dB uB");
    EXPECT_EQ(activated, "");
    EXPECT_EQ(Looks(), "SN");
    EXPECT_EQ(menu->getSelectedItem_(), items[0]);

    outer->setVisible(true);
    Play("dB uB");
    EXPECT_EQ(activated, "B");
    EXPECT_EQ(Looks(), "NS");
}

TEST_F(RadioGroup, LeavingTheSceneMidPressKeepsTheChoiceHighlighted) {
    menu->setSelectedItem_(items[0]);
    items[0]->selected();
    // The scene's reference goes with the removal below, and the test still needs the menu until
    // it is added back.
    menu->retain();
    Play("dB");
    ASSERT_EQ(Looks(), "NS");
    menu->removeFromParent();
    // Leaving the scene counts as a cancel: B goes dark and A, the choice before the press, is lit
    // again.
    EXPECT_EQ(Looks(), "SN");
    EXPECT_EQ(menu->getSelectedItem_(), items[0]);
    Play("uB");
    EXPECT_EQ(activated, "") << "the press ended with the menu's exit";

    scene->addChild(menu);
    menu->release();
    Play("dB uB");
    EXPECT_EQ(activated, "B") << "back in the scene, the menu waits for a new press";
    EXPECT_EQ(Looks(), "NS");
}

}  // namespace
