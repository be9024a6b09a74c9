// Frame bracketing, clip nesting and the point-to-pixel mapping (the design fit) shared by the backends.
#include "engine/render/BatchingRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"

namespace eng {

// Runs a frame over a device: beginFrame fixes the design-to-pixel mapping and clears the clips,
// quads and clips follow, and endFrame draws what is queued and presents. The batcher delays
// drawing, so each clip change flushes it first.
void BatchingRenderer::beginFrame(const Color4B& clear) {
    const Size output = deviceOutputSize();
    const bool fixed = m_fixedDesign.width > 0 && m_fixedDesign.height > 0;
    Director* director = Director::getInstance();
    m_design = fixed ? m_fixedDesign : director->getWinSize();
    const DesignFit fit =
        fitDesign(m_design, output, fixed ? ResolutionPolicy::ExactFit : director->getResolutionPolicy());
    m_output = Size(fit.width, fit.height);
    m_batcher.setMapping(m_design, m_output);
    deviceSetViewport(PixelRect{int(fit.left), int(fit.top), int(std::lround(fit.width)), int(std::lround(fit.height))});
    m_batcher.resetCount();
    m_clips.clear();
    deviceSetClip(nullptr);
    deviceClear(clear);
}

// World y grows upwards and pixel y downwards, so the top edge comes from getMaxY. With a 480x320
// design on 960x640 pixels, x 10 to 110 and y 20 to 70 give x 20, y 500, width 200, height 100.
PixelRect BatchingRenderer::toPixels(const Rect& r) const {
    const float sx = m_design.width > 0 ? m_output.width / m_design.width : 1.f;
    const float sy = m_design.height > 0 ? m_output.height / m_design.height : 1.f;
    const long x0 = std::lround(r.getMinX() * sx), x1 = std::lround(r.getMaxX() * sx);
    const long y0 = std::lround(m_output.height - r.getMaxY() * sy);
    const long y1 = std::lround(m_output.height - r.getMinY() * sy);
    return PixelRect{int(x0), int(y0), int(std::max(0L, x1 - x0)), int(std::max(0L, y1 - y0))};
}

void BatchingRenderer::pushClip(const Rect& worldRect) {
    // Quads already queued belong to the earlier clip and must be drawn before it changes.
    m_batcher.flush();
    PixelRect r = toPixels(worldRect);
    if (!m_clips.empty()) {
        const PixelRect& o = m_clips.back();
        int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        // Rectangles that do not overlap give a zero size, not a negative one.
        r = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    m_clips.push_back(r);
    deviceSetClip(&m_clips.back());
}

void BatchingRenderer::popClip() {
    if (m_clips.empty()) return;
    m_batcher.flush();
    m_clips.pop_back();
    deviceSetClip(m_clips.empty() ? nullptr : &m_clips.back());
}

void BatchingRenderer::endFrame() {
    // Flushing first draws the last batch under its own clip and includes it in the count below.
    m_batcher.flush();
    if (!m_clips.empty()) {
        m_clips.clear();
        deviceSetClip(nullptr);
    }
    m_lastDrawCalls = m_batcher.batchCount();
    devicePresent();
}

}  // namespace eng
