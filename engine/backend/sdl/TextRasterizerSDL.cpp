// Text rasteriser over SDL2_ttf: per-character font fallback, wrapping and box alignment.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/text/FontResolver.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRasterizer.h"
#include "engine/text/Utf8.h"

namespace eng {

namespace {

// Bounds a label's bitmap (64 MB at most), so a runaway box size fails instead of swapping.
constexpr int kMaxBitmapSide = 8192;
// Both limits are needed: 8192 × 8192 passes the side limit but is four times this one. At full
// width the tallest bitmap is 2048 rows.
constexpr long kMaxBitmapPixels = 16L << 20;

// Turns a text request into a white bitmap whose alpha holds the glyph coverage. Opened fonts are
// kept for the object's lifetime, keyed by file, face index and pixel size, so repeated labels
// don't reopen them.
class TextRasterizerSDL final : public TextRasterizer {
public:
    TextRasterizerSDL() {
        // SDL_ttf is shut down in the destructor only if this object started it; a library already
        // running is left to whoever initialised it.
        if (!TTF_WasInit()) ownsTtf_ = TTF_Init() == 0;
    }
    ~TextRasterizerSDL() override {
        // Fonts have to be closed before TTF_Quit, which ends the library they belong to.
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (ownsTtf_) TTF_Quit();
    }

    bool rasterize(const TextRequest& request, TextBitmap& out) override;

private:
    using Key = std::tuple<std::string, int, int>;

    // The cache owns the returned font, so callers must not close it.
    TTF_Font* open(const FontFace& face, int pixelSize) {
        if (!face.valid()) return nullptr;
        const Key key{face.file, face.index, pixelSize};
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
        // Glyphs are placed by their advances alone, so kerning stays off.
        if (font) TTF_SetFontKerning(font, 0);
        // A failed open is stored as null too, so a bad file is tried once per size, not on each
        // label.
        fonts_[key] = font;
        return font;
    }

    std::map<Key, TTF_Font*> fonts_;
    bool ownsTtf_ = false;
};

// Merges one rendered run into the bitmap at left, top, clipping whatever falls outside. Only
// alpha is written; the colour bytes are filled by rasterize.
void blendAlpha(TextBitmap& out, SDL_Surface* glyphs, int left, int top) {
    SDL_Surface* argb = glyphs;
    if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888)
        argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= out.height) continue;
        // Rows are stepped by pitch, in bytes, because a surface row may be padded beyond its
        // width.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<size_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= out.width) continue;
            const unsigned a = row[x] >> 24;
            if (!a) continue;
            uint8_t& dst = out.rgba[(static_cast<size_t>(ty) * out.width + tx) * 4 + 3];
            // Coverage is combined so overlapping runs don't erase each other: 128 over 128 gives
            // 128 + 128 * 127 / 255 = 191. The sum can't pass 255.
            dst = static_cast<uint8_t>(a + dst * (255 - a) / 255);
        }
    }
    SDL_UnlockSurface(argb);
    // Only the converted copy is freed here; the surface passed in remains the caller's.
    if (argb != glyphs) SDL_FreeSurface(argb);
}

// Picks a font for each character, measures, lays out the lines, then draws each line in runs of
// one font. The arrays text, fontOf and advances share one index, as do faces, fonts and used. On
// false the bitmap is left in its reset state.
bool TextRasterizerSDL::rasterize(const TextRequest& request, TextBitmap& out) {
    out = TextBitmap{};
    if (!ownsTtf_ && !TTF_WasInit()) return false;
    // Rejects NaN, infinite, negative and huge values before they reach the rounding and layout
    // arithmetic.
    for (float v : {request.fontSize, request.boxWidth, request.boxHeight, request.pixelsPerPoint})
        if (!std::isfinite(v) || v < 0 || v > 1e7f) return false;
    const float ppp = request.pixelsPerPoint > 0 ? request.pixelsPerPoint : 1;
    // Size 12 at 1.5 pixels per point opens an 18-pixel font; a size that rounds to 0 is raised to
    // 1.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(request.fontSize * ppp)));

    FontResolver& resolver = FontResolver::instance();
    std::vector<FontFace> faces{resolver.resolve(request.fontName)};
    for (const FontFace& f : resolver.fallbackChain())
        if (!(f == faces[0])) faces.push_back(f);
    std::vector<TTF_Font*> fonts;
    for (const FontFace& f : faces) fonts.push_back(open(f, pixelSize));
    if (!fonts[0]) {
        // The primary face failed to open: the first fallback that opens stands in.
        auto usable = std::find_if(fonts.begin(), fonts.end(), [](TTF_Font* f) { return f; });
        if (usable == fonts.end()) return false;
        // Both arrays are swapped together to keep their indices matched. The null font moves to
        // the fallback's old slot, which is why later loops test for null.
        std::swap(fonts[0], *usable);
        std::swap(faces[0], faces[usable - fonts.begin()]);
    }

    std::u32string text = decodeUtf8(request.text);
    // Done before the per-character arrays are sized, so their indices match the cleaned text. A
    // CR LF pair becomes a single line break.
    text.erase(std::remove(text.begin(), text.end(), U'\r'), text.end());
    std::replace(text.begin(), text.end(), U'\t', U' ');

    // Each character goes to the first font that has it; the primary one draws the rest.
    std::vector<size_t> fontOf(text.size(), 0);
    std::vector<float> advances(text.size(), 0);
    std::vector<bool> used(fonts.size(), false);
    used[0] = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') continue;
        // The value fonts.size() means that no font has been found yet, and it also ends the
        // search loop below.
        size_t pick = fonts.size();
        for (size_t f = 0; f < fonts.size() && pick == fonts.size(); ++f)
            if (fonts[f] && TTF_GlyphIsProvided32(fonts[f], c)) pick = f;
        if (pick == fonts.size()) {
            FontFace extra = resolver.faceForCharacter(c);
            auto known = std::find(faces.begin(), faces.end(), extra);
            if (known != faces.end()) {
                pick = known - faces.begin();
            } else if (TTF_Font* font = open(extra, pixelSize)) {
                faces.push_back(extra);
                fonts.push_back(font);
                used.push_back(false);
                pick = fonts.size() - 1;
            }
            // Catches an extra face that failed to open, now or earlier, and falls back to the
            // primary font, which is known to be open.
            if (pick >= fonts.size() || !fonts[pick]) pick = 0;
        }
        fontOf[i] = pick;
        used[pick] = true;
        int advance = 0;
        if (TTF_GlyphMetrics32(fonts[pick], c, nullptr, nullptr, nullptr, nullptr, &advance) == 0)
            advances[i] = static_cast<float>(advance);
    }

    int ascent = 0, descent = 0, lineSkip = 0;
    for (size_t f = 0; f < fonts.size(); ++f) {
        // Fonts that draw nothing don't stretch the line. The primary one is marked used from the
        // start, so empty text still has a line height.
        if (!used[f] || !fonts[f]) continue;
        ascent = std::max(ascent, TTF_FontAscent(fonts[f]));
        // SDL_ttf reports descent as a negative number below the baseline, hence the sign change.
        descent = std::max(descent, -TTF_FontDescent(fonts[f]));
        lineSkip = std::max(lineSkip, TTF_FontLineSkip(fonts[f]));
    }
    const float lineHeight = static_cast<float>(std::max(lineSkip, ascent + descent));

    const TextBox box{request.boxWidth * ppp, request.boxHeight * ppp, request.hAlign, request.vAlign};
    out.lineHeight = lineHeight;
    // Empty text without a box succeeds with no pixels, but still reports the line height.
    if (text.empty() && box.width <= 0 && box.height <= 0) return true;
    const TextLayoutResult layout = layoutText(text, advances, lineHeight, box);
    // The sides are tested first, so the product is at most 8192 × 8192 and fits even a 32-bit
    // long.
    if (layout.width > kMaxBitmapSide || layout.height > kMaxBitmapSide ||
        static_cast<long>(layout.width) * layout.height > kMaxBitmapPixels) {
        out.lineHeight = 0;
        return false;
    }
    if (!layout.lines.empty()) {
        // Trailing spaces count for the caret though the layout trims them.
        const TextLine& last = layout.lines.back();
        out.endX = last.x;
        // Runs to the end of the text, not to last.end, which is what brings the trimmed spaces
        // back in.
        for (size_t i = last.begin; i < text.size(); ++i) out.endX += advances[i];
        out.endY = last.y;
    }

    out.width = layout.width;
    out.height = layout.height;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (size_t p = 0; p < out.rgba.size(); p += 4) out.rgba[p] = out.rgba[p + 1] = out.rgba[p + 2] = 255;

    const SDL_Color white{255, 255, 255, 255};
    for (const TextLine& line : layout.lines) {
        float penX = line.x;
        size_t i = line.begin;
        while (i < line.end) {
            // Groups neighbours that share a font: three primary characters followed by two
            // fallback ones make two runs.
            size_t j = i;
            float runWidth = 0;
            while (j < line.end && fontOf[j] == fontOf[i]) runWidth += advances[j++];
            TTF_Font* font = fonts[fontOf[i]];
            const std::string run = encodeUtf8(text.substr(i, j - i));
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.c_str(), white)) {
                // Puts all fonts on one baseline: with a line ascent of 20, a font whose ascent is
                // 15 starts 5 pixels lower.
                const int top = static_cast<int>(line.y) + ascent - TTF_FontAscent(font);
                blendAlpha(out, s, static_cast<int>(std::lround(penX)), top);
                SDL_FreeSurface(s);
            }
            // The pen moves by the measured advances even if the run failed to render, so later
            // runs keep their laid-out places. It stays fractional and is rounded only for
            // drawing, so rounding errors don't add up.
            penX += runWidth;
            i = j;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<TextRasterizer> createDefaultTextRasterizer() {
    return std::make_unique<TextRasterizerSDL>();
}

}  // namespace eng
