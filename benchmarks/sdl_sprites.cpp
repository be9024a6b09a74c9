// The sprite field as a user of raw SDL writes it: one texture in the renderer's own format, one copy per sprite a frame, no frame cap.
// The comparison for `mirefin --demo-sprites N --window 800x600` (and, with --sprites 0 --frames 1,
// the bare SDL program the start-up benchmark measures the game against). It prints the same
// lines: "first frame shown" once the first frame is presented, the frames per second at the end.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "benchmarks/raw_sprite.h"
#include "benchmarks/sprite_args.h"
#include "engine/examples/SpriteField.h"

int main(int argc, char** argv) {
    bench::FrameReport report;
    bench::SpriteArgs args;
    if (!bench::parseSpriteArgs(argc, argv, args, bench::OwnSwitch::Headless)) return 2;
    if (SDL_Init(args.headless ? 0 : SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    if (args.headless) {
        target = SDL_CreateRGBSurfaceWithFormat(0, args.width, args.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (target) r = SDL_CreateSoftwareRenderer(target);
    } else {
        window = SDL_CreateWindow("raw SDL sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, args.width,
                                  args.height, 0);
        if (window) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (window && !r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        std::fprintf(stderr, "cannot make a renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);
    const Uint32 format = target ? target->format->format : info.texture_formats[0];
    SDL_Texture* tex = bench::makeRawSpriteTexture(r, format);
    if (!tex) {
        std::fprintf(stderr, "cannot make the sprite texture: %s\n", SDL_GetError());
        return 1;
    }

    const float half = eng::demo::kSpriteSize / 2.f;
    for (bool running = true; running && (args.frames == 0 || report.frames() < args.frames);) {
        const long frame = report.frames();
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) running = false;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < args.sprites; ++i) {
            float x = 0, y = 0;
            eng::demo::spritePosition(i, frame, float(args.width), float(args.height), x, y);
            const SDL_FRect dst{x - half, y - half, float(eng::demo::kSpriteSize), float(eng::demo::kSpriteSize)};
            SDL_RenderCopyF(r, tex, nullptr, &dst);
        }
        SDL_RenderPresent(r);
        report.presented();
    }
    report.finish(args.sprites);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
