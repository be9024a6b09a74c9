// Back-key and menu-key dispatch.
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/input/KeypadDelegate.h"

namespace eng {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate && !isRegistered(delegate)) m_delegates.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

bool KeypadDispatcher::dispatchKeypad(KeypadKey key) {
    const std::vector<KeypadDelegate*> snapshot = m_delegates;
    bool any = false;
    for (KeypadDelegate* d : snapshot) {
        if (!isRegistered(d)) continue;
        any = true;
        if (key == KeypadKey::Back)
            d->keyBackClicked();
        else
            d->keyMenuClicked();
    }
    return any;
}

}  // namespace eng
