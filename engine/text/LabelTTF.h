// A text label in a TrueType font, rendered into its own texture and drawn as a sprite.
#pragma once
#include <string>

#include "engine/render/Sprite.h"
#include "engine/text/TextAlignment.h"

namespace eng {

// The font is found by family name through the font resolver ("Arial" and the game's other
// families map to installed look-alikes; characters the font lacks come from a fallback,
// e.g. Chinese). The text is rasterised at the director's content scale factor in pixels
// per point. White glyphs are tinted by the node's colour, so setColor does not re-render.
// With dimensions, the content size is the box and the text is aligned and wrapped in it
// (a zero width: no wrapping; a zero height: as tall as the text); without, it is the
// text's own size.
class LabelTTF : public Sprite {
public:
    // Size in points. Returned in the deferred-release state; nullptr when no font at all
    // can be opened.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::Top);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO,
                        TextHAlignment hAlignment = TextHAlignment::Center,
                        TextVAlignment vAlignment = TextVAlignment::Top);
    ~LabelTTF() override;

    // Each setter renders the text again when the value changes.
    void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fFontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // Where a caret after the last character sits, in the label's node space (points):
    // the bottom of the last line; and the line height.
    Vec2 getEndOfTextPosition() const { return m_endOfText; }
    float getLineHeight() const { return m_fLineHeight; }

protected:
    LabelTTF() = default;
    bool updateTexture();

    std::string m_string;
    std::string m_fontName;
    float m_fFontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Center;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    Vec2 m_endOfText;
    float m_fLineHeight = 0;
};

}  // namespace eng
