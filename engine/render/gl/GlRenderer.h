// The batched GL renderer (GL ES 2 / WebGL 1 subset): one vertex buffer a frame, one draw per batch,
// premultiplied alpha, one device texture per texture uploaded when first drawn or changed.
#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/BatchingRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlSurface.h"

namespace eng {

class GlRenderer : public BatchingRenderer, public TextureDevice {
public:
    // Over the context current now, which must stay current while the renderer draws. nullptr
    // with the reason in `error` when the context lacks what the renderer needs.
    static std::unique_ptr<GlRenderer> create(GlProcLookup lookup, GlSurface& surface, std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    const GlFunctions& functions() const { return m_gl; }
    // "OpenGL ES 3.2 Mesa ..." and the like, for the log.
    std::string describe() const;
    size_t deviceTextureCount() const { return m_textures.size(); }

    void releaseTexture(Texture2D* texture) override;
    // The context was lost (its objects are gone): forget every device object without deleting it.
    void contextLost();
    // A new context is current: make the program and buffers again; textures upload when next drawn.
    bool contextRestored(std::string& error);
    // The pixels of the surface's framebuffer as drawn so far (rows top down, straight alpha
    // as stored: the frame's own alpha).
    Image readPixels();

protected:
    Size deviceOutputSize() override { return m_surface.drawableSize(); }
    void deviceBeginFrame(const std::vector<Vertex>& vertices) override;
    bool deviceSetDamage(const PixelRect* rect) override;
    void deviceClear(const Color4B& color) override;
    void deviceSetViewport(const PixelRect& rect) override;
    void deviceSetClip(const PixelRect* rect) override;
    void deviceDraw(const QuadBatch& batch) override;
    void devicePresent() override;

private:
    explicit GlRenderer(GlSurface& surface) : m_surface(surface) { m_batcher.setSnapUnscaled(true); }
    bool makeObjects(std::string& error);
    void deleteTextures();
    GLuint deviceTexture(Texture2D* texture, Sampling sampling);
    void upload(const Image& image);
    void setBlend(BlendMode blend);
    void applyScissor();
    void makeCanvas(const Size& size);
    void deleteCanvas();

    GlSurface& m_surface;
    GlFunctions m_gl;
    GlProgram m_program, m_straight;  // premultiplied colour out; straight, for drawing unblended
    GLuint m_vertexBuffer = 0, m_indexBuffer = 0, m_vertexArray = 0, m_white = 0;
    GLint m_maxTextureSize = 0;
    // A framebuffer of the drawable's size that keeps the last frame, for a surface that does
    // not (where the context can copy it out: GL 3, ES 3, WebGL 2).
    GLuint m_canvas = 0, m_canvasTexture = 0;
    Size m_canvasSize;
    bool m_canvasFresh = false;  // it holds the last frame presented
    bool m_intoCanvas = false;   // this frame is drawn into it
    GLuint m_target = 0;         // the framebuffer this frame is drawn into
    std::unordered_set<Texture2D*> m_textures;
    std::vector<uint8_t> m_premultiplied;  // reused by upload
    // State of the frame being drawn.
    Size m_drawable;
    PixelRect m_viewport, m_clip, m_damage;
    bool m_clipped = false, m_clipEmpty = false, m_damaged = false;
    int m_blend = -1;         // BlendMode last set, -1: none yet this frame
    int m_attribFirst = -1;   // first vertex the attribute pointers start at
};

}  // namespace eng
