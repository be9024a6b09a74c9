// Collects quads in window pixels and merges neighbours that share texture, blend and sampling.
#pragma once
#include <cstddef>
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
    // Queues a quad in world points; a change of texture, blend or sampling first flushes
    // what is queued.
    void add(const Quad& quad, Texture2D* texture, BlendMode blend);
    // Hands what is queued to the sink as one batch.
    void flush();
    // Batches handed to the sink since the last reset.
    int batchCount() const { return m_batches; }
    void resetCount() { m_batches = 0; }

private:
    void growIndices(size_t quads);

    BatchSink& m_sink;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
    Texture2D* m_texture = nullptr;
    BlendMode m_blend = BlendMode::Alpha;
    Sampling m_sampling = Sampling::Linear;
    float m_sx = 1, m_sy = 1, m_outHeight = 0;
    int m_batches = 0;
};

}  // namespace eng
