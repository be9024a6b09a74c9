// The interface of a targeted touch handler.
#pragma once

namespace eng {

class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    // Returns true to claim the touch: the handler then receives its moves and its end or
    // cancel.
    virtual bool ccTouchBegan(Touch* touch) = 0;
    virtual void ccTouchMoved(Touch*) {}
    virtual void ccTouchEnded(Touch*) {}
    virtual void ccTouchCancelled(Touch*) {}
};

}  // namespace eng
