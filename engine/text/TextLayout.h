// Line breaking and box alignment of measured text, independent of any font library.
#pragma once
#include <string>
#include <vector>

#include "engine/text/TextAlignment.h"

namespace eng {

// One laid-out line: characters [begin, end) of the text (trailing spaces and the line
// break left out), its width and where it starts, in pixels from the box's top-left.
struct TextLine {
    size_t begin = 0, end = 0;
    float width = 0;
    float x = 0, y = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    // The bitmap the text goes into: the box when one was given, else the text's extent.
    int width = 0, height = 0;
};

struct TextBox {
    float width = 0;   // pixels; 0 = no wrapping, as wide as the widest line
    float height = 0;  // pixels; 0 = as tall as the lines
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
};

// Whether a line may break before or after this character without a space (Chinese,
// Japanese and Korean text breaks between any two characters).
bool breaksAnywhere(char32_t c);

// Lays out text whose characters advance by `advances` (pixels, one per character) in
// lines `lineHeight` pixels apart. A box width wraps at spaces and around CJK characters,
// and inside a word only when the word alone is wider than the box.
TextLayoutResult layoutText(const std::u32string& text, const std::vector<float>& advances,
                            float lineHeight, const TextBox& box);

}  // namespace eng
