// A full-screen node that can take touches (its own targeted handler), accelerometer samples and the keypad's keys.
#pragma once
#include "engine/input/Acceleration.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node, public TouchDelegate, public AccelerometerDelegate, public KeypadDelegate {
public:
    // Returned in the deferred-release state.
    static Layer* create();
    bool init() override;
    ~Layer() override;

    // Each switch registers the layer with its dispatcher while the layer is running.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    // The targeted handler's priority (lower values are offered touches first; default 0)
    // and swallow flag (default false); they apply at the next registration.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_nTouchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return m_bAccelerometerEnabled; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_bKeypadEnabled; }

    // Registers the targeted handler; override to register with another priority or flag.
    virtual void registerWithTouchDispatcher();

    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;
    void didAccelerate(const Acceleration& acceleration) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
    void keyShortcut(KeypadKey key) override;

    void onEnter() override;
    void onExit() override;

protected:
    Layer() = default;

    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;
    bool m_bSwallowsTouches = false;
    int m_nTouchPriority = 0;
};

}  // namespace eng
