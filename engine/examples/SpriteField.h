// The sprite field: many copies of one soft sprite, each moving every frame; the demo's measuring mode and the raw SDL and SFML programs draw the same.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace eng {
class Layer;
}

namespace eng::demo {

// The sprite is this many pixels square.
inline constexpr int kSpriteSize = 32;

// Its pixels: R, G, B, A bytes (straight alpha), rows top down. A warm disc whose alpha falls
// smoothly from opaque at the centre to clear at the rim, so every covered pixel is blended.
inline std::vector<uint8_t> spritePixels() {
    std::vector<uint8_t> px(size_t(kSpriteSize) * kSpriteSize * 4);
    const float half = kSpriteSize / 2.f;
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) {
            const float dx = x + 0.5f - half, dy = y + 0.5f - half;
            const float edge = std::fmax(0.f, 1.f - std::sqrt(dx * dx + dy * dy) / half);
            uint8_t* p = &px[(size_t(y) * kSpriteSize + x) * 4];
            p[0] = 255;
            p[1] = uint8_t(120 + 135 * edge);
            p[2] = uint8_t(40 + 160 * edge * edge);
            p[3] = uint8_t(255 * std::sqrt(edge) + 0.5f);
        }
    return px;
}

// The centre of sprite i at frame f, in pixels from the top-left of a width × height field:
// each sprite follows its own closed path that keeps it whole inside the field.
inline void spritePosition(int i, long frame, float width, float height, float& x, float& y) {
    const float t = float(frame) / 60.f + float(i) * 0.37f;
    const float half = kSpriteSize / 2.f;
    x = width / 2 + (width / 2 - half) * std::sin(t * 0.9f + float(i));
    y = height / 2 + (height / 2 - half) * std::cos(t * 0.7f + float(i) * 1.3f);
}

// Frames counted by a field while it runs, for the frames per second at the end.
struct FrameStats {
    long frames = 0;          // updates run (one a frame)
    double firstSeconds = 0;  // steady-clock seconds of the first and the latest update
    double lastSeconds = 0;
    // Frames per second between the first update and the latest; 0 before two.
    double perSecond() const {
        return frames > 1 && lastSeconds > firstSeconds ? double(frames - 1) / (lastSeconds - firstSeconds) : 0;
    }
};

// A layer over the director's whole design area (its points taken as pixels) with `count`
// sprites on their paths, moved at every frame's update; the back key ends. `stats`
// (optional, not owned, must outlive the layer) counts the frames. Returned in the
// deferred-release state; nullptr when the sprite cannot be made.
Layer* createSpriteField(int count, FrameStats* stats = nullptr);

}  // namespace eng::demo
