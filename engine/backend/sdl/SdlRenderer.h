// The Renderer over an SDL_Renderer (window or software surface): batches become SDL_RenderGeometry calls.
#pragma once
#include <SDL.h>

#include <unordered_set>
#include <vector>

#include "engine/render/BatchingRenderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SdlRenderer : public BatchingRenderer, public TextureDevice {
public:
    // Takes ownership of the SDL renderer and of the surface it draws into, if any (freed after it).
    explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    SDL_Surface* targetSurface() const { return m_target; }
    // Textures with a device copy on this renderer now.
    size_t deviceTextureCount() const { return m_textures.size(); }
    // The pixel format device copies are made in: the one the renderer draws from fastest
    // (its target's, when that has alpha, else the first it lists with alpha).
    Uint32 textureFormat() const { return m_textureFormat; }

    void releaseTexture(Texture2D* texture) override;
    // Forgets every device copy (after SDL reports the render device or its targets reset);
    // textures upload again when next drawn.
    void dropDeviceTextures();

protected:
    Size deviceOutputSize() override;
    void deviceClear(const Color4B& color) override;
    void deviceSetViewport(const PixelRect& rect) override;
    void deviceSetClip(const PixelRect* rect) override;
    void devicePresent() override;
    void deviceDraw(const QuadBatch& batch) override;

private:
    SDL_Texture* deviceTexture(Texture2D* texture);
    // Copies the picture's RGBA pixels into the device texture, converted to its format.
    bool upload(SDL_Texture* tex, const Image& image);
    bool copyTurnedQuad(SDL_Texture* tex, Texture2D* texture, const Vertex* v);
    void drawRun(SDL_Texture* tex, const QuadBatch& batch, int firstQuad, int quads);
    static int piecesPerSide(Texture2D* texture, const Vertex* v);
    void drawInPieces(SDL_Texture* tex, const Vertex* v, int piecesPerSide);

    SDL_Renderer* m_renderer;
    SDL_Surface* m_target;
    std::unordered_set<Texture2D*> m_textures;
    bool m_clipEmpty = false;
    bool m_software = false;
    std::vector<Vertex> m_pieces;  // reused by drawInPieces
    std::vector<int> m_pieceIndices;
    Uint32 m_textureFormat = SDL_PIXELFORMAT_RGBA32;
};

}  // namespace eng
