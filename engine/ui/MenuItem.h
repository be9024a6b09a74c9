// Menu items: a touchable node with a call-back, and the one drawn from three image nodes.
#pragma once
#include <functional>

#include "engine/base/Selectors.h"
#include "engine/scene/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    // Returned in the deferred-release state; the target is not retained.
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    static MenuItem* create(Callback callback);
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);
    bool initWithCallback(Callback callback);

    // Calls the handler with this item, when enabled.
    virtual void activate();
    // Shown as pressed / released.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_bSelected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_bEnabled; }
    // The item's box in its parent's space (ignores rotation and scale).
    Rect rect() const;

    void setTarget(Ref* target, SEL_MenuHandler selector);
    void setCallback(Callback callback);

protected:
    MenuItem() = default;

    bool m_bSelected = false;
    bool m_bEnabled = true;
    Ref* m_pListener = nullptr;
    SEL_MenuHandler m_pfnSelector = nullptr;
    Callback m_callback;
};

// Shows the normal image, the selected one while pressed and the disabled one while
// disabled (each falling back to the normal image when absent). The images become the
// item's children at its bottom-left; the item takes the normal image's size.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector,
                              Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_pNormalImage; }
    Node* getSelectedImage() const { return m_pSelectedImage; }
    Node* getDisabledImage() const { return m_pDisabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Tints every image.
    void setColor(const Color3B& color) override;

protected:
    MenuItemSprite() = default;
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();

    Node* m_pNormalImage = nullptr;
    Node* m_pSelectedImage = nullptr;
    Node* m_pDisabledImage = nullptr;
};

}  // namespace eng
