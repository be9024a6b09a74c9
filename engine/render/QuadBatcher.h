// Collects a frame's quads in window pixels and merges neighbours that share texture, blend and sampling.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

// A run of quads drawn by one call: 4 vertices (window pixels, origin top-left) and 6
// indices per quad. Pointers stay valid only during the call that receives the batch.
struct QuadBatch {
    Texture2D* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    Sampling sampling = Sampling::Linear;
    const Vertex* vertices = nullptr;
    int vertexCount = 0;
    const int* indices = nullptr;
    int indexCount = 0;
    // Where the batch's vertices start in the frame's vertex array (QuadBatcher::vertices()).
    int firstVertex = 0;
};

class BatchSink {
public:
    virtual void drawBatch(const QuadBatch& batch) = 0;

protected:
    ~BatchSink() = default;
};

class QuadBatcher {
public:
    explicit QuadBatcher(BatchSink& sink) : m_sink(sink) {}

    // Points (origin bottom-left, y up) to pixels (origin top-left, y down), exact fit:
    // x and y scaled independently so the design area fills the output.
    void setMapping(const Size& designPoints, const Size& outputPixels);
    // A quad that shows its texels 1:1 and upright lands on whole pixels and samples the
    // nearest texel (it would sample texel centres anyway; nearest is cheaper and exact).
    // Off by default: SDL's renderer decides its sampling per texture.
    void setSnapUnscaled(bool snap) { m_snap = snap; }
    // Queues a quad in world points; a change of texture, blend or sampling first flushes
    // what is queued.
    void add(const Quad& quad, Texture2D* texture, BlendMode blend);
    // Hands what is queued to the sink as one batch. Its vertices stay in the frame's array.
    void flush();
    // Starts a new frame: forgets the frame's vertices and the batch count.
    void beginFrame();
    // Every vertex queued since beginFrame, in order; batches point into it.
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    // Hands the frame's vertices over for another array (emptied at the next beginFrame).
    void swapVertices(std::vector<Vertex>& other) { m_vertices.swap(other); }
    // The shared index pattern for at least `quads` quads (6 indices each, from vertex 0).
    const int* indices(size_t quads);
    // Batches handed to the sink since the frame began.
    int batchCount() const { return m_batches; }

private:
    Sampling samplingFor(Vertex* v, Texture2D* texture) const;
    // Hands the vertices from the batch's start to `end` to the sink.
    void emit(size_t end);

    BatchSink& m_sink;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
    size_t m_batchStart = 0;  // first vertex of the batch being queued
    Texture2D* m_texture = nullptr;
    BlendMode m_blend = BlendMode::Alpha;
    Sampling m_sampling = Sampling::Linear;
    float m_sx = 1, m_sy = 1, m_outHeight = 0;
    bool m_snap = false;
    int m_batches = 0;
};

}  // namespace eng
