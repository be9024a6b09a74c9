// A clipped view onto a larger container that the player drags to scroll.
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/action/TransformActions.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
// Scrolls by moving a container node inside a fixed, clipped view. A touch that begins in the view
// is held in m_pTouch and becomes a drag past the threshold, which cancels presses in the menus
// inside and then moves the container within clampOffset's limits. A touch that begins outside,
// over clipped content, is held in m_pHiddenTouch and serves only to cancel such presses. Offsets
// set by code go to the container unclamped, at once or as a tagged MoveTo. The container must be
// set before offsets or children can reach it.
constexpr int kOffsetActionTag = 0x5C011;
constexpr float kAnimatedDuration = 0.15f;
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView;
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) {
        container = Node::create();
        if (!container) return false;
    }
    // The container comes after Layer::init, so a content size set through the override during
    // that call is ignored.
    setContainer(container);
    setViewSize(viewSize);
    setTouchPriority(kScrollViewHandlerPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

// Calls Node's version by name because the override below sends the size to the container instead.
void ScrollView::setViewSize(const Size& size) { Node::setContentSize(size); }

void ScrollView::setContentSize(const Size& size) {
    if (m_pContainer) m_pContainer->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return m_pContainer ? m_pContainer->getContentSize() : Size::ZERO;
}

void ScrollView::setContainer(Node* container) {
    // Setting the current container again is a no-op, so it is neither removed nor scrolled back
    // to zero.
    if (!container || container == m_pContainer) return;
    if (m_pContainer) Layer::removeChild(m_pContainer, true);
    // Set before the node is added, so that addChild recognises it as the container and does not
    // try to put it inside itself.
    m_pContainer = container;
    container->ignoreAnchorPointForPosition(false);
    // With a zero anchor the container's position is its bottom-left corner, which lets that
    // position serve as the content offset.
    container->setAnchorPoint(Vec2::ZERO);
    container->setPosition(Vec2::ZERO);
    Layer::addChild(container);
}

void ScrollView::addChild(Node* child) { addChild(child, child ? child->getZOrder() : 0); }
void ScrollView::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->getTag() : kNodeTagInvalid); }
// The container itself, or a child added while there is none, becomes a direct child of the view;
// other children go into the container.
void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (child == m_pContainer || !m_pContainer)
        Layer::addChild(child, zOrder, tag);
    else
        m_pContainer->addChild(child, zOrder, tag);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (!m_pContainer) return;
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedDuration);
        return;
    }
    // A slide still running would overwrite the new position on its next step.
    m_pContainer->stopActionByTag(kOffsetActionTag);
    m_pContainer->setPosition(offset);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    if (!m_pContainer) return;
    // Stopping the previous slide first keeps two from pulling the container to different places.
    m_pContainer->stopActionByTag(kOffsetActionTag);
    if (seconds <= 0) {
        m_pContainer->setPosition(offset);
        return;
    }
    Action* slide = MoveTo::create(seconds, offset);
    slide->setTag(kOffsetActionTag);
    m_pContainer->runAction(slide);
}

Vec2 ScrollView::getContentOffset() const { return m_pContainer ? m_pContainer->getPosition() : Vec2::ZERO; }

// Sizes count the container's scale. A view 300 high over content 800 high gives a lowest y of
// -500, which shows the content's top; content 200 high gives 100.
Vec2 ScrollView::minContainerOffset() const {
    const Size& view = getViewSize();
    const Size& content = getContentSize();
    const float sx = m_pContainer ? m_pContainer->getScaleX() : 1;
    const float sy = m_pContainer ? m_pContainer->getScaleY() : 1;
    // Content smaller than the view stays at the view's top-left.
    return {std::min(0.f, view.width - content.width * sx), view.height - content.height * sy};
}

// Taking the larger of zero and the minimum keeps the range in order, as std::clamp requires. For
// content 200 high in a view of 300 both ends are 100, so a drag cannot move it vertically.
Vec2 ScrollView::maxContainerOffset() const {
    const Vec2 lo = minContainerOffset();
    return {std::max(0.f, lo.x), std::max(0.f, lo.y)};
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

Rect ScrollView::viewRectInWorld() const {
    const Size& view = getViewSize();
    return nodeToWorldTransform().apply(Rect(0, 0, view.width, view.height));
}

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_nTouchPriority, false);
}

bool ScrollView::ccTouchBegan(Touch* touch) {
    if (!m_bRunning || !m_pContainer) return false;
    // Starts at the view itself, so one hidden node anywhere up the chain refuses the touch.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const Vec2 at = touch->getLocation();
    if (!viewRectInWorld().containsPoint(at)) {
        const Size& content = getContentSize();
        const Rect contentInWorld =
            m_pContainer->nodeToWorldTransform().apply(Rect(0, 0, content.width, content.height));
        // One hidden touch is followed at a time, and a touch off the content as well is of no
        // interest.
        if (m_pHiddenTouch || !contentInWorld.containsPoint(at)) return false;
        m_pHiddenTouch = touch;
        return true;
    }
    // A second finger is refused while the first is held, so two touches cannot both move the
    // content.
    if (m_pTouch) return false;
    m_pTouch = touch;
    m_bDragging = false;
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch) {
    if (touch == m_pHiddenTouch) {
        // Handlers see each phase in priority order, so this runs before the inner menus'.
        retain();
        cancelInnerMenus(touch, m_pContainer);
        release();
        return;
    }
    if (touch != m_pTouch || !m_pContainer) return;
    const Vec2 travelled = touch->getLocation() - touch->getStartLocation();
    if (!m_bDragging) {
        // Only travel along the scroll direction counts: in a vertical view a movement of (20, 4)
        // measures 4 and is not yet a drag, while (0, 6) starts one.
        const float along = m_eDirection == ScrollViewDirection::Vertical     ? std::abs(travelled.y)
                            : m_eDirection == ScrollViewDirection::Horizontal ? std::abs(travelled.x)
                                                                               : travelled.length();
        if (along < kDragThreshold) return;
        m_bDragging = true;
        // The finger takes over from a slide in progress, which would otherwise go on moving the
        // container.
        m_pContainer->stopActionByTag(kOffsetActionTag);
        retain();  // a menu's cancel handler may not tear the view down under us
        cancelInnerMenus(touch, m_pContainer);
        release();
    }
    // Screen movement to the view's own space (the view may be scaled).
    const AffineTransform toNode = worldToNodeTransform();
    // Only this event's movement is applied, so the distance covered before the threshold is not
    // made up. It is a vector, so the view's position plays no part.
    Vec2 delta = toNode.applyVector(touch->getDelta());
    if (m_eDirection == ScrollViewDirection::Vertical) delta.x = 0;
    if (m_eDirection == ScrollViewDirection::Horizontal) delta.y = 0;
    // Clamping the position at each step means a drag stops at the edge instead of running past
    // it.
    m_pContainer->setPosition(clampOffset(m_pContainer->getPosition() + delta));
}

void ScrollView::ccTouchEnded(Touch* touch) {
    if (touch == m_pHiddenTouch) {
        m_pHiddenTouch = nullptr;
        retain();
        // Covers a touch that ended without a move. This view hears the end before the inner
        // menus, which are then back in Waiting and do not activate.
        if (m_pContainer) cancelInnerMenus(touch, m_pContainer);
        release();
        return;
    }
    if (touch != m_pTouch) return;
    m_pTouch = nullptr;
    // The content stays where the last move left it; no slide is started on release.
    m_bDragging = false;
}

void ScrollView::ccTouchCancelled(Touch* touch) {
    if (touch == m_pHiddenTouch) m_pHiddenTouch = nullptr;
    if (touch != m_pTouch) return;
    m_pTouch = nullptr;
    m_bDragging = false;
}

void ScrollView::onExit() {
    // The touches are not owned. A stale m_pTouch would also make ccTouchBegan refuse new touches
    // in the view after it is entered again.
    m_pHiddenTouch = nullptr;
    m_pTouch = nullptr;
    m_bDragging = false;
    Layer::onExit();
}

// Walks the whole subtree, so menus nested at any depth are found; a menu that is not tracking
// ignores the call.
void ScrollView::cancelInnerMenus(Touch* touch, Node* node) {
    for (Node* child : node->getChildren()) {
        if (auto* menu = dynamic_cast<Menu*>(child)) menu->ccTouchCancelled(touch);
        cancelInnerMenus(touch, child);
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    // Returns before the clip is pushed, keeping each pushClip matched by a popClip.
    if (!m_bVisible) return;
    const Size& view = getViewSize();
    const AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    renderer.pushClip(world.apply(Rect(0, 0, view.width, view.height)));
    // Gets the parent's transform, not the combined one, which is needed here only to place the
    // clip in world space.
    Layer::visit(renderer, parentToWorld, parentOpacity);
    renderer.popClip();
}

}  // namespace eng
