// Headless drawing cost: N moving sprites of one sheet through the engine vs. a hand-written SDL_RenderGeometry loop.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace {

using namespace eng;

constexpr int kOutW = 640, kOutH = 960;      // twice a 320 × 480 design
constexpr float kDesignW = 320, kDesignH = 480;
constexpr int kSheet = 64;                   // 64 × 64 pixel sheet, four 32 × 32 frames
constexpr float kFramePx = 32;  // frames are 32 pixels (16 points) square

Image sheetImage() {
    Image img;
    img.width = img.height = kSheet;
    img.rgba.resize(size_t(kSheet) * kSheet * 4);
    for (int y = 0; y < kSheet; ++y)
        for (int x = 0; x < kSheet; ++x) {
            uint8_t* p = img.pixel(x, y);
            const int dx = x % 32 - 16, dy = y % 32 - 16;
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = 200;
            p[3] = dx * dx + dy * dy < 196 ? 255 : 0;  // a disc with transparent corners
        }
    return img;
}

// Where sprite i is in frame f (points): the same path for both loops.
inline Vec2 path(int i, int f) {
    const float t = f * (1.f / 60) + i * 0.37f;
    return Vec2(160 + 140 * std::sin(t * 0.9f + i), 240 + 220 * std::cos(t * 0.7f + i * 1.3f));
}

void BM_EngineSprites(benchmark::State& state) {
    const int n = int(state.range(0));
    const float scale = float(state.range(1)) / kFramePx;  // drawn size in output pixels
    Director* d = Director::getInstance();
    d->setContentScaleFactor(2);
    auto renderer = HeadlessRenderer::create(kOutW, kOutH);
    renderer->setDesignSize(Size(kDesignW, kDesignH));
    Texture2D* texture = Texture2D::createWithImage(sheetImage());
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (int k = 0; k < 4; ++k)
        cache->addSpriteFrame(SpriteFrame::createWithPixels(texture, Rect((k % 2) * 32.f, (k / 2) * 32.f, kFramePx, kFramePx),
                                                            false, Vec2::ZERO, Size(kFramePx, kFramePx)),
                              "bench" + std::to_string(k));
    Node* root = Node::create();
    root->retain();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName("bench" + std::to_string(i % 4));
        s->setScale(scale);
        root->addChild(s);
        sprites.push_back(s);
    }
    AutoreleasePool::instance().drain();
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) sprites[i]->setPosition(path(i, frame));
        renderer->beginFrame(Color4B(0, 0, 0, 255));
        root->visit(*renderer);
        renderer->endFrame();
        ++frame;
    }
    state.counters["draw_calls"] = renderer->lastFrameDrawCalls();
    state.SetItemsProcessed(state.iterations() * n);
    root->release();
    cache->removeSpriteFrames();
    renderer.reset();
    AutoreleasePool::instance().drain();
}

void BM_RawGeometry(benchmark::State& state) {
    const int n = int(state.range(0));
    const float scale = float(state.range(1)) / kFramePx;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kOutW, kOutH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    Image img = sheetImage();
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSheet, kSheet);
    SDL_UpdateTexture(tex, nullptr, img.rgba.data(), kSheet * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);  // as the engine's texture (its default)
    std::vector<SDL_Vertex> vertices(size_t(n) * 4);
    std::vector<int> indices(size_t(n) * 6);
    for (int q = 0; q < n; ++q) {
        const int b = q * 4;
        const int idx[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
        std::copy(idx, idx + 6, indices.begin() + q * 6);
    }
    const float sx = kOutW / kDesignW, sy = kOutH / kDesignH, half = kFramePx / 2 / 2 * scale;  // 16 points wide at scale 1
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const Vec2 p = path(i, frame);
            const float u0 = (i % 4 % 2) * 0.5f, v0 = (i % 4 / 2) * 0.5f;
            const float x0 = (p.x - half) * sx, x1 = (p.x + half) * sx;
            const float y0 = kOutH - (p.y - half) * sy, y1 = kOutH - (p.y + half) * sy;
            SDL_Vertex* v = &vertices[size_t(i) * 4];
            const SDL_Color c{255, 255, 255, 255};
            v[0] = {{x0, y0}, c, {u0, v0 + 0.5f}};
            v[1] = {{x1, y0}, c, {u0 + 0.5f, v0 + 0.5f}};
            v[2] = {{x0, y1}, c, {u0, v0}};
            v[3] = {{x1, y1}, c, {u0 + 0.5f, v0}};
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, tex, vertices.data(), n * 4, indices.data(), n * 6);
        SDL_RenderPresent(r);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * n);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

// Arguments: sprites, drawn size in pixels (32: the sheet's size; 2: so small that the
// rasteriser's share shrinks and the cost of preparing the quads shows).
BENCHMARK(BM_EngineSprites)->ArgsProduct({{100, 1000, 10000}, {32, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawGeometry)->ArgsProduct({{100, 1000, 10000}, {32, 2}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
