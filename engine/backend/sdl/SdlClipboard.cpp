// The clipboard through SDL's video subsystem; without it (headless runs) a clipboard of the process's own.
#include <SDL.h>

#include <mutex>

#include "engine/platform/Clipboard.h"

namespace eng {

namespace {
std::mutex s_mutex;
std::string s_headlessText;
}  // namespace

bool Clipboard::setText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_headlessText = text;
        return true;
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string Clipboard::getText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_headlessText;
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return {};
    std::string out(text);
    SDL_free(text);
    return out;
}

}  // namespace eng
