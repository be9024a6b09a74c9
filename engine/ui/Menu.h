// A layer of menu items that tracks one touch at a time and activates the item released on.
#pragma once
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace eng {

inline constexpr int kMenuHandlerPriority = -128;

enum class MenuState { Waiting, TrackingTouch };

// Registered at priority -128, swallowing. The item under the finger shows as selected
// while pressed; moving onto another item moves the highlight; releasing over the selected
// item activates it; releasing elsewhere, or a cancel, activates nothing. Items keep the
// order they were added in as their z-order (0, 1, 2 ...). By default the menu sits at the
// centre of the screen, so an item at (0, 0) shows there.
class Menu : public Layer {
public:
    // create(item, ..., nullptr); returned in the deferred-release state.
    template <class... Rest>
    static Menu* create(MenuItem* first, Rest... rest) {
        std::vector<MenuItem*> items;
        bool stopped = false;
        gather(items, stopped, first, rest...);
        return createWithArray(items);
    }
    static Menu* create() { return createWithArray({}); }
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items);

    // Only menu items may be added (others are refused, logged). Without a z-order, an
    // item's z-order is its index of addition.
    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    // Lays the items out in a centred column or row with the given gap (points).
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    Menu() = default;
    // The first visible, enabled item whose box holds the touch, or nullptr.
    virtual MenuItem* itemForTouch(Touch* touch);

    MenuState m_eState = MenuState::Waiting;
    MenuItem* m_pSelectedItem = nullptr;
    bool m_bEnabled = true;
    int m_nNextItemOrder = 0;

private:
    static void gather(std::vector<MenuItem*>&, bool&) {}
    template <class First, class... Rest>
    static void gather(std::vector<MenuItem*>& out, bool& stopped, First first, Rest... rest) {
        if constexpr (std::is_same_v<First, std::nullptr_t>) {
            stopped = true;
        } else {
            if (!stopped && first) out.push_back(first);
            else stopped = true;
        }
        gather(out, stopped, rest...);
    }
};

}  // namespace eng
