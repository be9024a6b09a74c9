// SDL_Renderer drawing: device textures made on first use, one SDL_RenderGeometry call per batch.
#include "engine/backend/sdl/SdlRenderer.h"

#include <cstddef>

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
SDL_BlendMode sdlBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target) : m_renderer(renderer), m_target(target) {}

SdlRenderer::~SdlRenderer() {
    for (Texture2D* t : m_textures) {
        Texture2D::DeviceSlot& slot = t->deviceSlot();
        SDL_DestroyTexture(static_cast<SDL_Texture*>(slot.handle));
        slot = Texture2D::DeviceSlot{};
    }
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_target) SDL_FreeSurface(m_target);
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
            SDL_UpdateTexture(tex, nullptr, image.rgba.data(), image.width * 4);
            slot.version = texture->getVersion();
        }
    }
    if (!tex) {
        tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                image.height);
        if (!tex) {
            logError("cannot make a %dx%d device texture: %s", image.width, image.height, SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(tex, nullptr, image.rgba.data(), image.width * 4);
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

Size SdlRenderer::deviceOutputSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Size(float(w), float(h));
}

void SdlRenderer::deviceClear(const Color4B& c) {
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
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

void SdlRenderer::drawBatch(const QuadBatch& batch) {
    if (m_clipEmpty) return;
    SDL_Texture* tex = nullptr;
    if (batch.texture) {
        tex = deviceTexture(batch.texture);
        if (!tex) return;
        SDL_SetTextureBlendMode(tex, sdlBlend(batch.blend));
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, sdlBlend(batch.blend));
    }
    SDL_RenderGeometry(m_renderer, tex, reinterpret_cast<const SDL_Vertex*>(batch.vertices), batch.vertexCount,
                       batch.indices, batch.indexCount);
}

}  // namespace eng
