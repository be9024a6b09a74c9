// Quad batching: vertices mapped to pixels once, kept for the whole frame, one shared index pattern.
#include "engine/render/QuadBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace eng {

namespace {
// Bounds a batch so its vertex indices fit 16 bits (what GL ES 2 draws); larger runs split.
constexpr size_t kMaxQuadsPerBatch = 16384;
}  // namespace

void QuadBatcher::setMapping(const Size& design, const Size& output) {
    m_sx = design.width > 0 ? output.width / design.width : 1.f;
    m_sy = design.height > 0 ? output.height / design.height : 1.f;
    m_outHeight = output.height;
}

const int* QuadBatcher::indices(size_t quads) {
    size_t have = m_indices.size() / 6;
    if (have < quads) {
        m_indices.reserve(quads * 6);
        for (size_t q = have; q < quads; ++q) {
            int base = int(q * 4);  // bl, br, tl, tr: two triangles bl-br-tl and tl-br-tr
            m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
    }
    return m_indices.data();
}

void QuadBatcher::beginFrame() {
    m_vertices.clear();
    m_batchStart = 0;
    m_batches = 0;
}

// v: the quad's four mapped corners (bl, br, tl, tr), snapped in place when they show texels 1:1.
Sampling QuadBatcher::samplingFor(Vertex* v, Texture2D* texture) const {
    const Sampling own = texture->getSampling();
    if (!m_snap || own == Sampling::Nearest) return own;
    // Upright, not mirrored or turned: u grows to the right and v downwards.
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return own;
    if (v[0].u != v[2].u || v[1].u != v[3].u || v[0].v != v[1].v || v[2].v != v[3].v) return own;
    const float w = v[1].x - v[0].x, h = v[0].y - v[2].y;
    const float tw = (v[1].u - v[0].u) * float(texture->getPixelsWide());
    const float th = (v[0].v - v[2].v) * float(texture->getPixelsHigh());
    constexpr float kTolerance = 1.f / 64;
    if (!(w > 0 && h > 0) || std::abs(w - tw) > kTolerance || std::abs(h - th) > kTolerance) return own;
    const float tw0 = v[0].u * float(texture->getPixelsWide()), th0 = v[2].v * float(texture->getPixelsHigh());
    if (std::abs(tw0 - std::round(tw0)) > kTolerance || std::abs(th0 - std::round(th0)) > kTolerance) return own;
    // The corner moves to whole pixels as SDL's software renderer puts a copy there (truncated),
    // so both renderers show such a quad on the same pixels.
    const float x0 = std::trunc(v[0].x), y0 = std::trunc(v[2].y);
    const float x1 = x0 + std::round(w), y1 = y0 + std::round(h);
    v[0].x = v[2].x = x0;
    v[1].x = v[3].x = x1;
    v[2].y = v[3].y = y0;
    v[0].y = v[1].y = y1;
    return Sampling::Nearest;
}

void QuadBatcher::add(const Quad& quad, Texture2D* texture, BlendMode blend) {
    const size_t n = m_vertices.size();
    if (n + 4 > m_vertices.capacity()) m_vertices.reserve(std::max<size_t>(256, (n + 4) * 2));
    const float sx = m_sx, sy = m_sy, h = m_outHeight;
    auto put = [&](const Vertex& in) {
        Vertex& out = m_vertices.emplace_back(in);
        out.x = in.x * sx;
        out.y = h - in.y * sy;
    };
    put(quad.bl);
    put(quad.br);
    put(quad.tl);
    put(quad.tr);
    // An untextured quad samples nothing: it keeps the run's sampling rather than break it.
    const Sampling sampling = texture ? samplingFor(&m_vertices[n], texture) : m_sampling;
    const size_t queued = n - m_batchStart;
    if (queued > 0 && (texture != m_texture || blend != m_blend || sampling != m_sampling ||
                       queued >= kMaxQuadsPerBatch * 4))
        emit(n);  // the new quad opens the next batch
    m_texture = texture;
    m_blend = blend;
    m_sampling = sampling;
}

void QuadBatcher::flush() { emit(m_vertices.size()); }

void QuadBatcher::emit(size_t end) {
    const size_t count = end - m_batchStart;
    if (count == 0) return;
    QuadBatch batch;
    batch.texture = m_texture;
    batch.blend = m_blend;
    batch.sampling = m_sampling;
    batch.firstVertex = int(m_batchStart);
    batch.vertices = m_vertices.data() + m_batchStart;
    batch.vertexCount = int(count);
    batch.indices = indices(count / 4);
    batch.indexCount = int(count / 4 * 6);
    m_batchStart = end;
    m_sink.drawBatch(batch);
    ++m_batches;
}

}  // namespace eng
