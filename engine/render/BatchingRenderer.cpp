// Frame bracketing, clip nesting, the point-to-pixel mapping (the design fit) and the recorded frame
// shared by the backends.
#include "engine/render/BatchingRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace eng {

// Records a frame as a list of steps over one vertex array, then plays it to the device hooks only
// if it is needed. Between beginFrame and endFrame, batches and clip changes are appended to
// m_frame in drawing order. endFrame compares it with m_shown, the last frame presented; an equal
// frame may be skipped, and a differing one may be limited to a damage rectangle. After a replay
// the two frames swap roles.
bool BatchingRenderer::Frame::operator==(const Frame& o) const {
    // Vertices are plain floats and bytes without padding, so they compare as memory.
    static_assert(sizeof(Vertex) == 4 * sizeof(float) + sizeof(Color4B));
    // The sizes are compared before memcmp so that it cannot read past the shorter array, and the
    // empty case skips it because data() may then be null.
    return clear == o.clear && outputSize.width == o.outputSize.width && outputSize.height == o.outputSize.height &&
           viewport == o.viewport && steps == o.steps && vertices.size() == o.vertices.size() &&
           (vertices.empty() || std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex)) == 0);
}

namespace {
// One quad of a recorded frame with everything that decides its pixels.
struct QuadState {
    // v and clip point into the frame that was listed, so a QuadState is valid only while that
    // frame's vertices and steps stay unchanged.
    const Vertex* v;
    const Texture2D* texture;
    uint32_t version;
    BlendMode blend;
    Sampling sampling;
    const PixelRect* clip;  // nullptr: none
    bool operator==(const QuadState& o) const {
        return texture == o.texture && version == o.version && blend == o.blend && sampling == o.sampling &&
               (clip == o.clip || (clip && o.clip && *clip == *o.clip)) &&
               std::memcmp(v, o.v, 4 * sizeof(Vertex)) == 0;
    }
};

// Grows a box of output pixels to hold a quad's corners.
void include(const Vertex* q, float dx, float dy, float box[4]) {
    for (int i = 0; i < 4; ++i) {
        box[0] = std::min(box[0], q[i].x + dx);
        box[1] = std::min(box[1], q[i].y + dy);
        box[2] = std::max(box[2], q[i].x + dx);
        box[3] = std::max(box[3], q[i].y + dy);
    }
}
}  // namespace

// Flattens steps into one entry per quad of four vertices, each carrying the clip in force. Batch
// boundaries vanish, so the same quads grouped into different batches still compare equal.
template <class Steps>
static void listQuads(const Steps& steps, const std::vector<Vertex>& vertices, std::vector<QuadState>& out) {
    out.clear();
    const PixelRect* clip = nullptr;
    for (const auto& s : steps) {
        if (s.vertexCount == 0) {
            clip = s.clipped ? &s.clip : nullptr;
            continue;
        }
        for (int q = s.firstVertex; q < s.firstVertex + s.vertexCount; q += 4)
            out.push_back({vertices.data() + q, s.texture, s.textureVersion, s.blend, s.sampling, clip});
    }
}

// Finds the output rectangle outside which both frames look the same. No value means that the
// whole frame must be drawn, not that nothing changed. Differences in clear colour, output size or
// viewport affect every pixel, so they end the search at once.
std::optional<PixelRect> BatchingRenderer::damageBetween(const Frame& now, const Frame& before) {
    if (!(now.clear == before.clear) || now.outputSize.width != before.outputSize.width ||
        now.outputSize.height != before.outputSize.height || !(now.viewport == before.viewport))
        return std::nullopt;
    // Kept per thread so that the arrays' capacity is reused from frame to frame.
    thread_local std::vector<QuadState> a, b;
    listQuads(now.steps, now.vertices, a);
    listQuads(before.steps, before.vertices, b);
    // Quads alike at both ends are left alone; between them, quads that differ where both frames
    // have as many, and all of them where a quad came or went.
    size_t head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    // Vertices are relative to the viewport's corner, while the damage is in output pixels.
    const auto dx = float(now.viewport.x), dy = float(now.viewport.y);
    constexpr float kEmpty = 1e30f;
    float box[4] = {kEmpty, kEmpty, -kEmpty, -kEmpty};
    // Both the old and the new place of a changed quad are included, because the spot it left
    // needs repainting too. With quads A B C D before and A B X C D now, head and tail are both 2
    // and only X is boxed.
    if (a.size() == b.size()) {
        for (size_t i = head; i < a.size() - tail; ++i)
            if (!(a[i] == b[i])) include(a[i].v, dx, dy, box), include(b[i].v, dx, dy, box);
    } else {
        for (size_t i = head; i < a.size() - tail; ++i) include(a[i].v, dx, dy, box);
        for (size_t i = head; i < b.size() - tail; ++i) include(b[i].v, dx, dy, box);
    }
    if (box[0] > box[2]) return std::nullopt;  // only clips moved, around nothing: drawn whole
    // A pixel beyond the corners each way, where linear sampling and edge coverage may still reach.
    const PixelRect& v = now.viewport;
    // A box from 10.5 to 20.2 across becomes 9 to 22, a width of 13, unless the viewport cuts it
    // shorter.
    const int x0 = std::max(v.x, int(std::floor(box[0])) - 1), y0 = std::max(v.y, int(std::floor(box[1])) - 1);
    const int x1 = std::min(v.x + v.w, int(std::ceil(box[2])) + 1), y1 = std::min(v.y + v.h, int(std::ceil(box[3])) + 1);
    const PixelRect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // Past half the design area a whole frame costs about the same and needs no scissor.
    if (2LL * r.w * r.h > 1LL * v.w * v.h) return std::nullopt;
    return r;
}

// Fixes the mapping for the whole frame, so it must run before any clip or quad is added. A fixed
// design size, used when both its sides are positive, takes the place of the Director's size and
// policy.
void BatchingRenderer::beginFrame(const Color4B& clear) {
    const Size output = deviceOutputSize();
    const bool fixed = m_fixedDesign.width > 0 && m_fixedDesign.height > 0;
    Director* director = Director::getInstance();
    m_design = fixed ? m_fixedDesign : director->getWinSize();
    const DesignFit fit =
        fitDesign(m_design, output, fixed ? ResolutionPolicy::ExactFit : director->getResolutionPolicy());
    m_output = Size(fit.width, fit.height);
    m_batcher.setMapping(m_design, m_output);
    m_batcher.beginFrame();
    m_clips.clear();
    m_frame.clear = clear;
    m_frame.outputSize = output;
    m_frame.viewport = PixelRect{int(fit.left), int(fit.top), int(std::lround(fit.width)), int(std::lround(fit.height))};
    m_frame.steps.clear();
}

// Scales to pixels and flips y, since the rectangle's y grows upwards and pixel rows grow
// downwards. With a 960x640 design on 1920x1280, x 10 to 110 and y 20 to 70 become {20, 1140, 200,
// 100}. Edges are rounded rather than sizes, so rectangles sharing an edge still meet.
PixelRect BatchingRenderer::toPixels(const Rect& r) const {
    const float sx = m_design.width > 0 ? m_output.width / m_design.width : 1.f;
    const float sy = m_design.height > 0 ? m_output.height / m_design.height : 1.f;
    const long x0 = std::lround(r.getMinX() * sx), x1 = std::lround(r.getMaxX() * sx);
    const long y0 = std::lround(m_output.height - r.getMaxY() * sy);
    const long y1 = std::lround(m_output.height - r.getMinY() * sy);
    return PixelRect{int(x0), int(y0), int(std::max(0L, x1 - x0)), int(std::max(0L, y1 - y0))};
}

void BatchingRenderer::drawBatch(const QuadBatch& batch) {
    Step step;
    step.texture = batch.texture;
    // The version is recorded beside the pointer, so a step with the same texture at another
    // version counts as different.
    step.textureVersion = batch.texture ? batch.texture->getVersion() : 0;
    step.blend = batch.blend;
    step.sampling = batch.sampling;
    step.firstVertex = batch.firstVertex;
    step.vertexCount = batch.vertexCount;
    m_frame.steps.push_back(step);
}

// Records the clip now in force as a step without vertices; replay and listQuads take a zero
// vertexCount as a clip change, so a batch must never have one.
void BatchingRenderer::recordClip() {
    Step step;
    step.clipped = !m_clips.empty();
    if (step.clipped) step.clip = m_clips.back();
    m_frame.steps.push_back(step);
}

void BatchingRenderer::pushClip(const Rect& worldRect) {
    // Quads queued so far belong to the outer clip, so they are flushed ahead of the new clip
    // step.
    m_batcher.flush();
    PixelRect r = toPixels(worldRect);
    if (!m_clips.empty()) {
        const PixelRect& o = m_clips.back();
        int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        // The new clip is cut to the enclosing one: {80, 50, 60, 30} inside {0, 0, 100, 100} gives
        // {80, 50, 20, 30}. Without overlap a side becomes zero, but the entry is still pushed so
        // that popClip stays paired.
        r = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    m_clips.push_back(r);
    recordClip();
}

void BatchingRenderer::popClip() {
    if (m_clips.empty()) return;
    m_batcher.flush();
    m_clips.pop_back();
    recordClip();
}

void BatchingRenderer::endFrame() {
    m_batcher.flush();
    m_clips.clear();
    // Must follow the flush, which may still add the last batch.
    m_batcher.swapVertices(m_frame.vertices);
    m_lastDrawCalls = m_batcher.batchCount();
    m_lastPresented = !m_skipUnchanged || m_invalid || !(m_frame == m_shown);
    // A skipped frame is not swapped in, so m_shown still describes what was last presented.
    if (!m_lastPresented) return;
    m_damage.reset();
    // After an invalidation m_shown cannot serve as a base, so no damage is worked out and the
    // whole frame is drawn.
    if (m_skipUnchanged && !m_invalid) m_damage = damageBetween(m_frame, m_shown);
    replay();
    m_invalid = false;
    std::swap(m_frame, m_shown);  // the older frame's arrays are reused for the next one
}

void BatchingRenderer::replay() {
    const Frame& f = m_frame;
    // When the device declines partial drawing, m_damage is cleared so that it does not claim a
    // limit that was not applied.
    if (!deviceSetDamage(m_damage ? &*m_damage : nullptr)) m_damage.reset();
    deviceBeginFrame(f.vertices);
    deviceSetViewport(f.viewport);
    deviceSetClip(nullptr);
    deviceClear(f.clear);
    bool clipped = false;
    QuadBatch batch;
    for (const Step& s : f.steps) {
        if (s.vertexCount == 0) {
            deviceSetClip(s.clipped ? &s.clip : nullptr);
            clipped = s.clipped;
            continue;
        }
        batch.texture = s.texture;
        batch.blend = s.blend;
        batch.sampling = s.sampling;
        batch.firstVertex = s.firstVertex;
        batch.vertices = f.vertices.data() + s.firstVertex;
        batch.vertexCount = s.vertexCount;
        // Each quad has four vertices and six indices: 12 vertices make 3 quads and 18 indices.
        batch.indices = m_batcher.indices(size_t(s.vertexCount / 4));
        batch.indexCount = s.vertexCount / 4 * 6;
        deviceDraw(batch);
    }
    // A frame that ended inside an unpopped clip would otherwise leave it set on the device.
    if (clipped) deviceSetClip(nullptr);
    devicePresent();
}

}  // namespace eng
