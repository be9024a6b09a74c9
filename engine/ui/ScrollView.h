// A clipped view onto a larger container that the player drags to scroll.
#pragma once
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"

namespace eng {

enum class ScrollViewDirection { Horizontal, Vertical, Both };

// Offered touches just before menus and never swallowing, so a menu inside the view still
// sees every touch; once a touch drags past the threshold the view scrolls and cancels the
// press of the menus inside it, so a drag never activates a button. Content clipped away
// cannot be pressed either: a touch that begins outside the view over the content is
// followed too, and its presses on inner menus are cancelled before they end.
inline constexpr int kScrollViewHandlerPriority = kMenuHandlerPriority - 1;

// The node's own content size is the view size; setContentSize/getContentSize are the
// container's (the scrollable content's) size. The content offset is the container's
// position inside the view: (0, 0) shows the content's bottom-left at the view's
// bottom-left, (0, viewHeight - contentHeight) shows its top at the view's top.
class ScrollView : public Layer {
public:
    // A container of nullptr makes an empty one; returned in the deferred-release state.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_obContentSize; }
    // Size of the scrollable content (points).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    Node* getContainer() const { return m_pContainer; }
    void setContainer(Node* container);

    // Moves the content at once or, animated, over a short slide. The offset is taken as
    // given; only dragging keeps it within the content.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    // The offsets a drag can reach.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setDirection(ScrollViewDirection direction) { m_eDirection = direction; }
    ScrollViewDirection getDirection() const { return m_eDirection; }
    bool isDragging() const { return m_bDragging; }
    // Points a touch must travel before it counts as a drag.
    static constexpr float kDragThreshold = 6;

    // Children go into the container, so they scroll.
    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;
    void onExit() override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld = AffineTransform::IDENTITY,
               uint8_t parentOpacity = 255) override;

protected:
    ScrollView() = default;
    // The view's rectangle in world points.
    Rect viewRectInWorld() const;
    Vec2 clampOffset(const Vec2& offset) const;
    void cancelInnerMenus(Touch* touch, Node* node);

    Node* m_pContainer = nullptr;
    ScrollViewDirection m_eDirection = ScrollViewDirection::Vertical;
    Touch* m_pTouch = nullptr;
    Touch* m_pHiddenTouch = nullptr;  // began outside the view, over clipped content
    bool m_bDragging = false;
};

}  // namespace eng
