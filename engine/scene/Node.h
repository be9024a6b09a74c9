// The scene-graph node: transform, z-ordered children, enter/exit, actions and timers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class Action;
class ActionManager;
class Renderer;
class Touch;

inline constexpr int kNodeTagInvalid = -1;

class Node : public Ref {
public:
    // Returned in the deferred-release state.
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- transform (points, degrees clockwise) ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return m_obPosition; }
    void setPositionX(float x) { setPosition(Vec2{x, m_obPosition.y}); }
    void setPositionY(float y) { setPosition(Vec2{m_obPosition.x, y}); }
    float getPositionX() const { return m_obPosition.x; }
    float getPositionY() const { return m_obPosition.y; }
    // Fraction of the content size (0,0 bottom-left .. 1,1 top-right) that sits at the position.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_obAnchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_obContentSize; }
    // When set (scenes and layers), the position places the bottom-left corner; scale and
    // rotation still pivot about the anchor.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    // The x scale (meaningful when x and y scales are equal).
    float getScale() const { return m_fScaleX; }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return m_fRotation; }

    // ---- order, identity, look ----
    // Drawing order among siblings: lower first; equal values keep the order of addition.
    void setZOrder(int z);
    int getZOrder() const { return m_nZOrder; }
    void setTag(int tag) { m_nTag = tag; }
    int getTag() const { return m_nTag; }
    virtual void setVisible(bool visible) { m_bVisible = visible; }
    bool isVisible() const { return m_bVisible; }
    virtual void setColor(const Color3B& color) { m_tColor = color; }
    const Color3B& getColor() const { return m_tColor; }
    virtual void setOpacity(uint8_t opacity) { m_cOpacity = opacity; }
    uint8_t getOpacity() const { return m_cOpacity; }
    // Opacity as drawn: own opacity × the parent's displayed opacity / 255, as of the last
    // visit (or of the last call to updateDisplayedOpacity).
    uint8_t getDisplayedOpacity() const { return m_cDisplayedOpacity; }
    // Recomputes the displayed opacity from the ancestors now.
    uint8_t updateDisplayedOpacity();
    void setUserData(void* data) { m_pUserData = data; }
    void* getUserData() const { return m_pUserData; }
    // The name a screen gives one of its controls so scripts can press it; empty = unnamed.
    void setControlName(const std::string& name) { m_controlName = name; }
    const std::string& getControlName() const { return m_controlName; }

    // ---- children ----
    // The child is retained; a child that already has a parent is refused (logged).
    // Joining a running parent runs the child's onEnter.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // Detaches and releases the child; with cleanup its actions and timers (and those of
    // its subtree) are stopped too.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Changes a child's z-order; it then counts as the latest added among equals.
    virtual void reorderChild(Node* child, int zOrder);
    // The first child with the tag, or nullptr.
    Node* getChildByTag(int tag) const;
    // Children in drawing order.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_pParent; }

    // ---- life in the running scene ----
    // Called when the node joins the running scene (or its scene starts running): resumes
    // its timers and actions, then enters the children. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Called when it leaves: pauses its timers and actions and exits the children.
    virtual void onExit();
    bool isRunning() const { return m_bRunning; }
    // Stops the node's actions and timers and those of its whole subtree.
    virtual void cleanup();

    // ---- coordinates ----
    // Node space has its origin at the bottom-left of the content box.
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().invert(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().invert(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // Node point to window pixels (origin top-left) and back, through the design resolution.
    Vec2 convertToWindowSpace(const Vec2& nodePoint) const;
    Vec2 convertFromWindowSpace(const Vec2& windowPixel) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content box in the parent's space (axis-aligned bounds when rotated).
    Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }

    // ---- actions ----
    // Runs the action on this node (retained until done or stopped); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // ---- timers ----
    // update(dt) every frame from now on (paused while the node is not running).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // The selector must be a member of this node's class (see Scheduler::schedule for timing).
    void schedule(SEL_SCHEDULE selector) { schedule(selector, 0.f); }
    void schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kRepeatForever, 0.f); }
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.f, 0, delay); }
    void unschedule(SEL_SCHEDULE selector);
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
        schedule(std::move(callback), key, 0.f, 0, delay);
    }
    void unschedule(const std::string& key);
    bool isScheduled(SEL_SCHEDULE selector) const;
    bool isScheduled(const std::string& key) const;
    // Every timer and the update of this node (not of its children).
    void unscheduleAllSelectors();
    // Timers and actions, including ones scheduled or run meanwhile, stand still until resumed.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    Scheduler* getScheduler() const { return m_pScheduler; }
    ActionManager* getActionManager() const { return m_pActionManager; }

    // ---- drawing ----
    // Draws the subtree: children with negative z, then the node, then the rest; an invisible
    // node hides its subtree. Allocates nothing.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld = AffineTransform::IDENTITY,
                       uint8_t parentOpacity = 255);
    // Draws the node itself (nothing for a plain node).
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    // Puts the children in drawing order if they are not.
    void sortAllChildren() const;

protected:
    Node();
    void setParent(Node* parent) { m_pParent = parent; }
    // Marks the cached transform stale (subclasses that move in their own way).
    void setTransformDirty() { m_bTransformDirty = true; }
    void insertChild(Node* child, int z);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    Vec2 m_obPosition;
    Vec2 m_obAnchorPoint;
    Vec2 m_obAnchorPointInPoints;
    Size m_obContentSize;
    float m_fScaleX = 1, m_fScaleY = 1;
    float m_fRotation = 0;
    int m_nZOrder = 0;
    int m_nTag = kNodeTagInvalid;
    bool m_bVisible = true;
    bool m_bRunning = false;
    bool m_bIgnoreAnchorPointForPosition = false;
    uint8_t m_cOpacity = 255;
    uint8_t m_cDisplayedOpacity = 255;
    Color3B m_tColor;
    void* m_pUserData = nullptr;
    std::string m_controlName;
    Node* m_pParent = nullptr;
    Scheduler* m_pScheduler;
    ActionManager* m_pActionManager;

private:
    friend class Director;
    mutable std::vector<Node*> m_children;
    mutable bool m_bReorderDirty = false;
    mutable bool m_bTransformDirty = true;
    mutable AffineTransform m_tTransform;
    uint64_t m_uOrderOfArrival = 0;
    bool m_bUsedScheduler = false;
};

}  // namespace eng
