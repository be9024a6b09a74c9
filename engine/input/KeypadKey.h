// The keys a keypad delegate hears: the platform's back and menu keys, and the desktop's shortcut keys.
#pragma once

namespace eng {

enum class KeypadKey { Back, Menu, Space, Enter };

}  // namespace eng
