// The interface of whoever handles the back key, the menu key and the shortcut keys.
#pragma once
#include "engine/input/KeypadKey.h"

namespace eng {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    // Space or Enter: desktop shortcuts for a screen's controls (never Back or Menu).
    virtual void keyShortcut(KeypadKey /*key*/) {}
};

}  // namespace eng
