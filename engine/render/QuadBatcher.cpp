// Quad batching: vertices mapped to pixels once, one shared index pattern for every batch.
#include "engine/render/QuadBatcher.h"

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
    size_t n = m_vertices.size();
    m_vertices.resize(n + 4);
    Vertex* out = &m_vertices[n];
    const Vertex* in[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (int i = 0; i < 4; ++i) {
        out[i] = *in[i];
        out[i].x = in[i]->x * m_sx;
        out[i].y = m_outHeight - in[i]->y * m_sy;
    }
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
