// The layer and its registration with the input dispatchers.
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace eng {

// Keeps three input switches (touch, accelerometer, keypad) in step with the director's
// dispatchers. Each switch is a plain flag that may be set at any time; its setter stores the flag
// first and goes to the dispatcher only while m_bRunning is set. onEnter registers what is
// switched on, onExit removes it again, and the destructor removes the layer from all three
// dispatchers whatever the flags say. The input handlers are empty defaults for subclasses to
// override.
Layer* Layer::create() {
    auto* l = new Layer;
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The size fixes the pivot: a 960 x 640 window puts it at (480, 320), while position (0, 0)
    // still lines the bottom-left corner up with the parent's origin.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    // Normally done by onExit; a layer destroyed while running must not stay registered.
    Director* d = Director::getInstance();
    d->getTouchDispatcher()->removeDelegate(this);
    d->getAccelerometer()->removeDelegate(this);
    d->getKeypadDispatcher()->removeDelegate(this);
}

// Priority and swallow flag are read at this moment, so later changes must be passed on by their
// setters. Being virtual, an override is used by onEnter and by the setters alike.
void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_nTouchPriority, m_bSwallowsTouches);
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    // While not running, storing the flag is enough: onEnter reads it and registers then.
    if (!m_bRunning) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::setTouchPriority(int priority) {
    if (m_nTouchPriority == priority) return;
    m_nTouchPriority = priority;
    if (m_bTouchEnabled && m_bRunning) Director::getInstance()->getTouchDispatcher()->setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_bSwallowsTouches == swallows) return;
    m_bSwallowsTouches = swallows;
    if (m_bTouchEnabled && m_bRunning) {
        TouchDispatcher* td = Director::getInstance()->getTouchDispatcher();
        // The swallow flag is handed over only at registration, so the layer is taken out and
        // registered anew.
        td->removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (m_bAccelerometerEnabled == enabled) return;
    m_bAccelerometerEnabled = enabled;
    if (!m_bRunning) return;
    if (enabled)
        Director::getInstance()->getAccelerometer()->addDelegate(this);
    else
        Director::getInstance()->getAccelerometer()->removeDelegate(this);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_bKeypadEnabled == enabled) return;
    m_bKeypadEnabled = enabled;
    if (!m_bRunning) return;
    if (enabled)
        Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    else
        Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
}

bool Layer::ccTouchBegan(Touch*) { return false; }
void Layer::ccTouchMoved(Touch*) {}
void Layer::ccTouchEnded(Touch*) {}
void Layer::ccTouchCancelled(Touch*) {}
void Layer::didAccelerate(const Acceleration&) {}
void Layer::keyBackClicked() {}
void Layer::keyMenuClicked() {}
void Layer::keyShortcut(KeypadKey) {}

void Layer::onEnter() {
    Director* d = Director::getInstance();
    // m_bRunning is still false here. A subclass that calls setTouchEnabled(true) before
    // Layer::onEnter only stores the flag, and this line registers it; called afterwards, the
    // setter registers at once. Either way it happens once.
    if (m_bTouchEnabled) registerWithTouchDispatcher();
    if (m_bAccelerometerEnabled) d->getAccelerometer()->addDelegate(this);
    if (m_bKeypadEnabled) d->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    Director* d = Director::getInstance();
    // The flags stay set, so entering again restores the same registrations.
    if (m_bTouchEnabled) d->getTouchDispatcher()->removeDelegate(this);
    if (m_bAccelerometerEnabled) d->getAccelerometer()->removeDelegate(this);
    if (m_bKeypadEnabled) d->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

}  // namespace eng
