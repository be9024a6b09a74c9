// SDL_Renderer drawing: device textures made on first use, one SDL_RenderGeometry call per batch.
#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/base/Log.h"

namespace eng {

// The engine's vertex is laid out exactly as SDL's, so batches go to SDL without a copy.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position.x));
static_assert(offsetof(Vertex, y) == offsetof(SDL_Vertex, position.y));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord.x));
static_assert(offsetof(Vertex, v) == offsetof(SDL_Vertex, tex_coord.y));

namespace {
// A format device copies can take: 32-bit packed pixels with alpha, so blending is kept.
bool holdsTexels(Uint32 format) {
    return !SDL_ISPIXELFORMAT_FOURCC(format) && SDL_ISPIXELFORMAT_ALPHA(format) && SDL_BYTESPERPIXEL(format) == 4;
}

// The software renderer blends fastest between pixels of one layout, so a texture in its
// target's format (or the renderer's first choice) skips the generic converting blitter.
Uint32 preferredTextureFormat(SDL_Renderer* renderer, SDL_Surface* target) {
    if (target && holdsTexels(target->format->format)) return target->format->format;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (holdsTexels(info.texture_formats[i])) return info.texture_formats[i];
    return SDL_PIXELFORMAT_RGBA32;
}

SDL_BlendMode sdlBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target) : m_renderer(renderer), m_target(target) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    m_textureFormat = preferredTextureFormat(renderer, target);
}

SdlRenderer::~SdlRenderer() {
    dropDeviceTextures();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_target) SDL_FreeSurface(m_target);
}

void SdlRenderer::dropDeviceTextures() {
    for (Texture2D* t : m_textures) {
        Texture2D::DeviceSlot& slot = t->deviceSlot();
        SDL_DestroyTexture(static_cast<SDL_Texture*>(slot.handle));
        slot = Texture2D::DeviceSlot{};
    }
    m_textures.clear();
}

void SdlRenderer::releaseTexture(Texture2D* texture) {
    if (m_textures.erase(texture) == 0) return;
    Texture2D::DeviceSlot& slot = texture->deviceSlot();
    SDL_DestroyTexture(static_cast<SDL_Texture*>(slot.handle));
    slot = Texture2D::DeviceSlot{};
}

SDL_Texture* SdlRenderer::deviceTexture(Texture2D* texture) {
    Texture2D::DeviceSlot& slot = texture->deviceSlot();
    if (slot.owner && slot.owner != this) slot.owner->releaseTexture(texture);
    auto* tex = static_cast<SDL_Texture*>(slot.handle);
    const Image& image = texture->getImage();
    if (tex && slot.version != texture->getVersion()) {
        int w = 0, h = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
        if (w != image.width || h != image.height) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
            slot.handle = nullptr;
        } else {
            upload(tex, image);
            slot.version = texture->getVersion();
        }
    }
    if (!tex) {
        tex = SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!tex) {
            logError("cannot make a %dx%d device texture: %s", image.width, image.height, SDL_GetError());
            return nullptr;
        }
        upload(tex, image);
        slot.owner = this;
        slot.handle = tex;
        slot.version = texture->getVersion();
        slot.sampling = texture->getSampling();
        SDL_SetTextureScaleMode(tex, slot.sampling == Sampling::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        m_textures.insert(texture);
    }
    if (slot.sampling != texture->getSampling()) {
        slot.sampling = texture->getSampling();
        SDL_SetTextureScaleMode(tex, slot.sampling == Sampling::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    return tex;
}

bool SdlRenderer::upload(SDL_Texture* tex, const Image& image) {
    const int pitch = image.width * 4;
    if (m_textureFormat == SDL_PIXELFORMAT_RGBA32) return SDL_UpdateTexture(tex, nullptr, image.rgba.data(), pitch) == 0;
    // Converted once here, when the pixels reach the device, rather than by every blit.
    std::vector<uint8_t> converted(image.rgba.size());
    if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), pitch, m_textureFormat,
                          converted.data(), pitch) != 0 ||
        SDL_UpdateTexture(tex, nullptr, converted.data(), pitch) != 0) {
        logError("cannot upload a %dx%d texture: %s", image.width, image.height, SDL_GetError());
        return false;
    }
    return true;
}

Size SdlRenderer::deviceOutputSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Size(float(w), float(h));
}

void SdlRenderer::deviceClear(const Color4B& c) {
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::deviceSetViewport(const PixelRect& rect) {
    // SDL offsets drawing and clips by the viewport and cuts at its edges; a clear still covers everything.
    SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderSetViewport(m_renderer, &r);
}

void SdlRenderer::deviceSetClip(const PixelRect* rect) {
    m_clipEmpty = rect && (rect->w <= 0 || rect->h <= 0);
    if (!rect || m_clipEmpty) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    SDL_Rect r{rect->x, rect->y, rect->w, rect->h};
    SDL_RenderSetClipRect(m_renderer, &r);
}

void SdlRenderer::devicePresent() { SDL_RenderPresent(m_renderer); }

void SdlRenderer::drawRun(SDL_Texture* tex, const QuadBatch& batch, int firstQuad, int quads) {
    if (quads <= 0) return;
    SDL_RenderGeometry(m_renderer, tex, reinterpret_cast<const SDL_Vertex*>(batch.vertices + firstQuad * 4), quads * 4,
                       batch.indices, quads * 6);
}

// SDL's software renderer draws a textured pair of triangles that forms an axis-aligned
// rectangle as a rectangle copy that assumes the texture runs along x, and its triangle
// path samples off by up to a texel. A quad showing a texture turned by 90° (a rotated
// frame, a node turned a quarter) goes through its exact rotating copy instead.
bool SdlRenderer::copyTurnedQuad(SDL_Texture* tex, Texture2D* texture, const Vertex* v) {
    const Vertex &bl = v[0], &br = v[1], &tl = v[2], &tr = v[3];
    const bool rect = bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x;
    const bool rectTurned = bl.x == br.x && tl.x == tr.x && bl.y == tl.y && br.y == tr.y;
    if (!rect && !rectTurned) return false;
    // Across: where x changes between two corners, u must not, and the reverse.
    const Vertex& a = bl;
    const Vertex& b = rect ? br : tl;  // b differs from a in x only
    if (a.u != b.u || a.v == b.v) return false;
    for (const Vertex* p : {&br, &tl, &tr})
        if (p->color != bl.color) return false;
    float minX = std::min({bl.x, br.x, tl.x}), maxX = std::max({bl.x, br.x, tl.x});
    float minY = std::min({bl.y, br.y, tl.y}), maxY = std::max({bl.y, br.y, tl.y});
    // The corner at the output's top-left and its neighbour to the right.
    const Vertex* corners[4] = {&bl, &br, &tl, &tr};
    const Vertex *topLeft = nullptr, *topRight = nullptr;
    for (const Vertex* p : corners) {
        if (p->x == minX && p->y == minY) topLeft = p;
        if (p->x == maxX && p->y == minY) topRight = p;
    }
    if (!topLeft || !topRight) return false;
    float uMin = std::min({bl.u, br.u, tl.u, tr.u}), uMax = std::max({bl.u, br.u, tl.u, tr.u});
    float vMin = std::min({bl.v, br.v, tl.v, tr.v}), vMax = std::max({bl.v, br.v, tl.v, tr.v});
    const bool uAtMax = topLeft->u == uMax;
    const bool vRises = topRight->v > topLeft->v;
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    SDL_Rect src;
    src.x = int(std::lround(uMin * tw));
    src.y = int(std::lround(vMin * th));
    src.w = int(std::lround(uMax * tw)) - src.x;
    src.h = int(std::lround(vMax * th)) - src.y;
    const float w = maxX - minX, h = maxY - minY, cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    SDL_FRect dst{cx - h / 2, cy - w / 2, h, w};  // before the quarter turn about its centre
    SDL_SetTextureColorMod(tex, bl.color.r, bl.color.g, bl.color.b);
    SDL_SetTextureAlphaMod(tex, bl.color.a);
    SDL_RenderCopyExF(m_renderer, tex, &src, &dst, vRises ? 270.0 : 90.0, nullptr,
                      uAtMax != vRises ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

// SDL 2.26's software triangle sampler multiplies a triangle's area by texel coordinates in 32 bits: a large
// slanted quad showing texels far into a big texture overflows and reads outside the texture. Such a
// quad is drawn as a grid of smaller ones with the same mapping (quads are affine images of rectangles,
// so interpolating the corners is exact), each small enough that the product stays far from overflow.
int SdlRenderer::piecesPerSide(Texture2D* texture, const Vertex* v) {
    constexpr double kMaxAreaTimesTexels = double(1 << 26);  // overflow was seen from about 8e8
    const double ax = v[1].x - v[0].x, ay = v[1].y - v[0].y, bx = v[2].x - v[0].x, by = v[2].y - v[0].y;
    const double area = std::abs(ax * by - ay * bx);
    const double texels = std::max(texture->getPixelsWide(), texture->getPixelsHigh());
    const double load = area * texels / kMaxAreaTimesTexels;
    if (!(load > 1)) return 1;
    return std::min(64, int(std::ceil(std::sqrt(load))));
}

void SdlRenderer::drawInPieces(SDL_Texture* tex, const Vertex* v, int n) {
    const Vertex &bl = v[0], &br = v[1], &tl = v[2], &tr = v[3];
    auto mix = [](const Vertex& a, const Vertex& b, float t) {
        Vertex r;
        r.x = a.x + (b.x - a.x) * t;
        r.y = a.y + (b.y - a.y) * t;
        r.u = a.u + (b.u - a.u) * t;
        r.v = a.v + (b.v - a.v) * t;
        auto channel = [t](uint8_t p, uint8_t q) { return uint8_t(std::lround(p + (q - p) * t)); };
        r.color = Color4B(channel(a.color.r, b.color.r), channel(a.color.g, b.color.g),
                          channel(a.color.b, b.color.b), channel(a.color.a, b.color.a));
        return r;
    };
    m_pieces.clear();
    m_pieceIndices.clear();
    for (int j = 0; j <= n; ++j) {
        const float t = float(j) / float(n);
        const Vertex left = mix(bl, tl, t), right = mix(br, tr, t);
        for (int i = 0; i <= n; ++i) m_pieces.push_back(mix(left, right, float(i) / float(n)));
    }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            m_pieceIndices.insert(m_pieceIndices.end(), {a, b, c, c, b, d});
        }
    SDL_RenderGeometry(m_renderer, tex, reinterpret_cast<const SDL_Vertex*>(m_pieces.data()), int(m_pieces.size()),
                       m_pieceIndices.data(), int(m_pieceIndices.size()));
}

void SdlRenderer::deviceDraw(const QuadBatch& batch) {
    if (m_clipEmpty) return;
    SDL_Texture* tex = nullptr;
    if (batch.texture) {
        tex = deviceTexture(batch.texture);
        if (!tex) return;
        SDL_SetTextureBlendMode(tex, sdlBlend(batch.blend));
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, sdlBlend(batch.blend));
    }
    const int quads = batch.vertexCount / 4;
    if (!m_software || !tex) {
        drawRun(tex, batch, 0, quads);
        return;
    }
    int runStart = 0;
    for (int q = 0; q < quads; ++q) {
        const Vertex* v = batch.vertices + q * 4;
        const bool upright = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x && v[1].x == v[3].x;
        // Along the bottom edge, the texture runs along x unless turned: then it stays in the run.
        const bool alongX = (v[1].x != v[0].x) == (v[1].u != v[0].u);
        const int pieces = upright ? 1 : piecesPerSide(batch.texture, v);
        if (alongX && pieces == 1) continue;
        drawRun(tex, batch, runStart, q - runStart);
        if (pieces > 1)
            drawInPieces(tex, v, pieces);
        else if (!copyTurnedQuad(tex, batch.texture, v))
            drawRun(tex, batch, q, 1);
        runStart = q + 1;
    }
    drawRun(tex, batch, runStart, quads - runStart);
}

}  // namespace eng
