// The system clipboard: text in and out. Main thread only.
#pragma once

#include <string>

namespace eng {

class Clipboard {
public:
    // Puts the UTF-8 text on the clipboard; false when there is no clipboard (no window system).
    static bool setText(const std::string& text);
    // The clipboard's text; empty when there is none.
    static std::string getText();
};

}  // namespace eng
