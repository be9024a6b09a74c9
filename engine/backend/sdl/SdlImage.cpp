// PNG reading and writing through SDL2_image for engine/render/Image.h.
#include <SDL.h>
#include <SDL_image.h>

#include <climits>

#include "engine/backend/sdl/SdlSurfaceImage.h"
#include "engine/render/Image.h"

namespace eng {

// Converts between encoded image bytes, SDL surfaces and the engine's tightly packed RGBA pixels.
// Decoding loads a surface and hands it to copySurfaceToImage, while saving wraps the image's own
// pixels in a surface for the PNG writer. Each function frees the surfaces it makes.
bool decodeImage(const std::vector<unsigned char>& bytes, Image& out, std::string& error) {
    // Cleared first, so a failed decode leaves an empty image.
    out = Image{};
    // SDL takes the size as an int, so larger data is refused before the cast.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        error = "no image data";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes SDL_image close the stream, on failure too.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    const bool ok = copySurfaceToImage(loaded, out);
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(loaded);
    return ok;
}

// The caller keeps its surface. The output is touched only once the conversion has succeeded.
bool copySurfaceToImage(SDL_Surface* surface, Image& out) {
    // RGBA32 is R, G, B, A in memory order whatever the byte order of the machine.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        // Surface rows may be padded, so each starts at a multiple of pitch, while the output
        // packs width * 4 bytes per row.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        std::copy(row, row + size_t(out.width) * 4, out.rgba.begin() + size_t(y) * out.width * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool savePng(const Image& image, const std::string& path, std::string& error) {
    // SDL will read the pixels in place, so the buffer must cover the full size: 2x3 pixels need
    // 24 bytes.
    if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4) {
        error = "empty image";
        return false;
    }
    // The surface borrows the pixels and freeing it leaves them alone; the cast only satisfies
    // SDL's signature.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace eng
