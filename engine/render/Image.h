// Decoded pictures in memory (8-bit RGBA, straight alpha) and their PNG reading and writing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Rows top to bottom, 4 bytes per pixel in the order R, G, B, A; alpha is not premultiplied.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Decodes a PNG (or another format the image backend reads) from its file bytes.
// False with a message on failure; `out` is left empty then.
bool decodeImage(const std::vector<unsigned char>& bytes, Image& out, std::string& error);
// Writes the image as a PNG file; false with a message on failure.
bool savePng(const Image& image, const std::string& path, std::string& error);

}  // namespace eng
