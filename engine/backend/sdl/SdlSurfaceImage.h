// Copies an SDL surface of any pixel format into an engine Image (8-bit RGBA rows).
#pragma once

#include <SDL.h>

#include "engine/render/Image.h"

namespace eng {

// Converts the surface to RGBA32 and copies its rows into out; the surface stays the caller's.
// False (out untouched, SDL_GetError() says why) when the conversion fails.
bool copySurfaceToImage(SDL_Surface* surface, Image& out);

}  // namespace eng
