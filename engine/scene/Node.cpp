// The scene-graph node.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

namespace eng {

// Implements a tree in which a parent retains its children and a child points back without owning.
// Transform setters only mark a cached matrix stale, and it is rebuilt on the next read. Children
// are appended and sorted late, by z-order and then by arrival number, when they are drawn or
// listed. Timers and actions live in the director's scheduler and action manager, keyed by node;
// entering resumes them, exiting pauses them and cleanup removes them. Drawing walks down from the
// root, handing each child its parent's world transform and displayed opacity.
static uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

// Both pointers are taken once and not owned. The destructor may use them, so the two managers
// must outlive the nodes that used them.
Node::Node()
    : m_pScheduler(Director::getInstance()->getScheduler()),
      m_pActionManager(Director::getInstance()->getActionManager()) {}

Node* Node::create() {
    auto* n = new Node;
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

bool Node::init() { return true; }

Node::~Node() {
    // The flag is raised by the first timer, action or pause and is not lowered here, so plain
    // nodes skip both lookups.
    if (m_bUsedScheduler) {
        // Stopping an action could call into the already destroyed parts of a subclass.
        m_pActionManager->forgetTarget(this);
        m_pScheduler->unscheduleAllForTarget(this);
    }
    for (Node* child : m_children) {
        // A child retained elsewhere outlives this node, so its back pointer is cleared before the
        // release.
        child->m_pParent = nullptr;
        child->release();
    }
}

// ---- transform ----

void Node::setPosition(const Vec2& position) {
    m_obPosition = position;
    m_bTransformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_obAnchorPoint = anchor;
    // Both this setter and setContentSize recompute the product, so they may be called in either
    // order. Size 200 x 100 with anchor (0.5, 0.5) gives (100, 50).
    m_obAnchorPointInPoints = {m_obContentSize.width * anchor.x, m_obContentSize.height * anchor.y};
    m_bTransformDirty = true;
}

void Node::setContentSize(const Size& size) {
    m_obContentSize = size;
    m_obAnchorPointInPoints = {size.width * m_obAnchorPoint.x, size.height * m_obAnchorPoint.y};
    m_bTransformDirty = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_bIgnoreAnchorPointForPosition = ignore;
    m_bTransformDirty = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) {
    m_fScaleX = sx;
    m_bTransformDirty = true;
}

void Node::setScaleY(float sy) {
    m_fScaleY = sy;
    m_bTransformDirty = true;
}

void Node::setRotation(float degrees) {
    m_fRotation = degrees;
    m_bTransformDirty = true;
}

// Scales, then rotates, then translates. The result refers to the cache, so a later rebuild
// changes what the caller holds; copy it to keep it.
const AffineTransform& Node::nodeToParentTransform() const {
    if (!m_bTransformDirty) return m_tTransform;
    float x = m_obPosition.x, y = m_obPosition.y;
    // The shift uses the unscaled anchor, which keeps the pivot in place under scaling. At
    // position 0, width 100, anchor 0.5 and scale 2, x becomes 50 and then 50 - 100 = -50: the box
    // spans -50 to 150, still centred on 50.
    if (m_bIgnoreAnchorPointForPosition) {
        x += m_obAnchorPointInPoints.x;
        y += m_obAnchorPointInPoints.y;
    }
    // Clockwise degrees: a negative mathematical angle in y-up space.
    float c = 1, s = 0;
    // Without rotation the exact 1 and 0 are kept and the trigonometry is skipped. At 90 degrees c
    // is about 0 and s about -1, so a node's x axis points down in its parent.
    if (m_fRotation != 0) {
        float rad = -m_fRotation * 3.14159265358979f / 180.f;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    float ax = m_obAnchorPointInPoints.x * m_fScaleX, ay = m_obAnchorPointInPoints.y * m_fScaleY;
    // The anchor (in node space) lands on (x, y).
    x -= c * ax - s * ay;
    y -= s * ax + c * ay;
    m_tTransform = {c * m_fScaleX, s * m_fScaleX, -s * m_fScaleY, c * m_fScaleY, x, y};
    m_bTransformDirty = false;
    return m_tTransform;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The order matters: the node's own transform applies first, then each ancestor's up to the
    // root. The product is not cached, so the cost grows with depth.
    for (const Node* p = m_pParent; p; p = p->m_pParent) t = t.concat(p->nodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // With size 200 x 100 and a centred anchor, the bottom-left corner reads (-100, -50) instead
    // of (0, 0).
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}
Vec2 Node::convertToWindowSpace(const Vec2& nodePoint) const {
    return Director::getInstance()->convertToUI(convertToWorldSpace(nodePoint));
}
Vec2 Node::convertFromWindowSpace(const Vec2& windowPixel) const {
    return convertToNodeSpace(Director::getInstance()->convertToGL(windowPixel));
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

Rect Node::boundingBox() const {
    // Covers this node's content size only; children that stick out do not enlarge it.
    return nodeToParentTransform().apply(Rect{0, 0, m_obContentSize.width, m_obContentSize.height});
}

// Recurses to the root first, so every ancestor's displayed opacity is refreshed as well. The
// division rounds down: 200 under a parent shown at 100 gives 20000 / 255 = 78.
uint8_t Node::updateDisplayedOpacity() {
    unsigned parentOpacity = m_pParent ? m_pParent->updateDisplayedOpacity() : 255;
    m_cDisplayedOpacity = static_cast<uint8_t>(m_cOpacity * parentOpacity / 255);
    return m_cDisplayedOpacity;
}

// ---- children ----

void Node::addChild(Node* child) { addChild(child, child ? child->m_nZOrder : 0, child ? child->m_nTag : kNodeTagInvalid); }
// The null test only lets a null child reach the overload below, which logs it.
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_nTag : kNodeTagInvalid); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        logError("Node::addChild: null child");
        return;
    }
    // Refusals come before the retain, so a refused child is left unchanged.
    if (child->m_pParent) {
        logError("Node::addChild: the child already has a parent");
        return;
    }
    if (child == this) {
        logError("Node::addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->m_nTag = tag;
    insertChild(child, zOrder);
    // Set before onEnter, so the child's handlers can already reach their parent. Under a parent
    // that is not running, the child enters later, with the parent.
    child->m_pParent = this;
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->m_nZOrder = z;
    // Breaks ties between equal z values. The counter is shared by all nodes, but only the order
    // among siblings matters.
    child->m_uOrderOfArrival = nextOrderOfArrival();
    // Appending keeps the children sorted when z does not go down, the common case.
    if (!m_children.empty() && m_children.back()->m_nZOrder > z) m_bReorderDirty = true;
    m_children.push_back(child);
}

// The exit handlers and cleanup run while the child still has its parent and its place in the
// list. The release comes last because it may destroy the child.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->m_pParent = nullptr;
    // The child may have been moved by its own exit handlers; find it again.
    if (index >= m_children.size() || m_children[index] != child) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        // Whoever took the child out of the list also dropped this node's reference, so it must
        // not be released again.
        if (it == m_children.end()) return;
        index = static_cast<std::size_t>(it - m_children.begin());
    }
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A node that is not a direct child is ignored without a log entry.
    if (it == m_children.end()) return;
    detachChild(child, static_cast<std::size_t>(it - m_children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // Emptying the list first keeps the loop steady: a handler that removes its own node finds
    // nothing to remove, so no child is released twice, and children added meanwhile go into the
    // new list.
    children.swap(m_children);
    for (Node* child : children) {
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_pParent = nullptr;
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's reference may be the last one, in which case this node is gone when the call
    // returns. A caller that still needs it must retain it beforehand.
    if (m_pParent) m_pParent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_pParent != this) return;
    child->m_nZOrder = zOrder;
    child->m_uOrderOfArrival = nextOrderOfArrival();
    // Only marks the list; the child moves at the next sort.
    m_bReorderDirty = true;
}

void Node::setZOrder(int z) {
    if (m_pParent)
        m_pParent->reorderChild(this, z);
    else
        m_nZOrder = z;
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children in their present list order. When a tag is used twice, a pending
    // sort can change which child is found.
    for (Node* child : m_children)
        if (child->m_nTag == tag) return child;
    return nullptr;
}

// Gives out the live list, so adding or removing a child while iterating over it invalidates the
// iteration.
const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return m_children;
}

void Node::sortAllChildren() const {
    if (!m_bReorderDirty) return;
    // Insertion sort: children are nearly sorted and usually few.
    for (std::size_t i = 1; i < m_children.size(); ++i) {
        // Larger entries shift right until n fits: z values 0, 5, 3 become 0, 3, 5. Arrival
        // numbers must be compared too, because a reordered child keeps its old slot until now and
        // should end up behind its equals.
        Node* n = m_children[i];
        std::size_t j = i;
        while (j > 0 && (m_children[j - 1]->m_nZOrder > n->m_nZOrder ||
                         (m_children[j - 1]->m_nZOrder == n->m_nZOrder &&
                          m_children[j - 1]->m_uOrderOfArrival > n->m_uOrderOfArrival))) {
            m_children[j] = m_children[j - 1];
            --j;
        }
        m_children[j] = n;
    }
    m_bReorderDirty = false;
}

// ---- life ----

void Node::onEnter() {
    m_bRunning = true;
    resumeSchedulerAndActions();
    // Indexing: an onEnter may add children to this node.
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    // A node without timers or actions has nothing to pause; what it gets later waits anyway.
    if (m_bUsedScheduler) pauseSchedulerAndActions();
    // From here on, a timer or action given to this node, for instance by a child's exit handler,
    // starts paused.
    m_bRunning = false;
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExit();
}

void Node::cleanup() {
    // Both calls return at once for a node that never used the scheduler, but the walk continues,
    // since its children may have.
    stopAllActions();
    unscheduleAllSelectors();
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Without this flag the destructor would skip forgetTarget and the manager would keep a
    // pointer to a dead node.
    m_bUsedScheduler = true;
    // The scheduler holds the node's paused state, also while it has no action.
    m_pActionManager->addAction(action, this, !m_bRunning || m_pScheduler->isTargetPaused(this));
    return action;
}

void Node::stopAllActions() {
    if (m_bUsedScheduler) m_pActionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) { m_pActionManager->removeAction(action); }
void Node::stopActionByTag(int tag) { m_pActionManager->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return m_pActionManager->getActionByTag(tag, this); }
unsigned Node::numberOfRunningActions() const { return m_pActionManager->numberOfRunningActionsInTarget(this); }

// ---- timers ----

void Node::scheduleUpdateWithPriority(int priority) {
    m_bUsedScheduler = true;
    // The lambda makes a virtual call, so a subclass's update runs. It holds a bare this, which is
    // why the destructor must unschedule it. A node that is not running starts paused, and onEnter
    // resumes it.
    m_pScheduler->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !m_bRunning);
}

void Node::unscheduleUpdate() { m_pScheduler->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    m_bUsedScheduler = true;
    m_pScheduler->schedule(selector, this, interval, repeat, delay, !m_bRunning);
}

void Node::unschedule(SEL_SCHEDULE selector) { m_pScheduler->unschedule(selector, this); }

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    m_bUsedScheduler = true;
    // The key together with this node identifies the timer for unschedule and isScheduled.
    m_pScheduler->schedule(std::move(callback), this, key, interval, repeat, delay, !m_bRunning);
}

void Node::unschedule(const std::string& key) { m_pScheduler->unschedule(key, this); }
bool Node::isScheduled(SEL_SCHEDULE selector) const { return m_pScheduler->isScheduled(selector, this); }
bool Node::isScheduled(const std::string& key) const { return m_pScheduler->isScheduled(key, this); }

void Node::unscheduleAllSelectors() {
    if (m_bUsedScheduler) m_pScheduler->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    // Paused until resumed, even before the node has a timer or an action.
    m_bUsedScheduler = true;
    m_pScheduler->pauseTarget(this);
    m_pActionManager->pauseTarget(this);
}

// onEnter calls this as well, so a pause requested before the node starts running ends when it
// enters.
void Node::resumeSchedulerAndActions() {
    if (!m_bUsedScheduler) return;
    m_pScheduler->resumeTarget(this);
    m_pActionManager->resumeTarget(this);
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    // Returning this early leaves the displayed opacity of the hidden subtree at its last value;
    // updateDisplayedOpacity brings it up to date on demand.
    if (!m_bVisible) return;
    const AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    m_cDisplayedOpacity = static_cast<uint8_t>(unsigned(m_cOpacity) * parentOpacity / 255);
    sortAllChildren();
    std::size_t i = 0, n = m_children.size();
    // Relies on the sort above, because it stops at the first z that is not negative. With z
    // values -2, -1, 0, 3 the first two are drawn, then the node, then 0 and 3. The count n is
    // fixed beforehand, so the list must not shrink during a visit.
    for (; i < n && m_children[i]->m_nZOrder < 0; ++i) m_children[i]->visit(renderer, world, m_cDisplayedOpacity);
    draw(renderer, world);
    for (; i < n; ++i) m_children[i]->visit(renderer, world, m_cDisplayedOpacity);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace eng
