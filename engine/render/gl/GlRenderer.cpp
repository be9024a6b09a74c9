// GL drawing of recorded frames: the frame's vertices uploaded once into an orphaned buffer, each
// batch one indexed draw, textures premultiplied once on upload.
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"

namespace eng {

namespace {
// Quads one draw may take: their vertex numbers must fit 16 bits (GL ES 2 has no 32-bit indices),
// the same bound the batcher splits batches at.
constexpr size_t kIndexedQuads = 16384;

// The slot keeps the GL name as an integer inside its pointer, not as an address. A null handle
// gives 0, a name GenTextures does not hand out, so 0 can mean "no device copy yet".
GLuint nameOf(const Texture2D::DeviceSlot& slot) { return GLuint(reinterpret_cast<uintptr_t>(slot.handle)); }

// Serves for both minifying and magnifying. No mipmap levels are uploaded, so a mipmap filter,
// which is GL's default for minifying, would leave the texture incomplete.
GLint filterFor(Sampling s) { return s == Sampling::Nearest ? GL_NEAREST : GL_LINEAR; }
}  // namespace

// The entry points must load before any object is made. On failure the half-built renderer is
// destroyed on return, and its destructor deletes just what has a non-zero name, so pointers that
// were not loaded are not called.
std::unique_ptr<GlRenderer> GlRenderer::create(GlProcLookup lookup, GlSurface& surface, std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(surface));
    if (!r->m_gl.load(lookup, error) || !r->makeObjects(error)) return nullptr;
    r->m_target = surface.framebuffer();
    return r;
}

// Needs the context current, since it deletes GL objects. Textures outlive the renderer, so their
// slots are cleared first; otherwise a texture destroyed later would call back into a dead owner.
GlRenderer::~GlRenderer() {
    deleteTextures();
    deleteCanvas();
    const GLuint buffers[] = {m_vertexBuffer, m_indexBuffer};
    // The two buffers are generated by one call, so testing one name covers both.
    if (m_vertexBuffer) m_gl.DeleteBuffers(2, buffers);
    if (m_white) m_gl.DeleteTextures(1, &m_white);
    if (m_vertexArray) m_gl.DeleteVertexArrays(1, &m_vertexArray);
    if (m_program.program) m_gl.DeleteProgram(m_program.program);
    if (m_straight.program) m_gl.DeleteProgram(m_straight.program);
}

std::string GlRenderer::describe() const {
    auto text = [this](GLenum what) {
        const GLubyte* s = m_gl.GetString(what);
        return std::string(s ? reinterpret_cast<const char*>(s) : "?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER) + (m_gl.vertexArrays ? ", vertex arrays" : "");
}

// Shared by create() and contextRestored(). Names are stored in members as they are made, so after
// a false return the destructor can still delete them.
bool GlRenderer::makeObjects(std::string& error) {
    if (!buildGlProgram(m_gl, false, m_program, error) || !buildGlProgram(m_gl, true, m_straight, error)) return false;
    m_gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    if (m_gl.vertexArrays) {
        m_gl.GenVertexArrays(1, &m_vertexArray);
        m_gl.BindVertexArray(m_vertexArray);
    }
    GLuint buffers[2] = {0, 0};
    m_gl.GenBuffers(2, buffers);
    m_vertexBuffer = buffers[0];
    m_indexBuffer = buffers[1];
    // The quads' shared index pattern, made once: bl-br-tl and tl-br-tr of each quad.
    std::vector<uint16_t> indices;
    // 16384 quads of 6 indices make 98304 indices, or 196608 bytes.
    indices.reserve(kIndexedQuads * 6);
    for (size_t q = 0; q < kIndexedQuads; ++q) {
        // Quad 1 starts at vertex 4 and gives 4, 5, 6, 6, 5, 7. The last quad starts at 65532 and
        // ends at 65535, the highest number 16 bits hold.
        const auto b = uint16_t(q * 4);
        indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                       uint16_t(b + 3)});
    }
    // With a vertex array bound, the index buffer binding is kept in it.
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    m_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                    GL_STATIC_DRAW);
    m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    for (GLuint a : {kGlPosition, kGlColor, kGlTexCoord}) m_gl.EnableVertexAttribArray(a);
    // Untextured quads sample one white texel, so one program draws everything.
    const uint8_t white[4] = {255, 255, 255, 255};
    m_gl.GenTextures(1, &m_white);
    m_gl.BindTexture(GL_TEXTURE_2D, m_white);
    // The default minifying filter expects mipmaps, and this texture has one level.
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Uniforms belong to the program in use, so each program is selected to point its sampler at
    // texture unit 0.
    for (const GlProgram* p : {&m_straight, &m_program}) {
        m_gl.UseProgram(p->program);
        m_gl.Uniform1i(p->texture, 0);
    }
    // GL keeps an error flag until it is read, so one check here catches a failure in the calls
    // above.
    const GLenum status = m_gl.GetError();
    if (status != GL_NO_ERROR) {
        error = "GL error " + std::to_string(status) + " while making the renderer's objects";
        return false;
    }
    return true;
}

void GlRenderer::deleteTextures() {
    for (Texture2D* t : m_textures) {
        Texture2D::DeviceSlot& slot = t->deviceSlot();
        const GLuint name = nameOf(slot);
        m_gl.DeleteTextures(1, &name);
        slot = Texture2D::DeviceSlot{};
    }
    m_textures.clear();
}

// Does nothing for a texture this renderer holds no copy of. Clearing the slot makes a later draw
// start again from an upload.
void GlRenderer::releaseTexture(Texture2D* texture) {
    if (m_textures.erase(texture) == 0) return;
    Texture2D::DeviceSlot& slot = texture->deviceSlot();
    const GLuint name = nameOf(slot);
    m_gl.DeleteTextures(1, &name);
    slot = Texture2D::DeviceSlot{};
}

// Nothing is deleted: the names died with the old context, and in a new one the same numbers may
// belong to other objects.
void GlRenderer::contextLost() {
    for (Texture2D* t : m_textures) t->deviceSlot() = Texture2D::DeviceSlot{};
    m_textures.clear();
    m_program = m_straight = GlProgram{};
    m_vertexBuffer = m_indexBuffer = m_vertexArray = m_white = 0;
    m_canvas = m_canvasTexture = 0;
    m_canvasSize = Size();
    m_canvasFresh = m_intoCanvas = false;
    m_target = m_surface.framebuffer();
    invalidate();
}

bool GlRenderer::contextRestored(std::string& error) {
    // Old names are dropped first, so that none is taken for an object of the new context, even if
    // the loss was not reported before.
    contextLost();
    return makeObjects(error);
}

// Fills the texture bound to GL_TEXTURE_2D, so the caller must bind it first.
void GlRenderer::upload(const Image& image) {
    // Premultiplied once here, so blending and linear sampling between texels need no division.
    m_premultiplied.resize(image.rgba.size());
    const uint8_t* in = image.rgba.data();
    uint8_t* out = m_premultiplied.data();
    // Adding 127 before dividing rounds to the nearest value: 101 at alpha 128 is 50.7, and (12928
    // + 127) / 255 gives 51. Testing i + 3 keeps reads inside the data when it is empty or ends in
    // a partial pixel.
    for (size_t i = 0, n = image.rgba.size(); i + 3 < n; i += 4) {
        const unsigned a = in[i + 3];
        out[i] = uint8_t((in[i] * a + 127) / 255);
        out[i + 1] = uint8_t((in[i + 1] * a + 127) / 255);
        out[i + 2] = uint8_t((in[i + 2] * a + 127) / 255);
        out[i + 3] = uint8_t(a);
    }
    // Defines the whole image anew, so a texture whose size changed needs no new name.
    m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

// Returns the texture's GL name and leaves it bound, bringing pixels and filter up to date on the
// way. 0 means that it can't be drawn.
GLuint GlRenderer::deviceTexture(Texture2D* texture, Sampling sampling) {
    Texture2D::DeviceSlot& slot = texture->deviceSlot();
    // A texture has room for one device copy, so another renderer's copy is released before this
    // one takes the slot. Drawing one texture by turns in two renderers uploads it anew at each
    // change.
    if (slot.owner && slot.owner != this) slot.owner->releaseTexture(texture);
    const Image& image = texture->getImage();
    GLuint name = nameOf(slot);
    if (!name) {
        if (image.width > m_maxTextureSize || image.height > m_maxTextureSize) {
            logError("a %dx%d texture is larger than this GL takes (%d)", image.width, image.height, m_maxTextureSize);
            return 0;
        }
        m_gl.GenTextures(1, &name);
        m_gl.BindTexture(GL_TEXTURE_2D, name);
        // GL ES 2 samples textures whose sides are not powers of two just with clamped edges and
        // no mipmaps.
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterFor(sampling));
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterFor(sampling));
        upload(image);
        slot.owner = this;
        slot.handle = reinterpret_cast<void*>(uintptr_t(name));
        slot.version = texture->getVersion();
        slot.sampling = sampling;
        m_textures.insert(texture);
        return name;
    }
    m_gl.BindTexture(GL_TEXTURE_2D, name);
    if (slot.version != texture->getVersion()) {
        upload(image);
        slot.version = texture->getVersion();
    }
    // The filter is stored in the texture object, so it is set again just when a batch asks for
    // another one.
    if (slot.sampling != sampling) {
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterFor(sampling));
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterFor(sampling));
        slot.sampling = sampling;
    }
    return name;
}

// Leaves the canvas framebuffer bound, so the caller must bind its own target afterwards. The new
// pixels are undefined until a whole frame is drawn, which is why the canvas does not count as
// fresh.
void GlRenderer::makeCanvas(const Size& size) {
    deleteCanvas();
    m_gl.GenTextures(1, &m_canvasTexture);
    m_gl.BindTexture(GL_TEXTURE_2D, m_canvasTexture);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, int(size.width), int(size.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    m_gl.GenFramebuffers(1, &m_canvas);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_canvas);
    m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_canvasTexture, 0);
    if (m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("no framebuffer of %gx%g to keep frames in: every frame is drawn whole", size.width, size.height);
        // Zeroes m_canvas, which makes deviceBeginFrame() fall back to the surface's framebuffer.
        deleteCanvas();
        return;
    }
    m_canvasSize = size;
}

void GlRenderer::deleteCanvas() {
    if (m_canvas) m_gl.DeleteFramebuffers(1, &m_canvas);
    if (m_canvasTexture) m_gl.DeleteTextures(1, &m_canvasTexture);
    m_canvas = m_canvasTexture = 0;
    m_canvasSize = Size();
    m_canvasFresh = false;
}

// Must run before deviceBeginFrame(), which acts on m_intoCanvas. A null rect means that the whole
// frame changed; the result tells whether drawing may be limited to the damage. Without a surface
// that keeps frames, the first partial frame returns false and fills the canvas whole, and the
// next one of the same size returns true.
bool GlRenderer::deviceSetDamage(const PixelRect* rect) {
    m_damaged = false;
    m_intoCanvas = false;
    if (m_surface.keepsFrames()) {
        m_damaged = rect != nullptr;
    } else if (m_gl.BlitFramebuffer && rect) {
        // A frame that changed in part goes into the canvas: over its damage when the canvas holds
        // the last frame, else whole, so that the next one may be drawn in part.
        const Size size = m_surface.drawableSize();
        m_damaged = m_canvasFresh && m_canvasSize.width == size.width && m_canvasSize.height == size.height;
        m_intoCanvas = true;
    }
    // A frame that changed all over goes straight into the window's buffer, with no copy.
    if (m_damaged) m_damage = *rect;
    return m_damaged;
}

void GlRenderer::deviceBeginFrame(const std::vector<Vertex>& vertices) {
    m_drawable = m_surface.drawableSize();
    const bool sized = m_canvasSize.width == m_drawable.width && m_canvasSize.height == m_drawable.height;
    // A drawable without area, as a minimised window may have, gets no canvas.
    if (m_intoCanvas && !sized && m_drawable.width > 0 && m_drawable.height > 0) makeCanvas(m_drawable);
    if (!m_canvas) m_intoCanvas = false;
    m_target = m_intoCanvas ? m_canvas : m_surface.framebuffer();
    m_canvasFresh = false;  // until this frame is whole in it
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_target);
    // setBlend() switches back to this program just after a None batch, so the frame has to start
    // with it in use.
    m_gl.UseProgram(m_program.program);
    if (m_vertexArray) m_gl.BindVertexArray(m_vertexArray);
    m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // A new store each frame: the driver need not wait for the last frame's draws to finish with it.
    m_gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    // Without a vertex array the index binding is plain context state that other code may have
    // changed.
    if (!m_vertexArray) m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    m_gl.ActiveTexture(GL_TEXTURE0);
    // -1 matches no vertex number or blend mode, so the first draw sets both.
    m_attribFirst = -1;
    m_blend = -1;
    m_clipped = m_clipEmpty = false;
}

void GlRenderer::deviceSetViewport(const PixelRect& rect) {
    m_viewport = rect;
    // GL counts y from the bottom: in a drawable 600 high, an area at y 20 and 500 high starts at
    // 600 - 20 - 500 = 80.
    m_gl.Viewport(rect.x, int(m_drawable.height) - rect.y - rect.h, rect.w, rect.h);
    for (const GlProgram* p : {&m_straight, &m_program}) {  // ends with the common one in use
        m_gl.UseProgram(p->program);
        // Clip space is 2 wide, so an 800 pixel area scales by 0.0025. The minus sign turns y
        // downwards, and an empty area gives 0 instead of a division by zero.
        m_gl.Uniform2f(p->scale, rect.w > 0 ? 2.f / float(rect.w) : 0.f, rect.h > 0 ? -2.f / float(rect.h) : 0.f);
    }
}

void GlRenderer::deviceClear(const Color4B& c) {
    // The bars are cleared too, within the frame's damage.
    if (m_damaged) {
        m_gl.Enable(GL_SCISSOR_TEST);
        // A clear ignores the viewport but obeys the scissor, so the scissor is what confines it
        // to the damage.
        m_gl.Scissor(m_damage.x, int(m_drawable.height) - (m_damage.y + m_damage.h), m_damage.w, m_damage.h);
    } else {
        m_gl.Disable(GL_SCISSOR_TEST);
    }
    m_gl.ClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
    m_gl.Clear(GL_COLOR_BUFFER_BIT);
    // The clear changed the scissor, so the one for drawing is put back.
    applyScissor();
}

void GlRenderer::deviceSetClip(const PixelRect* rect) {
    m_clipped = rect != nullptr;
    if (rect) m_clip = *rect;
    applyScissor();
}

// Drawing is cut at the design area's edges, and at the clip within it (clips are relative to the area).
void GlRenderer::applyScissor() {
    // Starts from the whole area and shrinks it by intersection. In an area 800 wide, a clip at x
    // 700 and 200 wide leaves 700 to 800.
    int x0 = 0, y0 = 0, x1 = m_viewport.w, y1 = m_viewport.h;
    if (m_clipped) {
        x0 = std::max(x0, m_clip.x);
        y0 = std::max(y0, m_clip.y);
        x1 = std::min(x1, m_clip.x + m_clip.w);
        y1 = std::min(y1, m_clip.y + m_clip.h);
    }
    if (m_damaged) {  // the damage is in output pixels, the rest relative to the design area
        // Damage at output x 150 in an area starting at 100 becomes 50.
        x0 = std::max(x0, m_damage.x - m_viewport.x);
        y0 = std::max(y0, m_damage.y - m_viewport.y);
        x1 = std::min(x1, m_damage.x + m_damage.w - m_viewport.x);
        y1 = std::min(y1, m_damage.y + m_damage.h - m_viewport.y);
    }
    m_clipEmpty = x1 <= x0 || y1 <= y0;
    // The old scissor stays set, as GL refuses a negative size; deviceDraw() tests m_clipEmpty and
    // skips the batch instead.
    if (m_clipEmpty) return;
    m_gl.Enable(GL_SCISSOR_TEST);
    // The lower edge y1 becomes GL's origin: height 600, area y 20 and y1 110 give 470.
    m_gl.Scissor(m_viewport.x + x0, int(m_drawable.height) - (m_viewport.y + y1), x1 - x0, y1 - y0);
}

void GlRenderer::setBlend(BlendMode blend) {
    if (m_blend == int(blend)) return;
    // Read before m_blend is overwritten; it decides whether the common program must be selected
    // again.
    const bool wasStraight = m_blend == int(BlendMode::None);
    m_blend = int(blend);
    switch (blend) {
    case BlendMode::Alpha:
        m_gl.Enable(GL_BLEND);
        // The colour already carries its alpha, so the source factor is one; using the source
        // alpha would darken translucent edges by applying it twice.
        m_gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:  // colour added by its alpha, the destination's alpha kept
        m_gl.Enable(GL_BLEND);
        m_gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        break;
    case BlendMode::None:  // the texel replaces the pixel, as stored (straight)
        m_gl.Disable(GL_BLEND);
        m_gl.UseProgram(m_straight.program);
        return;
    }
    if (wasStraight) m_gl.UseProgram(m_program.program);
}

void GlRenderer::deviceDraw(const QuadBatch& batch) {
    if (m_clipEmpty || batch.vertexCount < 4) return;
    // deviceTexture() binds what it returns, while the white texel has to be bound separately
    // below.
    const GLuint texture = batch.texture ? deviceTexture(batch.texture, batch.sampling) : m_white;
    if (!texture) return;
    if (!batch.texture) m_gl.BindTexture(GL_TEXTURE_2D, m_white);
    setBlend(batch.blend);
    // GL ES 2 has no base vertex: the attribute pointers move to the batch's first vertex instead.
    if (m_attribFirst != batch.firstVertex) {
        const auto base = size_t(batch.firstVertex) * sizeof(Vertex);
        const auto stride = GLsizei(sizeof(Vertex));
        // With a vertex buffer bound, GL reads these pointers as byte offsets into it.
        auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        m_gl.VertexAttribPointer(kGlPosition, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
        // GL_TRUE maps the bytes 0 to 255 onto 0 to 1.
        m_gl.VertexAttribPointer(kGlColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
        m_gl.VertexAttribPointer(kGlTexCoord, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
        m_attribFirst = batch.firstVertex;
    }
    // Leftover vertices are dropped: 10 vertices draw 2 quads, with 12 indices. The cap keeps the
    // draw inside the index buffer.
    const size_t quads = std::min(size_t(batch.vertexCount / 4), kIndexedQuads);
    m_gl.DrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, nullptr);
}

void GlRenderer::devicePresent() {
    // A frame drawn straight to the window leaves the canvas outdated, so it then counts as not
    // fresh.
    m_canvasFresh = m_intoCanvas;
    if (m_intoCanvas) {
        // The window's buffer gets the whole kept frame; only the damage was drawn into it.
        const auto w = GLint(m_canvasSize.width), h = GLint(m_canvasSize.height);
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_canvas);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_surface.framebuffer());
        // The scissor also cuts blits, and would leave part of the window's buffer uncopied.
        m_gl.Disable(GL_SCISSOR_TEST);
        m_gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_surface.framebuffer());
    }
    m_surface.present();
}

Image GlRenderer::readPixels() {
    const Size size = m_surface.drawableSize();
    Image image;
    image.width = int(size.width);
    image.height = int(size.height);
    image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
    if (image.rgba.empty()) return image;
    // Reads where the frame was drawn, which is the canvas for a partial frame, and leaves that
    // framebuffer bound.
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_target);
    m_gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint8_t> rows(image.rgba.size());
    m_gl.ReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom up.
    const size_t pitch = size_t(image.width) * 4;
    // With 3 rows, row 0 is taken from GL's row 2, row 1 from 1 and row 2 from 0.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(rows.data() + size_t(image.height - 1 - y) * pitch, pitch, image.rgba.data() + size_t(y) * pitch);
    return image;
}

}  // namespace eng
