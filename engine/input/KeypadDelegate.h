// The interface of whoever handles the back key (and the menu key).
#pragma once

namespace eng {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace eng
