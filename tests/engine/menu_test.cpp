// Menus: press, slide, release and cancel tracking; item states, order, lookup and subclassing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/ui/Menu.h"
#include "support/FrameTest.h"

namespace eng {
namespace {

// Drives a menu of three items through the director's touch entry points and checks which item
// lights up and whose callback runs. Each callback appends its item's index to activated, and
// looks() reads the images' visibility back as one letter per item. Touches start as world points
// and are turned into window coordinates, so dispatch, priority and swallowing are exercised along
// with the menu's tracking. A press has to come before the move, release or cancel that belongs to
// it. The last test hands the same items to a subclass that keeps the released item selected.
Node* image(float w, float h) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    return n;
}

class MenuTest : public test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        scene = runScene();
        // Three 60×40 items side by side at y = 100, the menu at the origin.
        for (int i = 0; i < 3; ++i) {
            // The index is captured by value because the loop variable is gone when the callback
            // runs; items[i] is looked up through this only then.
            items[i] = MenuItemSprite::create(image(60, 40), image(60, 40), image(60, 40),
                                              [this, i](Ref* sender) {
                                                  activated.push_back(i);
                                                  EXPECT_EQ(sender, items[i]);
                                              });
            // Centres at x 50, 150 and 250 make the items cover 20..80, 120..180 and 220..280,
            // with y 80..120, so x = 100 falls in a gap.
            items[i]->setPosition(50 + 100 * i, 100);
            items[i]->setTag(10 + i);
        }
        menu = Menu::create(items[0], items[1], items[2], nullptr);
        // A menu starts at the screen centre; at the origin the items' positions are also world
        // points.
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }
    void down(Vec2 p) { director()->handleTouchBegin(0, director()->convertToUI(p)); }
    void move(Vec2 p) { director()->handleTouchMove(0, director()->convertToUI(p)); }
    void up(Vec2 p) { director()->handleTouchEnd(0, director()->convertToUI(p)); }
    void cancel(Vec2 p) { director()->handleTouchCancel(0, director()->convertToUI(p)); }
    // Which images show: N normal, S selected, D disabled, per item.
    std::string looks() const {
        std::string s;
        // Selected wins over disabled, and N means that neither image shows. Only the images' own
        // flags are read, so a hidden item still reads N.
        for (MenuItemSprite* it : items)
            s += it->getSelectedImage()->isVisible() ? 'S' : it->getDisabledImage()->isVisible() ? 'D' : 'N';
        return s;
    }

    Scene* scene = nullptr;
    Menu* menu = nullptr;
    MenuItemSprite* items[3] = {};
    std::vector<int> activated;
};

TEST_F(MenuTest, PressHighlightsAndReleaseOverTheItemActivatesIt) {
    down({50, 100});
    EXPECT_EQ(looks(), "SNN");
    EXPECT_TRUE(activated.empty());
    move({70, 115});  // still inside (edges count)
    EXPECT_EQ(looks(), "SNN");
    // (80, 120) is the item's exact corner: 50 + 30 and 100 + 20.
    up({80, 120});
    EXPECT_EQ(looks(), "NNN");
    EXPECT_EQ(activated, std::vector<int>{0});
}

TEST_F(MenuTest, SlidingMovesTheHighlightAndOnlyTheItemReleasedOnActivates) {
    down({50, 100});
    move({150, 100});
    EXPECT_EQ(looks(), "NSN");
    move({100, 100});  // the gap between items
    EXPECT_EQ(looks(), "NNN");
    move({250, 110});
    EXPECT_EQ(looks(), "NNS");
    up({250, 110});
    EXPECT_EQ(activated, std::vector<int>{2});

    down({50, 100});
    move({50, 300});
    up({50, 300});
    EXPECT_EQ(activated, std::vector<int>{2});
}

TEST_F(MenuTest, AnEndWithNoMoveBeforeItActivatesOnlyWhenOverThePressedItem) {
    struct Case {
        Vec2 release;
        std::vector<int> activated;
    };
    const Case cases[] = {
        {{60, 110}, {0}},  // still over the pressed item
        {{50, 300}, {}},   // off every item
        {{150, 100}, {}},  // over another item
    };
    for (const Case& c : cases) {
        activated.clear();
        down({50, 100});
        // The release itself does not move the tracking: without a move, letting go over item 1
        // activates neither it nor item 0.
        up(c.release);
        EXPECT_EQ(activated, c.activated) << "released at " << c.release.x << "," << c.release.y;
        EXPECT_EQ(looks(), "NNN");
    }
}

TEST_F(MenuTest, ACancelActivatesNothing) {
    down({150, 100});
    cancel({150, 100});
    EXPECT_EQ(looks(), "NNN");
    EXPECT_TRUE(activated.empty());
    down({150, 100});  // the menu tracks again afterwards
    up({150, 100});
    EXPECT_EQ(activated, std::vector<int>{1});
}

TEST_F(MenuTest, DisabledAndHiddenItemsAreNotTouchableAndTouchesOffItemsPassThrough) {
    items[0]->setEnabled(false);
    items[1]->setVisible(false);
    EXPECT_EQ(looks(), "DNN");
    struct Under : Layer {
        // The comma counts the touch and then returns false, so the layer leaves it unclaimed.
        bool ccTouchBegan(Touch*) override { return ++seen, false; }
        int seen = 0;
    };
    auto* under = new Under;
    under->init();
    under->setTouchEnabled(true);
    scene->addChild(under);
    under->release();
    // In turn the disabled item, the hidden item and a spot above them all.
    for (Vec2 p : {Vec2{50, 100}, Vec2{150, 100}, Vec2{160, 300}}) {
        down(p);
        up(p);
    }
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(under->seen, 3);
    items[0]->setEnabled(true);
    EXPECT_EQ(looks(), "NNN");
    down({50, 100});
    up({50, 100});
    EXPECT_EQ(activated, std::vector<int>{0});
    EXPECT_EQ(under->seen, 3);  // the menu swallowed it
}

TEST_F(MenuTest, ItemsAreCentredDrawnInOrderOfAdditionAndFoundByTag) {
    EXPECT_EQ(items[1]->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(items[1]->rect(), Rect(120, 80, 60, 40));
    EXPECT_EQ(items[1]->getContentSize(), Size(60, 40));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i]->getZOrder(), i);
    MenuItemSprite* extra = MenuItemSprite::create(image(10, 10), nullptr);
    menu->addChild(extra);
    EXPECT_EQ(extra->getZOrder(), 3);
    EXPECT_EQ(menu->getChildByTag(12), items[2]);
    EXPECT_EQ(menu->getChildByTag(99), nullptr);
}

TEST_F(MenuTest, AMenuByDefaultSitsAtTheScreenCentreWithPriorityMinus128) {
    Menu* m = Menu::create();
    EXPECT_EQ(m->getPosition(), Vec2(160, 240));
    EXPECT_EQ(m->getTouchPriority(), kMenuHandlerPriority);
    EXPECT_TRUE(m->isSwallowsTouches());
}

TEST_F(MenuTest, AHandlerMayRemoveTheWholeMenu) {
    // The menu is taken out while its own touch handling is still on the stack; the second press
    // checks that dispatch has forgotten it.
    items[0]->setCallback([this](Ref*) { menu->removeFromParentAndCleanup(true); });
    down({50, 100});
    up({50, 100});
    EXPECT_TRUE(scene->getChildren().empty());
    down({50, 100});
    up({50, 100});
}

// A radio group: the item pressed stays selected.
class RadioLikeMenu : public Menu {
public:
    static RadioLikeMenu* create(const std::vector<MenuItem*>& items) {
        auto* m = new RadioLikeMenu;
        m->initWithArray(items);
        m->autorelease();
        return m;
    }
    void ccTouchEnded(Touch* touch) override {
        // Copied before the base call, which ends the tracking and takes the highlight off;
        // selecting must therefore come after it. With nothing picked the earlier choice stands.
        MenuItem* picked = m_pSelectedItem;
        Menu::ccTouchEnded(touch);
        if (!picked) return;
        // Unselecting first means that picking the same item again still ends with it selected.
        if (m_pChosen) m_pChosen->unselected();
        m_pChosen = picked;
        m_pChosen->selected();
    }
    MenuItem* m_pChosen = nullptr;
};

TEST_F(MenuTest, ASubclassCanOverrideTrackingThroughTheProtectedState) {
    menu->removeFromParentAndCleanup(true);
    std::vector<MenuItem*> list(items, items + 3);
    // A node with a parent is refused a second one, so the items leave the old menu first; the
    // extra reference keeps them alive until the new menu holds them.
    for (MenuItem* it : list) it->retain(), it->removeFromParentAndCleanup(false);
    RadioLikeMenu* radio = RadioLikeMenu::create(list);
    for (MenuItem* it : list) it->release();
    radio->setPosition(0, 0);
    scene->addChild(radio);
    down({150, 100});
    up({150, 100});
    EXPECT_EQ(looks(), "NSN");
    down({250, 100});
    up({250, 100});
    EXPECT_EQ(looks(), "NNS");
    EXPECT_EQ(activated, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace eng
