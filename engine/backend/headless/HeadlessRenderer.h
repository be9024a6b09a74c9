// The headless Renderer: SDL's software renderer drawing into an image in memory, saved as PNG.
#pragma once
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/render/Image.h"

namespace eng {

class HeadlessRenderer : public SdlRenderer {
public:
    // An output of width × height pixels; nullptr (logged) when SDL cannot make one.
    static std::unique_ptr<HeadlessRenderer> create(int width, int height);

    // The pixels of the frame drawn so far (the last presented one between frames).
    Image captureFrame();
    // The same written as a PNG file.
    bool saveFrame(const std::string& path, std::string& error) { return saveShot(captureFrame(), path, error); }
    // A frame written as a PNG file the way shots are: fast to write, removed when the write fails.
    static bool saveShot(const Image& image, const std::string& path, std::string& error);

private:
    HeadlessRenderer(SDL_Renderer* renderer, SDL_Surface* surface) : SdlRenderer(renderer, surface) {}
};

}  // namespace eng
