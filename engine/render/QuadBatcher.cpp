// Quad batching: vertices mapped to pixels once, one shared index pattern for every batch.
#include "engine/render/QuadBatcher.h"

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace eng {

namespace {
// Bounds a batch so its vertex and index arrays stay small; larger runs split in two calls.
constexpr size_t kMaxQuadsPerBatch = 16384;
}  // namespace

void QuadBatcher::setMapping(const Size& design, const Size& output) {
    m_sx = design.width > 0 ? output.width / design.width : 1.f;
    m_sy = design.height > 0 ? output.height / design.height : 1.f;
    m_outHeight = output.height;
}

void QuadBatcher::growIndices(size_t quads) {
    size_t have = m_indices.size() / 6;
    if (have >= quads) return;
    m_indices.reserve(quads * 6);
    for (size_t q = have; q < quads; ++q) {
        int base = int(q * 4);  // bl, br, tl, tr: two triangles bl-br-tl and tl-br-tr
        m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
}

void QuadBatcher::add(const Quad& quad, Texture2D* texture, BlendMode blend) {
    Sampling sampling = texture ? texture->getSampling() : Sampling::Linear;
    if (!m_vertices.empty() &&
        (texture != m_texture || blend != m_blend || sampling != m_sampling ||
         m_vertices.size() >= kMaxQuadsPerBatch * 4))
        flush();
    m_texture = texture;
    m_blend = blend;
    m_sampling = sampling;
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
}

void QuadBatcher::flush() {
    if (m_vertices.empty()) return;
    size_t quads = m_vertices.size() / 4;
    growIndices(quads);
    QuadBatch batch;
    batch.texture = m_texture;
    batch.blend = m_blend;
    batch.sampling = m_sampling;
    batch.vertices = m_vertices.data();
    batch.vertexCount = int(m_vertices.size());
    batch.indices = m_indices.data();
    batch.indexCount = int(quads * 6);
    m_sink.drawBatch(batch);
    ++m_batches;
    m_vertices.clear();
}

}  // namespace eng
