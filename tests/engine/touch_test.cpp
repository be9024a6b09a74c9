// Touch dispatch order, claims and swallowing, changes during dispatch; back key and accelerometer dispatch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "support/FrameTest.h"

namespace eng {
namespace {

// A layer that logs every call as "<name>:<phase>" and claims when told to.
class Probe : public Layer {
public:
    static Probe* create(std::string name, std::vector<std::string>* log, int priority, bool swallows,
                         bool claims) {
        auto* p = new Probe;
        p->init();
        p->m_name = std::move(name);
        // The log is borrowed and must outlive the probe.
        p->m_log = log;
        p->m_bClaims = claims;
        // Priority and swallowing are set before touches are enabled, so the probe is fully
        // configured by the time it can register.
        p->setTouchPriority(priority);
        p->setSwallowsTouches(swallows);
        p->setTouchEnabled(true);
        // Gives up the reference from new; from here on a parent has to keep the probe alive.
        p->autorelease();
        return p;
    }
    bool ccTouchBegan(Touch*) override {
        // Logged before the claim is decided, so a ":began" entry means the touch was offered, not
        // that it was taken.
        m_log->push_back(m_name + ":began");
        if (onBegan) onBegan();
        return m_bClaims;
    }
    void ccTouchMoved(Touch*) override { m_log->push_back(m_name + ":moved"); }
    void ccTouchEnded(Touch*) override { m_log->push_back(m_name + ":ended"); }
    void ccTouchCancelled(Touch*) override { m_log->push_back(m_name + ":cancelled"); }
    void keyBackClicked() override { m_log->push_back(m_name + ":back"); }
    void keyMenuClicked() override { m_log->push_back(m_name + ":menu"); }
    void keyShortcut(KeypadKey key) override {
        m_log->push_back(m_name + (key == KeypadKey::Space ? ":space" : key == KeypadKey::Enter ? ":enter" : ":?"));
    }
    void didAccelerate(const Acceleration& a) override {
        // One decimal is kept as an integer, cut towards zero: 1.2 is logged as 12 and -0.5 as -5.
        m_log->push_back(m_name + ":accel " + std::to_string(static_cast<int>(a.x * 10)));
    }

    std::function<void()> onBegan;

private:
    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
    bool m_bClaims = false;
};

class TouchTest : public test::FrameTest {
protected:
    void SetUp() override {
        // The base class resets the director first; a scene started before that would be lost.
        FrameTest::SetUp();
        scene = runScene();
    }
    // The scene is already running, so the order of these calls is also the order of registration,
    // which decides between equal priorities.
    Probe* add(const char* name, int priority, bool swallows, bool claims) {
        Probe* p = Probe::create(name, &log, priority, swallows, claims);
        scene->addChild(p);
        return p;
    }
    // A touch at a point (design points, origin bottom-left).
    void down(Vec2 p, int id = 0) { director()->handleTouchBegin(id, director()->convertToUI(p)); }
    // Converts to window coordinates because the director's handlers take those. The id ties the
    // phases of one finger together.
    void move(Vec2 p, int id = 0) { director()->handleTouchMove(id, director()->convertToUI(p)); }
    void up(Vec2 p, int id = 0) { director()->handleTouchEnd(id, director()->convertToUI(p)); }
    void cancel(Vec2 p, int id = 0) { director()->handleTouchCancel(id, director()->convertToUI(p)); }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }

    Scene* scene = nullptr;
    // TearDown resets the director before this member is destroyed, while the probes still point
    // to it.
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TouchTest, OfferedByAscendingPriorityAndAmongEqualsLastRegisteredFirst) {
    add("p10", 10, false, false);
    add("first0", 0, false, false);
    add("m5", -5, false, false);
    add("second0", 0, false, false);
    tap({5, 5});
    // No probe claims, so all four are offered the touch and no ":ended" follows.
    EXPECT_EQ(log, (Log{"m5:began", "second0:began", "first0:began", "p10:began"}));
}

TEST_F(TouchTest, OnlyHandlersThatClaimAtTheBeginningSeeTheRestOfTheTouch) {
    add("claims", 0, false, true);
    add("declines", 0, false, false);
    down({5, 5});
    move({6, 6});
    up({7, 7});
    // A second touch with the same id starts afresh: the probe that declined before is offered it
    // again.
    down({5, 5});
    cancel({5, 5});
    EXPECT_EQ(log, (Log{"declines:began", "claims:began", "claims:moved", "claims:ended", "declines:began",
                        "claims:began", "claims:cancelled"}));
}

TEST_F(TouchTest, SwallowingHidesOnlyClaimedTouchesFromLaterHandlers) {
    add("late", 0, false, true);
    Probe* picky = add("picky", -10, true, true);
    add("passes", -20, true, false);  // swallows, but never claims
    down({5, 5});
    up({5, 5});
    // "passes" swallows but returns false, so the touch goes on to "picky". That one claims and
    // swallows it, and "late" never sees it.
    EXPECT_EQ(log, (Log{"passes:began", "picky:began", "picky:ended"}));
    log.clear();
    // With "picky" out of the way, the same tap must get through to "late".
    picky->setTouchEnabled(false);
    tap({5, 5});
    EXPECT_EQ(log, (Log{"passes:began", "late:began", "late:ended"}));
}

TEST_F(TouchTest, AShadeRegisteredAfterAMenuAtTheSamePriorityIsOfferedTheTouchFirst) {
    int activated = 0;
    Node* image = Node::create();
    image->setContentSize({100, 100});
    MenuItemSprite* item = MenuItemSprite::create(image, nullptr, nullptr, [&](Ref*) { ++activated; });
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(0, 0);
    item->setPosition(50, 50);
    scene->addChild(menu);
    // The shade has the menu's own priority, so only its later registration puts it in front.
    add("shade", kMenuHandlerPriority, true, true);
    tap({50, 50});
    EXPECT_EQ(log, (Log{"shade:began", "shade:ended"}));
    EXPECT_EQ(activated, 0);
    // The shade was added last and is therefore the back child. Once it is gone, the same tap
    // activates the item.
    scene->removeChild(scene->getChildren().back());
    tap({50, 50});
    EXPECT_EQ(activated, 1);
}

TEST_F(TouchTest, HandlersAddedOrRemovedDuringADispatchTakeEffectSafely) {
    Probe* a = add("a", 0, false, true);
    Probe* b = add("b", 1, false, true);
    a->onBegan = [&] {
        // Removing a later handler hides the touch from it; adding one affects the next touch.
        b->removeFromParentAndCleanup(true);
        add("c", 2, false, true);
    };
    down({5, 5});
    // "b" was in line when the dispatch began yet is no longer called, and "c", added during it,
    // has to wait.
    EXPECT_EQ(log, (Log{"a:began"}));
    a->onBegan = [&] { a->removeFromParentAndCleanup(true); };  // removes itself mid-call
    up({5, 5});
    down({5, 5});
    up({5, 5});
    // The first release goes only to "a", since "c" was not offered that touch. On the second
    // touch "a" claims but has removed itself, so it gets no ":ended", while "c" gets both phases.
    EXPECT_EQ(log, (Log{"a:began", "a:ended", "a:began", "c:began", "c:ended"}));
}

TEST_F(TouchTest, LayersLeavingTheSceneStopReceivingInput) {
    Probe* p = add("p", 0, false, true);
    p->setKeypadEnabled(true);
    p->setAccelerometerEnabled(true);
    director()->handleKeyBack();
    director()->handleAcceleration({1.2, 0, 0, 0});
    // The extra reference keeps the probe alive outside the scene, so a stray call would show up
    // in the log. It is given back at the end.
    p->retain();
    p->removeFromParentAndCleanup(false);
    tap({5, 5});
    director()->handleKeyBack();
    director()->handleAcceleration({-1.2, 0, 0, 0});
    // Only the two events from before the removal appear; the tap and the later two leave no
    // entry.
    EXPECT_EQ(log, (Log{"p:back", "p:accel 12"}));
    p->release();
}

TEST_F(TouchTest, BackKeyAndAccelerationReachEveryRegisteredLayerInOrder) {
    Probe* a = add("a", 0, false, false);
    Probe* b = add("b", 0, false, false);
    for (Probe* p : {a, b}) {
        p->setKeypadEnabled(true);
        p->setAccelerometerEnabled(true);
    }
    director()->handleKeyBack();
    director()->handleAcceleration({-0.5, 0, 1, 0});
    // Both layers hear both events, first registered first. This is the reverse of touches at
    // equal priority, and no layer can claim an event.
    EXPECT_EQ(log, (Log{"a:back", "b:back", "a:accel -5", "b:accel -5"}));
}

TEST_F(TouchTest, EachKeypadKeyReachesItsOwnMethodOfTheLayersThatEnabledTheKeypad) {
    Probe* a = add("a", 0, false, false);
    // Never enables the keypad, so any entry from it would fail the comparison.
    add("deaf", 0, false, false);
    a->setKeypadEnabled(true);
    for (KeypadKey key : {KeypadKey::Space, KeypadKey::Back, KeypadKey::Enter, KeypadKey::Menu})
        director()->handleKey(key);
    EXPECT_EQ(log, (Log{"a:space", "a:back", "a:enter", "a:menu"}));
}

TEST_F(TouchTest, BackKeyAndAccelerationSkipDelegatesRegisteredAgainDuringTheDispatch) {
    // The first delegate's handler takes the second away and registers it again, as a
    // screen that closes one dialog and opens another in its place (at the same address):
    // the one registered meanwhile waits for the next dispatch.
    struct Delegate : KeypadDelegate, AccelerometerDelegate {
        std::function<void()> onEvent;
        int calls = 0;
        // Counts the call first, then runs the handler if one is set; both branches of the
        // conditional are void.
        void keyBackClicked() override { ++calls, onEvent ? onEvent() : void(); }
        void didAccelerate(const Acceleration&) override { ++calls, onEvent ? onEvent() : void(); }
    };
    KeypadDispatcher* keys = director()->getKeypadDispatcher();
    Accelerometer* accel = director()->getAccelerometer();
    // Indexed by kind, 0 for the back key and 1 for acceleration; add and remove below choose
    // their dispatcher by the same number.
    const std::function<void()> events[] = {[] { director()->handleKeyBack(); },
                                            [] { director()->handleAcceleration({0, 0, -1, 0}); }};
    for (int kind = 0; kind < 2; ++kind) {
        Delegate first, second;
        auto add = [&](Delegate* d) { kind == 0 ? keys->addDelegate(d) : accel->addDelegate(d); };
        auto remove = [&](Delegate* d) { kind == 0 ? keys->removeDelegate(d) : accel->removeDelegate(d); };
        first.onEvent = [&] {
            // The same pointer leaves and returns within one dispatch, so finding the address
            // registered is not enough to decide whether to call it.
            remove(&second);
            add(&second);
        };
        add(&first);
        add(&second);
        events[kind]();
        EXPECT_EQ(first.calls, 1) << kind;
        EXPECT_EQ(second.calls, 0) << kind;
        // The second round must not register anything again, or the second delegate would be put
        // off once more.
        first.onEvent = nullptr;
        events[kind]();
        EXPECT_EQ(second.calls, 1) << kind;
        // The delegates live on the stack of this loop pass, so they must be unregistered before
        // it ends.
        remove(&first);
        remove(&second);
    }
}

TEST_F(TouchTest, TouchesCarryTheirLocationsInPointsAndWindowPixels) {
    director()->setFrameSize(640, 480);  // x stretched twice, y as designed
    struct Grab : Layer {
        bool ccTouchBegan(Touch* t) override {
            start = t->getLocation();
            return true;
        }
        // Each move overwrites these fields, so the checks see the state of the last one.
        void ccTouchMoved(Touch* t) override {
            prev = t->getPreviousLocation();
            now = t->getLocation();
            view = t->getLocationInView();
            first = t->getStartLocation();
        }
        Vec2 start, prev, now, view, first;
    };
    auto* g = new Grab;
    g->init();
    g->setTouchEnabled(true);
    scene->addChild(g);
    // Drops the reference from new; the scene holds its own from addChild, so g stays usable.
    g->release();
    director()->handleTouchBegin(3, {100, 80});
    director()->handleTouchMove(3, {120, 100});
    director()->handleTouchMove(3, {140, 120});
    // Window x is halved and y is flipped from the top to the bottom: (100, 80) becomes (50, 480 -
    // 80).
    EXPECT_EQ(g->start, Vec2(50, 400));
    EXPECT_EQ(g->first, Vec2(50, 400));
    // The previous location is that of the first move, (120, 100), not of the start.
    EXPECT_EQ(g->prev, Vec2(60, 380));
    EXPECT_EQ(g->now, Vec2(70, 360));
    EXPECT_EQ(g->view, Vec2(140, 120));
}

}  // namespace
}  // namespace eng
