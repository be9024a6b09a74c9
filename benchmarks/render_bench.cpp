// Headless drawing cost of the sprite field: the engine on its defaults vs. the loop a user of raw SDL would write.
// Both draw N copies of a 32 × 32 soft-alpha sprite, each moved every frame, into an 800 × 600
// software-rendered surface. The engine side is the demo's field (engine/examples/SpriteField.h)
// run by the director; the raw side makes one texture in the target's own pixel format and
// copies it once per sprite.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "benchmarks/raw_sprite.h"
#include "engine/examples/SpriteField.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

void BM_EngineSprites(benchmark::State& state) {
    const int n = int(state.range(0));
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    d->setFrameSize(kWidth, kHeight);
    d->setDesignResolutionSize(kWidth, kHeight);
    auto renderer = eng::HeadlessRenderer::create(kWidth, kHeight);
    if (!renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    d->setRenderer(renderer.get());
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* field = eng::demo::createSpriteField(n);
    if (!scene || !field) {
        state.SkipWithError("no sprite field");
        return;
    }
    scene->addChild(field);
    d->runWithScene(scene);
    d->mainLoop(1.f / 60);  // enters the scene and uploads the texture
    for (auto _ : state) d->mainLoop(1.f / 60);
    state.counters["draw_calls"] = renderer->lastFrameDrawCalls();
    state.SetItemsProcessed(state.iterations() * n);
    d->reset();
    d->setRenderer(nullptr);
    renderer.reset();
    eng::AutoreleasePool::instance().drain();
}

void BM_RawSdlSprites(benchmark::State& state) {
    const int n = int(state.range(0));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!r) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const Uint32 format = target->format->format;
    SDL_Texture* tex = bench::makeRawSpriteTexture(r, format);
    if (!tex) {
        state.SkipWithError(SDL_GetError());
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
        return;
    }
    const float half = eng::demo::kSpriteSize / 2.f;
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < n; ++i) {
            float x = 0, y = 0;
            eng::demo::spritePosition(i, frame, kWidth, kHeight, x, y);
            const SDL_FRect dst{x - half, y - half, float(eng::demo::kSpriteSize), float(eng::demo::kSpriteSize)};
            SDL_RenderCopyF(r, tex, nullptr, &dst);
        }
        SDL_RenderPresent(r);
    }
    state.SetItemsProcessed(state.iterations() * n);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

BENCHMARK(BM_EngineSprites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSdlSprites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
