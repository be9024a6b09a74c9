// The system clipboard: text in and out. Main thread only.
#pragma once

#include <string>

namespace eng {

class Clipboard {
public:
    // Puts the UTF-8 text on the clipboard; false when the window system refuses it. Without a window
    // system (headless runs) the text stays in a clipboard of the process's own.
    static bool setText(const std::string& text);
    // The clipboard's text; empty when there is none.
    static std::string getText();
};

}  // namespace eng
