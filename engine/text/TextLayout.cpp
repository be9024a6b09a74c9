// Line breaking and box alignment of measured text, independent of any font library.
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Closing punctuation never starts a line; it stays with the character before it.
bool isClosing(char32_t c) {
    static constexpr char32_t kClosing[] = {U'，', U'。', U'、', U'！', U'？', U'；', U'：', U'）',
                                            U'」', U'』', U'》', U'〉', U'】', U',', U'.', U'!',
                                            U'?', U';', U':', U')'};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

struct Span {
    size_t begin, end;
};

// Splits a paragraph (no line breaks inside) into lines no wider than maxWidth.
void wrapParagraph(const std::u32string& text, const std::vector<float>& adv, size_t begin,
                   size_t end, float maxWidth, std::vector<Span>& out) {
    size_t lineStart = begin;
    while (lineStart < end) {
        float width = 0;
        size_t i = lineStart;
        size_t lastBreak = lineStart;  // a line may end before this index
        while (i < end) {
            const char32_t c = text[i];
            if (i > lineStart && !isClosing(c) &&
                (isSpace(text[i - 1]) || breaksAnywhere(c) || breaksAnywhere(text[i - 1])))
                lastBreak = i;
            if (!isSpace(c) && width + adv[i] > maxWidth && i > lineStart) break;
            width += adv[i];
            ++i;
        }
        if (i >= end) {
            out.push_back({lineStart, end});
            break;
        }
        // Break at the last opportunity; a word wider than the box breaks where it overflows.
        size_t cut = lastBreak > lineStart ? lastBreak : i;
        out.push_back({lineStart, cut});
        lineStart = cut;
        while (lineStart < end && isSpace(text[lineStart])) ++lineStart;
    }
}

}  // namespace

bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||    // CJK radicals, kana, ideographs, punctuation
           (c >= 0xAC00 && c <= 0xD7AF) ||    // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);    // supplementary ideographs
}

TextLayoutResult layoutText(const std::u32string& text, const std::vector<float>& advances,
                            float lineHeight, const TextBox& box) {
    std::vector<Span> spans;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n') continue;
        if (box.width > 0 && i > start)
            wrapParagraph(text, advances, start, i, box.width, spans);
        else
            spans.push_back({start, i});
        start = i + 1;
    }

    TextLayoutResult result;
    float widest = 0;
    for (const Span& s : spans) {
        TextLine line;
        line.begin = s.begin;
        line.end = s.end;
        while (line.end > line.begin && isSpace(text[line.end - 1])) --line.end;
        for (size_t i = line.begin; i < line.end; ++i) line.width += advances[i];
        widest = std::max(widest, line.width);
        result.lines.push_back(line);
    }

    const float textHeight = lineHeight * static_cast<float>(result.lines.size());
    const float boxW = box.width > 0 ? box.width : widest;
    const float boxH = box.height > 0 ? box.height : textHeight;
    result.width = static_cast<int>(std::ceil(boxW));
    result.height = static_cast<int>(std::ceil(boxH));

    float top = 0;
    if (box.vAlign == TextVAlignment::Center) top = (boxH - textHeight) / 2;
    if (box.vAlign == TextVAlignment::Bottom) top = boxH - textHeight;
    for (size_t n = 0; n < result.lines.size(); ++n) {
        TextLine& line = result.lines[n];
        if (box.hAlign == TextHAlignment::Center) line.x = (boxW - line.width) / 2;
        if (box.hAlign == TextHAlignment::Right) line.x = boxW - line.width;
        line.y = top + lineHeight * static_cast<float>(n);
        // Whole pixels keep glyphs sharp.
        line.x = std::round(line.x);
        line.y = std::round(line.y);
    }
    return result;
}

}  // namespace eng
