// Test helpers for the render tests: temporary folders and small pictures.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace eng::testing {

// A fresh directory, removed with its contents at the end of the scope.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs this writable string rather
        // than a literal.
        std::string tmpl = (std::filesystem::temp_directory_path() / "mirefin-XXXXXX").string();
        // The path is kept only on success; an empty m_path tells the destructor that there is
        // nothing to remove.
        if (mkdtemp(tmpl.data())) m_path = tmpl;
    }
    ~TempDir() {
        // The error_code overload reports file system errors through ec instead of throwing them
        // out of a destructor.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // With a trailing '/'.
    std::string path() const { return m_path + "/"; }
    std::string file(const std::string& name) const { return path() + name; }
    void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }

private:
    std::string m_path;
};

inline Image blankImage(int w, int h, Color4B c = Color4B(0, 0, 0, 0)) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    // Pixels lie row after row without padding, four bytes each, so pixel i starts at byte i * 4.
    for (int i = 0; i < w * h; ++i) {
        img.rgba[i * 4 + 0] = c.r;
        img.rgba[i * 4 + 1] = c.g;
        img.rgba[i * 4 + 2] = c.b;
        img.rgba[i * 4 + 3] = c.a;
    }
    return img;
}

inline void fillRect(Image& img, int x, int y, int w, int h, Color4B c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            uint8_t* p = img.pixel(i, j);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

// Copies all four channels as they are, alpha included, with no blending. The source must fit
// inside dst at (x, y), since nothing is clipped.
inline void blit(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i)
            for (int k = 0; k < 4; ++k) dst.pixel(x + i, y + j)[k] = src.pixel(i, j)[k];
}

// The picture turned 90° clockwise, as a packer stores a rotated frame.
inline Image rotatedClockwise(const Image& src) {
    Image out = blankImage(src.height, src.width);
    // The top row of the source becomes the rightmost column. For a source 3 wide and 2 high, (0,
    // 0) goes to (1, 0) and (2, 1) to (0, 2).
    for (int r = 0; r < src.height; ++r)
        for (int c = 0; c < src.width; ++c)
            for (int k = 0; k < 4; ++k) out.pixel(src.height - 1 - r, c)[k] = src.pixel(c, r)[k];
    return out;
}

inline Color4B pixelAt(const Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, y);
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Each channel is judged alone, alpha too: with the default tolerance 100 matches 102 but not 103.
inline bool near(Color4B a, Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace eng::testing
