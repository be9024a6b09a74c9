// The clipboard on the page: the text is kept for getText and offered to the browser's clipboard, which
// takes it only while the page has the user's attention (a refusal there changes nothing here).
#include <emscripten/emscripten.h>

#include "engine/platform/Clipboard.h"

EM_JS(void, eng_web_clipboard_write, (const char* text), {
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(UTF8ToString(text)).catch(function() {});
});

namespace eng {

namespace {
std::string s_text;
}  // namespace

bool Clipboard::setText(const std::string& text) {
    s_text = text;
    eng_web_clipboard_write(text.c_str());
    return true;
}

std::string Clipboard::getText() { return s_text; }

}  // namespace eng
