// Frame bracketing, clip nesting, the point-to-pixel mapping (the design fit) and the recorded frame
// shared by the backends.
#include "engine/render/BatchingRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace eng {

bool BatchingRenderer::Frame::operator==(const Frame& o) const {
    // Vertices are plain floats and bytes without padding, so they compare as memory.
    static_assert(sizeof(Vertex) == 4 * sizeof(float) + sizeof(Color4B));
    return clear == o.clear && outputSize.width == o.outputSize.width && outputSize.height == o.outputSize.height &&
           viewport == o.viewport && steps == o.steps && vertices.size() == o.vertices.size() &&
           (vertices.empty() || std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex)) == 0);
}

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
    step.textureVersion = batch.texture ? batch.texture->getVersion() : 0;
    step.blend = batch.blend;
    step.sampling = batch.sampling;
    step.firstVertex = batch.firstVertex;
    step.vertexCount = batch.vertexCount;
    m_frame.steps.push_back(step);
}

void BatchingRenderer::recordClip() {
    Step step;
    step.clipped = !m_clips.empty();
    if (step.clipped) step.clip = m_clips.back();
    m_frame.steps.push_back(step);
}

void BatchingRenderer::pushClip(const Rect& worldRect) {
    m_batcher.flush();
    PixelRect r = toPixels(worldRect);
    if (!m_clips.empty()) {
        const PixelRect& o = m_clips.back();
        int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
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
    m_batcher.swapVertices(m_frame.vertices);
    m_lastDrawCalls = m_batcher.batchCount();
    m_lastPresented = !m_skipUnchanged || m_invalid || !(m_frame == m_shown);
    if (!m_lastPresented) return;
    replay();
    m_invalid = false;
    std::swap(m_frame, m_shown);  // the older frame's arrays are reused for the next one
}

void BatchingRenderer::replay() {
    const Frame& f = m_frame;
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
        batch.indices = m_batcher.indices(size_t(s.vertexCount / 4));
        batch.indexCount = s.vertexCount / 4 * 6;
        deviceDraw(batch);
    }
    if (clipped) deviceSetClip(nullptr);
    devicePresent();
}

}  // namespace eng
