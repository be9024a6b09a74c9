// Software rendering into a surface, for tests, scripted runs and benchmarks.
#include "engine/backend/headless/HeadlessRenderer.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/backend/sdl/SdlSurfaceImage.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// libpng reports a failure by calling this, which must not return: it keeps the message and
// jumps back to the setjmp in writePng.
void pngFailed(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}
void pngWarned(png_structp, png_const_charp) {}

// Writes the image as an 8-bit RGBA PNG into the open file. Shots are taken by the dozen in
// every scripted run, so the deflate level is the fastest and every row uses the Sub filter:
// about a fifth of the time of libpng's defaults for a third more bytes.
bool writePng(const Image& image, FILE* file, std::string& error) {
    std::vector<png_bytep> rows(size_t(image.height));
    for (int y = 0; y < image.height; ++y) rows[size_t(y)] = const_cast<png_bytep>(image.pixel(0, y));
    std::string message;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, pngFailed, pngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory for the PNG encoder";
        return false;
    }
    // Nothing between here and the jump owns a resource: the rows and the message belong to this frame.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = message;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        logError("headless output size %dx%d is empty", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        logError("cannot make the headless surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        logError("cannot make the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<HeadlessRenderer>(new HeadlessRenderer(renderer, surface));
}

Image HeadlessRenderer::captureFrame() {
    Image image;
    SDL_RenderFlush(sdlRenderer());
    copySurfaceToImage(targetSurface(), image);
    return image;
}

bool HeadlessRenderer::saveShot(const Image& image, const std::string& path, std::string& error) {
    if (image.empty()) {
        error = SDL_GetError();
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    bool ok = writePng(image, file, why);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        // A half-written picture is worse than none.
        std::remove(path.c_str());
        error = "cannot write " + path + ": " + why;
    }
    return ok;
}

}  // namespace eng
