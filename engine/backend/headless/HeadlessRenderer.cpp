// Software rendering into a surface, for tests, scripted runs and benchmarks.
#include "engine/backend/headless/HeadlessRenderer.h"

#include "engine/backend/sdl/SdlSurfaceImage.h"
#include "engine/base/Log.h"

namespace eng {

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

bool HeadlessRenderer::saveFrame(const std::string& path, std::string& error) {
    Image image = captureFrame();
    if (image.empty()) {
        error = SDL_GetError();
        return false;
    }
    return savePng(image, path, error);
}

}  // namespace eng
