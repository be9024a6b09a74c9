// Hands back-key, menu-key and shortcut-key presses to every registered delegate, in order of registration.
#pragma once
#include <vector>

#include "engine/input/KeypadKey.h"

namespace eng {

class KeypadDelegate;

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;
    // Delegates removed during the dispatch are not called; ones added wait for the next.
    // Returns whether any delegate was called.
    bool dispatchKeypad(KeypadKey key);

private:
    struct Entry {
        KeypadDelegate* delegate;
        unsigned long serial;  // order of registration: a dispatch calls only the earlier ones
    };
    const Entry* find(const KeypadDelegate* delegate) const;

    std::vector<Entry> m_delegates;
    unsigned long m_uNextSerial = 0;
};

}  // namespace eng
