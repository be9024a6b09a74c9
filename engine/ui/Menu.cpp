// The menu: item layout and one-touch tracking.
#include "engine/ui/Menu.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace eng {

// Builds a layer of menu items and turns one touch into at most one activation. A touch moves the
// state from Waiting to TrackingTouch when itemForTouch finds an item under it; moves shift the
// highlight, and the end, a cancel or onExit returns to Waiting. m_eState and m_pSelectedItem are
// the shared state: the later touch handlers return at once unless the state is TrackingTouch, so
// resetting it is enough to make the menu ignore the rest of a touch. The align methods place the
// children around the menu's origin.
Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu;
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    m_nTouchPriority = kMenuHandlerPriority;
    m_bSwallowsTouches = true;
    m_bTouchEnabled = true;
    const Size& win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items) addChild(item);
    m_eState = MenuState::Waiting;
    return true;
}

// The counter is read here and raised in the three-argument overload, so the first item gets
// z-order 0. A null child falls through to that overload, where the cast fails and it is refused.
void Menu::addChild(Node* child) { addChild(child, m_nNextItemOrder, child ? child->getTag() : kNodeTagInvalid); }
void Menu::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->getTag() : kNodeTagInvalid); }

void Menu::addChild(Node* child, int zOrder, int tag) {
    if (!dynamic_cast<MenuItem*>(child)) {
        logError("Menu::addChild: only menu items can be added to a menu");
        return;
    }
    // Counts items added with an explicit z-order too: after one item added at z-order 10, the
    // next default is 1.
    ++m_nNextItemOrder;
    Layer::addChild(child, zOrder, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgetting the pressed item keeps later touch events from reaching a pointer that may no
    // longer be valid.
    if (child && child == m_pSelectedItem) {
        m_pSelectedItem = nullptr;
        m_eState = MenuState::Waiting;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_nTouchPriority, m_bSwallowsTouches);
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    Vec2 location = touch->getLocation();
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(location);
        Rect r = item->rect();
        // The touch is already in the item's own space, so the box must start at zero: a 40 by 20
        // item is hit from (0, 0) to (40, 20), wherever it stands in the menu.
        r.origin = Vec2::ZERO;
        if (r.containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::ccTouchBegan(Touch* touch) {
    if (m_eState != MenuState::Waiting || !m_bVisible || !m_bEnabled) return false;
    // The menu's own flag says nothing about its ancestors, so a hidden parent has to be looked
    // for up the chain.
    for (Node* p = m_pParent; p; p = p->getParent())
        if (!p->isVisible()) return false;
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem) return false;
    m_eState = MenuState::TrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void Menu::ccTouchMoved(Touch* touch) {
    if (m_eState != MenuState::TrackingTouch) return;
    MenuItem* current = itemForTouch(touch);
    if (current == m_pSelectedItem) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = current;
    // The selection may be null while tracking goes on, so a finger can slide off an item and back
    // onto it.
    if (m_pSelectedItem) m_pSelectedItem->selected();
}

void Menu::ccTouchEnded(Touch* touch) {
    if (m_eState != MenuState::TrackingTouch) return;
    // State and selection are reset before the handler runs, so it finds the menu idle.
    m_eState = MenuState::Waiting;
    MenuItem* item = m_pSelectedItem;
    m_pSelectedItem = nullptr;
    if (item) {
        // The handler may tear this menu down.
        retain();
        item->unselected();
        // The end may come at a place no move reported: only a release over the item counts.
        if (itemForTouch(touch) == item) item->activate();
        release();
    }
}

// ScrollView also calls this directly to drop a press; the touch's own end then finds Waiting and
// activates nothing.
void Menu::ccTouchCancelled(Touch*) {
    if (m_eState != MenuState::TrackingTouch) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = nullptr;
    m_eState = MenuState::Waiting;
}

void Menu::onExit() {
    if (m_eState == MenuState::TrackingTouch) {
        if (m_pSelectedItem) m_pSelectedItem->unselected();
        m_pSelectedItem = nullptr;
        m_eState = MenuState::Waiting;
    }
    Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& items = getChildren();
    // Starting at minus one padding leaves gaps only between items. Two items 40 high with padding
    // 5 give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5.
    float height = -padding;
    for (Node* c : items) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : items) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& items = getChildren();
    float width = -padding;
    for (Node* c : items) width += c->getContentSize().width * c->getScaleX() + padding;
    // Widths 60 and 100 with padding 10 total 170: x starts at -85, and the centres land at -55
    // and 35.
    float x = -width / 2;
    for (Node* c : items) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace eng
