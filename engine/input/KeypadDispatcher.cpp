// Back-key, menu-key and shortcut-key dispatch.
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/input/KeypadDelegate.h"

namespace eng {

// Keeps the registered delegates in a list and calls them for each key press. Every registration
// gets a fresh serial, by which dispatchKeypad tells whether an entry of its copied list still
// stands. A null or already registered delegate is ignored. Delegates are held as plain pointers,
// so one must be removed before it is destroyed.
void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate && !isRegistered(delegate)) m_delegates.push_back({delegate, ++m_uNextSerial});
}

// May be called from inside a key handler, since the dispatch walks a copy; an unknown delegate
// changes nothing.
void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    m_delegates.erase(std::remove_if(m_delegates.begin(), m_delegates.end(),
                                     [delegate](const Entry& e) { return e.delegate == delegate; }),
                      m_delegates.end());
}

const KeypadDispatcher::Entry* KeypadDispatcher::find(const KeypadDelegate* delegate) const {
    for (const Entry& e : m_delegates)
        if (e.delegate == delegate) return &e;
    return nullptr;
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const { return find(delegate) != nullptr; }

bool KeypadDispatcher::dispatchKeypad(KeypadKey key) {
    // By serial, not by address: a delegate removed and one registered meanwhile (perhaps at
    // the same address) are both left out.
    const std::vector<Entry> snapshot = m_delegates;
    bool any = false;
    for (const Entry& entry : snapshot) {
        const Entry* now = find(entry.delegate);
        if (!now || now->serial != entry.serial) continue;
        // Tells only that a delegate was called, not that it acted on the key: the handlers return
        // nothing.
        any = true;
        switch (key) {
        case KeypadKey::Back: entry.delegate->keyBackClicked(); break;
        case KeypadKey::Menu: entry.delegate->keyMenuClicked(); break;
        case KeypadKey::Space:
        case KeypadKey::Enter: entry.delegate->keyShortcut(key); break;
        }
    }
    return any;
}

}  // namespace eng
