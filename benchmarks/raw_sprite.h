// The raw SDL side of the comparisons: the field's sprite as one blended texture in a format of the caller's choice.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/examples/SpriteField.h"

namespace bench {

// The sprite converted into format, blending on; null with SDL's error when the renderer refuses it.
inline SDL_Texture* makeRawSpriteTexture(SDL_Renderer* r, Uint32 format) {
    constexpr int size = eng::demo::kSpriteSize;
    const std::vector<uint8_t> rgba = eng::demo::spritePixels();
    std::vector<uint8_t> pixels(rgba.size());
    SDL_ConvertPixels(size, size, SDL_PIXELFORMAT_RGBA32, rgba.data(), size * 4, format, pixels.data(), size * 4);
    SDL_Texture* tex = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, pixels.data(), size * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

}  // namespace bench
