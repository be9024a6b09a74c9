// A menu whose items behave as one radio group: after every touch only the current choice is highlighted.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/ui/Menu.h"

class RadioMenu : public eng::Menu {
public:
    // create(item, ..., nullptr); deferred-release, or null.
    template <class... Rest>
    static RadioMenu* create(eng::MenuItem* first, Rest... rest) {
        std::vector<eng::MenuItem*> items;
        bool stopped = false;
        Gather(items, stopped, first, rest...);
        return createWithArray(items);
    }
    static RadioMenu* createWithItems(eng::MenuItem* first, const std::vector<eng::MenuItem*>& rest);
    static RadioMenu* createWithArray(const std::vector<eng::MenuItem*>& items);

    // Records the current choice; neither highlights nor activates it (the creator highlights it).
    void setSelectedItem_(eng::MenuItem* item) { m_pCurrentItem = item; }
    eng::MenuItem* getSelectedItem_() const { return m_pCurrentItem; }

    bool ccTouchBegan(eng::Touch* touch) override;
    void ccTouchMoved(eng::Touch* touch) override;
    void ccTouchEnded(eng::Touch* touch) override;
    void ccTouchCancelled(eng::Touch* touch) override;
    // A removed choice is no longer the choice; a removed pressed item drops the press, as a cancel.
    void removeChild(eng::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Leaving the scene mid-press drops the press, as a cancel: the choice shows again.
    void onExit() override;

protected:
    RadioMenu() = default;

private:
    void EndPress();
    void DropPress();

    static void Gather(std::vector<eng::MenuItem*>&, bool&) {}
    template <class First, class... Rest>
    static void Gather(std::vector<eng::MenuItem*>& out, bool& stopped, First first, Rest... rest) {
        if constexpr (std::is_same_v<First, std::nullptr_t>) {
            stopped = true;
        } else {
            if (!stopped && first) out.push_back(first);
            else stopped = true;
        }
        Gather(out, stopped, rest...);
    }

    eng::MenuItem* m_pCurrentItem = nullptr;  // one of the menu's children, which the menu retains
};
