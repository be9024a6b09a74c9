// Small pictures for the render tests: blank and filled images, copies, quarter turns and pixel comparisons.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace test {

// Builds small RGBA pictures in memory and compares them pixel by pixel. A picture is sized first,
// then painted through a pointer to the four channel bytes of one pixel, and comparisons read the
// same bytes back. No coordinate is clipped here, so callers must keep rectangles and copied
// pictures inside the target.
inline void setPixel(eng::Image& img, int x, int y, eng::Color4B c) {
    uint8_t* p = img.pixel(x, y);
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

inline eng::Image blankImage(int w, int h, eng::Color4B c = eng::Color4B(0, 0, 0, 0)) {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) setPixel(img, x, y, c);
    return img;
}

inline void fillRect(eng::Image& img, int x, int y, int w, int h, eng::Color4B c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) setPixel(img, i, j, c);
}

inline void blit(eng::Image& dst, const eng::Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i)
            for (int k = 0; k < 4; ++k) dst.pixel(x + i, y + j)[k] = src.pixel(i, j)[k];
}

// The picture turned 90° clockwise, as a packer stores a rotated frame.
inline eng::Image rotatedClockwise(const eng::Image& src) {
    eng::Image out = blankImage(src.height, src.width);
    // Width and height swap, and source row r becomes column height - 1 - r. In a picture 3 wide
    // and 2 high, (0, 0) lands at (1, 0) and (2, 1) at (0, 2).
    for (int r = 0; r < src.height; ++r)
        for (int c = 0; c < src.width; ++c)
            for (int k = 0; k < 4; ++k) out.pixel(src.height - 1 - r, c)[k] = src.pixel(c, r)[k];
    return out;
}

inline eng::Color4B pixelAt(const eng::Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, y);
    return eng::Color4B(p[0], p[1], p[2], p[3]);
}

inline bool near(eng::Color4B a, eng::Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace test
