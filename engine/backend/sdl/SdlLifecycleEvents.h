// Turns the SDL window and application events that mean "out of sight" or "back" into lifecycle events.
#pragma once

#include <SDL.h>

namespace eng {

// Minimised or hidden windows (and the system's will-enter-background) deliver the background
// event; restored or shown windows deliver the foreground one; a reset render device posts the
// renderer-restart notification. True when the event was one of these.
bool handleSdlLifecycleEvent(const SDL_Event& event);

}  // namespace eng
