// Menu items.
#include "engine/ui/MenuItem.h"

namespace eng {

// Tags of the image children, so a subclass can tell them apart.
static constexpr int kNormalTag = 0x1;
static constexpr int kSelectedTag = 0x2;
static constexpr int kDisabledTag = 0x3;

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem;
    item->initWithTarget(target, selector);
    // The pool takes over the reference from new, so a caller that keeps the item must retain it
    // or add it to a parent.
    item->autorelease();
    return item;
}

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem;
    item->initWithCallback(std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    // With the anchor in the middle an item's position is its centre, which Menu's align methods
    // count on.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTarget(target, selector);
    return true;
}

bool MenuItem::initWithCallback(Callback callback) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCallback(std::move(callback));
    return true;
}

// The target is a plain pointer, so it must outlive the item or be replaced here first. Passing
// nulls lets a callback take over in activate.
void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    m_pListener = target;
    m_pfnSelector = selector;
}

// Leaves target and selector alone; while both are set, activate calls them and not this callback.
void MenuItem::setCallback(Callback callback) { m_callback = std::move(callback); }

// A disabled item ignores the call. Otherwise the target and selector pair goes first, the
// callback is the fallback, and with neither nothing happens.
void MenuItem::activate() {
    if (!m_bEnabled) return;
    // The handler may remove this item (or its whole screen).
    retain();
    if (m_pListener && m_pfnSelector)
        (m_pListener->*m_pfnSelector)(this);
    else if (m_callback)
        m_callback(this);
    // The item may be destroyed here, so no member may be used after this. Until now the reference
    // also kept m_callback alive while it was running.
    release();
}

void MenuItem::selected() { m_bSelected = true; }
void MenuItem::unselected() { m_bSelected = false; }
void MenuItem::setEnabled(bool enabled) { m_bEnabled = enabled; }

// A 40 by 20 item at (100, 50) with a middle anchor gives origin (80, 40).
Rect MenuItem::rect() const {
    return {m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
            m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
            m_obContentSize.height};
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    auto* item = new MenuItemSprite;
    // A null normal image is the one cause of failure. The item is not in the pool yet, so it is
    // deleted directly.
    if (!item->initWithNormalSprite(normal, selected, disabled, target, selector, nullptr)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite;
    if (!item->initWithNormalSprite(normal, selected, disabled, nullptr, nullptr, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector, Callback callback) {
    if (!normal) return false;
    initWithTarget(target, selector);
    // An empty callback is skipped; the callback overload of create passes a null target, so
    // activate reaches the callback.
    if (callback) setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the child held in a slot; a null image just empties it. The slot is passed by reference so
// that one method serves all three images.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (image == slot) return;
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    }
    if (slot) removeChild(slot, true);
    slot = image;
    // Must follow the slot's update, since it reads the slots to decide which child shows;
    // otherwise a new image could be drawn along with another.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_pNormalImage, image, kNormalTag);
    // Runs even when the image is unchanged, so setting the same image again picks up its new
    // size. A null image leaves the item's size as it was.
    if (image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(m_pSelectedImage, image, kSelectedTag); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(m_pDisabledImage, image, kDisabledTag); }

// Disabled outranks selected: an item that is both shows the disabled image, or the normal one if
// there is none, and not the selected one.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = m_pNormalImage;
    if (!m_bEnabled) {
        if (m_pDisabledImage) shown = m_pDisabledImage;
    } else if (m_bSelected && m_pSelectedImage) {
        shown = m_pSelectedImage;
    }
    for (Node* image : {m_pNormalImage, m_pSelectedImage, m_pDisabledImage})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    // The base call sets the flag that updateImagesVisibility reads, so it has to come first here
    // and in the two overrides below.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Reaches only the images present now; one set later keeps its own colour until the next call.
void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {m_pNormalImage, m_pSelectedImage, m_pDisabledImage})
        if (image) image->setColor(color);
}

}  // namespace eng
