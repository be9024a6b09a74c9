// Turns a string, a font and a box into a pixel buffer; the font library lives in a backend.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/TextAlignment.h"

namespace eng {

struct TextRequest {
    std::string text;      // UTF-8
    std::string fontName;  // family name, alias or font file
    float fontSize = 12;   // points
    float boxWidth = 0;    // points; 0 = no wrapping, as wide as the text
    float boxHeight = 0;   // points; 0 = as tall as the text
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    float pixelsPerPoint = 2;
};

// White glyphs whose alpha is their coverage (straight alpha, RGBA bytes, top row first),
// so a vertex colour tints them to any colour without rendering again.
struct TextBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Where a caret after the last character goes: x of the pen and the top of its line,
    // in pixels from the top-left; and the distance between lines.
    float endX = 0, endY = 0, lineHeight = 0;

    uint8_t alphaAt(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // Renders the text; false (and an empty bitmap) when no font could be opened.
    // Empty text without a box gives an empty bitmap and true.
    virtual bool rasterize(const TextRequest& request, TextBitmap& out) = 0;

    // The process-wide rasteriser (the font-library backend unless replaced).
    static TextRasterizer& getInstance();
    // Replaces it (tests); nullptr restores the backend's.
    static void setInstance(std::unique_ptr<TextRasterizer> rasterizer);
};

// Provided by the backend that owns the font library.
std::unique_ptr<TextRasterizer> createDefaultTextRasterizer();

}  // namespace eng
