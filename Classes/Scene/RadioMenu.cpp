// The radio-group menu's own touch handling.
#include "Scene/RadioMenu.h"

// A null first item is skipped, while the entries of rest are passed on unchecked and in order.
RadioMenu* RadioMenu::createWithItems(eng::MenuItem* first, const std::vector<eng::MenuItem*>& rest) {
    std::vector<eng::MenuItem*> items;
    items.reserve(rest.size() + 1);
    if (first) items.push_back(first);
    for (eng::MenuItem* item : rest) items.push_back(item);
    return createWithArray(items);
}

RadioMenu* RadioMenu::createWithArray(const std::vector<eng::MenuItem*>& items) {
    auto* menu = new RadioMenu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool RadioMenu::ccTouchBegan(eng::Touch* touch) {
    if (m_eState != eng::MenuState::Waiting || !isVisible() || !isEnabled()) return false;
    // As the engine's menu: a menu under a hidden ancestor is not on screen.
    for (eng::Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    eng::MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    // The pressed item takes the highlight from the current choice, but m_pCurrentItem stays as it
    // was, so a cancelled press can restore it.
    item->selected();
    m_pSelectedItem = item;
    if (m_pCurrentItem && m_pCurrentItem != item) m_pCurrentItem->unselected();
    m_eState = eng::MenuState::TrackingTouch;
    return true;
}

void RadioMenu::ccTouchMoved(eng::Touch* touch) {
    // A dropped press (its item removed) stays claimed until its end but tracks nothing.
    if (m_eState != eng::MenuState::TrackingTouch) return;
    eng::MenuItem* item = itemForTouch(touch);
    // Leaving every item does not release the press.
    if (!item || item == m_pSelectedItem) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    item->selected();
    m_pSelectedItem = item;
}

// The last tracked item wins, even when the finger lifts outside every item. With A chosen,
// pressing B and sliding to C chooses C. Lifting over an item that no move reported restores A.
void RadioMenu::ccTouchEnded(eng::Touch* touch) {
    if (m_eState != eng::MenuState::TrackingTouch) return;
    eng::MenuItem* item = itemForTouch(touch);
    eng::MenuItem* tracked = m_pSelectedItem;
    // Ends the press before activate runs the callback, so a callback that removes items or leaves
    // the scene finds no press to drop. The tracked item is copied first because this clears it.
    EndPress();
    if (item && item != tracked) {
        if (tracked) tracked->unselected();
        if (m_pCurrentItem) m_pCurrentItem->selected();
        return;
    }
    if (!tracked) return;
    m_pCurrentItem = tracked;  // keeps its highlight, which shows the choice
    tracked->activate();
}

void RadioMenu::ccTouchCancelled(eng::Touch*) {
    if (m_eState == eng::MenuState::TrackingTouch) DropPress();
}

void RadioMenu::removeChild(eng::Node* child, bool cleanup) {
    if (child == nullptr) return;
    // The choice is forgotten before DropPress, which would otherwise highlight the child being
    // removed.
    if (child == m_pCurrentItem) m_pCurrentItem = nullptr;
    if (child == m_pSelectedItem) DropPress();
    eng::Menu::removeChild(child, cleanup);
}

void RadioMenu::removeAllChildrenWithCleanup(bool cleanup) {
    m_pCurrentItem = nullptr;
    EndPress();
    eng::Menu::removeAllChildrenWithCleanup(cleanup);
}

void RadioMenu::onExit() {
    if (m_eState == eng::MenuState::TrackingTouch) DropPress();
    eng::Menu::onExit();
}

// Unselecting comes first: when the pressed item is also the choice, the reverse order would leave
// it without its highlight.
void RadioMenu::DropPress() {
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    if (m_pCurrentItem) m_pCurrentItem->selected();
    EndPress();
}

// Touches no highlight; callers settle that themselves.
void RadioMenu::EndPress() {
    m_pSelectedItem = nullptr;
    m_eState = eng::MenuState::Waiting;
}
