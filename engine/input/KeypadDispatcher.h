// Hands back-key and menu-key presses to every registered delegate, in order of registration.
#pragma once
#include <vector>

namespace eng {

class KeypadDelegate;

enum class KeypadKey { Back, Menu };

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;
    // Delegates removed during the dispatch are not called; ones added wait for the next.
    // Returns whether any delegate was called.
    bool dispatchKeypad(KeypadKey key);

private:
    std::vector<KeypadDelegate*> m_delegates;
};

}  // namespace eng
