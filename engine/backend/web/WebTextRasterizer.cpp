// Text rasteriser over the page's canvas 2D: the browser's fonts (its own fallback for Chinese), measured
// a character at a time so the engine's layout wraps and aligns it, drawn white into ImageData.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/text/FontResolver.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRasterizer.h"
#include "engine/text/Utf8.h"

// metrics[0], [1]: the font's ascent and descent in pixels, the tallest of its faces for Latin and Chinese.
EM_JS(void, eng_web_text_measure, (const char* font, const uint32_t* codes, int count, float* advances, float* metrics), {
    if (!Module.engTextCanvas) Module.engTextCanvas = document.createElement("canvas");
    const ctx = Module.engTextCanvas.getContext("2d", {willReadFrequently : true});
    ctx.font = UTF8ToString(font);
    ctx.fontKerning = "none";
    for (let i = 0; i < count; ++i) {
        const c = HEAPU32[(codes >> 2) + i];
        HEAPF32[(advances >> 2) + i] = c === 10 ? 0 : ctx.measureText(String.fromCodePoint(c)).width;
    }
    const m = ctx.measureText("\u56FDMg");
    HEAPF32[metrics >> 2] = Math.max(m.fontBoundingBoxAscent || 0, m.actualBoundingBoxAscent || 0);
    HEAPF32[(metrics >> 2) + 1] = Math.max(m.fontBoundingBoxDescent || 0, m.actualBoundingBoxDescent || 0);
});

// lines: lineCount × (begin, end, x, y) as floats; out: width × height RGBA, straight alpha.
EM_JS(void, eng_web_text_draw, (const char* font, const uint32_t* codes, const float* lines, int lineCount, int width,
                                int height, float ascent, uint8_t* out), {
    if (!Module.engTextCanvas) Module.engTextCanvas = document.createElement("canvas");
    const canvas = Module.engTextCanvas;
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext("2d", {willReadFrequently : true});
    ctx.clearRect(0, 0, width, height);
    ctx.font = UTF8ToString(font);
    ctx.fontKerning = "none";
    ctx.fillStyle = "#ffffff";
    ctx.textBaseline = "alphabetic";
    for (let l = 0; l < lineCount; ++l) {
        const at = (lines >> 2) + l * 4;
        let text = "";
        for (let i = HEAPF32[at]; i < HEAPF32[at + 1]; ++i) text += String.fromCodePoint(HEAPU32[(codes >> 2) + i]);
        ctx.fillText(text, HEAPF32[at + 2], HEAPF32[at + 3] + ascent);
    }
    HEAPU8.set(ctx.getImageData(0, 0, width, height).data, out);
});

namespace eng {

namespace {

// Bounds a label's bitmap (64 MB at most), so a runaway box size fails instead of swapping.
constexpr int kMaxBitmapSide = 8192;
constexpr long kMaxBitmapPixels = 16L << 20;

// Faces for what the family's look-alike lacks: the common Latin ones, then Chinese ones of the
// desktops and phones a page may be opened on, then the browser's own.
constexpr const char* kFallbackFamilies =
    "\"Liberation Sans\", Arial, \"WenQuanYi Micro Hei\", \"Noto Sans CJK SC\", \"PingFang SC\", "
    "\"Microsoft YaHei\", sans-serif";

// A CSS font for the request: its family through the alias table ("Comfortaa:bold"), a font file by its
// base name, at the pixel size.
std::string cssFont(const std::string& fontName, int pixelSize) {
    std::string family = fontName;
    const size_t slash = family.find_last_of('/');
    if (slash != std::string::npos) family = family.substr(slash + 1);
    for (const char* ext : {".ttf", ".otf", ".ttc", ".TTF", ".OTF", ".TTC"})
        if (family.size() > 4 && family.compare(family.size() - 4, 4, ext) == 0) family.resize(family.size() - 4);
    std::string pattern = FontResolver::aliasPattern(family);
    std::string weight = "normal";
    const size_t colon = pattern.find(':');
    if (colon != std::string::npos) {
        if (pattern.find("bold", colon) != std::string::npos) weight = "bold";
        pattern.resize(colon);
    }
    pattern.erase(std::remove_if(pattern.begin(), pattern.end(), [](char c) { return c == '"' || c == '\\'; }),
                  pattern.end());
    std::string css = weight + " " + std::to_string(pixelSize) + "px ";
    if (!pattern.empty()) css += "\"" + pattern + "\", ";
    return css + kFallbackFamilies;
}

class WebTextRasterizer final : public TextRasterizer {
public:
    bool rasterize(const TextRequest& request, TextBitmap& out) override;
};

bool WebTextRasterizer::rasterize(const TextRequest& request, TextBitmap& out) {
    out = TextBitmap{};
    for (float v : {request.fontSize, request.boxWidth, request.boxHeight, request.pixelsPerPoint})
        if (!std::isfinite(v) || v < 0 || v > 1e7f) return false;
    const float ppp = request.pixelsPerPoint > 0 ? request.pixelsPerPoint : 1;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(request.fontSize * ppp)));
    const std::string font = cssFont(request.fontName, pixelSize);

    std::u32string text = decodeUtf8(request.text);
    text.erase(std::remove(text.begin(), text.end(), U'\r'), text.end());
    std::replace(text.begin(), text.end(), U'\t', U' ');
    std::vector<uint32_t> codes(text.begin(), text.end());
    std::vector<float> advances(text.size(), 0);
    float metrics[2] = {0, 0};
    eng_web_text_measure(font.c_str(), codes.data(), int(codes.size()), advances.data(), metrics);
    const float ascent = std::ceil(metrics[0]), descent = std::ceil(metrics[1]);
    const float lineHeight = std::max(1.0f, ascent + descent);

    const TextBox box{request.boxWidth * ppp, request.boxHeight * ppp, request.hAlign, request.vAlign};
    out.lineHeight = lineHeight;
    if (text.empty() && box.width <= 0 && box.height <= 0) return true;
    const TextLayoutResult layout = layoutText(text, advances, lineHeight, box);
    if (layout.width > kMaxBitmapSide || layout.height > kMaxBitmapSide ||
        static_cast<long>(layout.width) * layout.height > kMaxBitmapPixels) {
        out.lineHeight = 0;
        return false;
    }
    if (!layout.lines.empty()) {
        // Trailing spaces count for the caret though the layout trims them.
        const TextLine& last = layout.lines.back();
        out.endX = last.x;
        for (size_t i = last.begin; i < text.size(); ++i) out.endX += advances[i];
        out.endY = last.y;
    }
    out.width = layout.width;
    out.height = layout.height;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (out.rgba.empty()) return true;
    std::vector<float> lines;
    for (const TextLine& line : layout.lines)
        lines.insert(lines.end(), {float(line.begin), float(line.end), std::round(line.x), line.y});
    eng_web_text_draw(font.c_str(), codes.data(), lines.data(), int(layout.lines.size()), out.width, out.height, ascent,
                      out.rgba.data());
    // White glyphs: the vertex colour tints them, the alpha is their coverage.
    for (size_t p = 0; p < out.rgba.size(); p += 4) out.rgba[p] = out.rgba[p + 1] = out.rgba[p + 2] = 255;
    return true;
}

}  // namespace

std::unique_ptr<TextRasterizer> createDefaultTextRasterizer() { return std::make_unique<WebTextRasterizer>(); }

}  // namespace eng
