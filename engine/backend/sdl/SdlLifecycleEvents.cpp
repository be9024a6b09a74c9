// Maps SDL window and application events to the application's lifecycle.
#include "engine/backend/sdl/SdlLifecycleEvents.h"

#include "engine/platform/Application.h"

namespace eng {

// Sorts SDL events into background, foreground and renderer-restart calls on the application, and
// tells the caller whether to stop there. SdlInput::handle returns at once on true, so an event
// matched here never reaches its own switch.
bool handleSdlLifecycleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND: Application::dispatchBackground(); return true;
        case SDL_APP_DIDENTERFOREGROUND: Application::dispatchForeground(); return true;
        case SDL_RENDER_DEVICE_RESET: Application::dispatchRendererRestart(); return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: Application::dispatchBackground(); return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: Application::dispatchForeground(); return true;
                // Size changes and focus loss come through here, and SdlInput::handle still acts
                // on them.
                default: return false;
            }
        default: return false;
    }
}

}  // namespace eng
