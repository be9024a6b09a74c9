// A text-entry box: a nine-slice background, the text typed so far and a blinking caret.
#pragma once
#include <string>

#include "engine/scene/Layer.h"
#include "engine/text/TextAlignment.h"

namespace eng {

class LabelTTF;
class Scale9Sprite;

// One box at a time has the keyboard focus: the one last tapped, or else the last one
// that entered the running scene while no box had it. Typed text goes to that box; the
// backends feed it through dispatchText / dispatchBackspace (desktop keyboard: UTF-8 text
// input events; headless: the script's `type` command). Text wraps inside the box; the
// anchor is the centre.
class EditBox : public Layer {
public:
    // Size in points; the background (may be nullptr) is stretched to it. Returned in the
    // deferred-release state.
    static EditBox* create(const Size& size, Scale9Sprite* background);
    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    void setFont(const std::string& fontName, float fontSize);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return m_fontColor; }
    // UTF-8. Text set by the program is not limited by the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    // Characters (not bytes) typing may bring the text to; 0 = no limit.
    void setMaxLength(int characters) { m_nMaxLength = characters > 0 ? characters : 0; }
    int getMaxLength() const { return m_nMaxLength; }

    // Appends typed UTF-8 text (control characters are dropped); false when nothing was added.
    bool insertText(const std::string& utf8);
    // Removes the last whole character; false when the text was empty.
    bool deleteBackward();

    // Takes or gives up the keyboard focus.
    void attachWithIME();
    void detachWithIME();
    bool isFocused() const { return focused() == this; }
    static EditBox* focused();

    // For the backends: typed text and the backspace key go to the focused box; false when
    // no box has the focus (so the key can mean something else).
    static bool dispatchText(const std::string& utf8);
    static bool dispatchBackspace();

    // Whether the caret shows now (it blinks while the box has the focus).
    bool isCaretShown() const { return isFocused() && m_bCaretOn; }
    // The caret's rectangle in the box's node space (points).
    Rect caretRect() const;
    LabelTTF* getLabel() const { return m_pLabel; }
    Scale9Sprite* getBackground() const { return m_pBackground; }

    void setContentSize(const Size& size) override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Seconds the caret stays on, then off.
    static constexpr float kCaretBlink = 0.5f;
    // Space between the box's edge and the text (points).
    static constexpr float kPadding = 5;

protected:
    EditBox() = default;
    void layoutChildren();
    void refreshLabel();
    void restartBlink();

    Scale9Sprite* m_pBackground = nullptr;
    LabelTTF* m_pLabel = nullptr;
    std::string m_text;
    std::string m_fontName = "Arial";
    float m_fFontSize = 16;
    Color3B m_fontColor = Color3B::BLACK;
    int m_nMaxLength = 0;
    bool m_bCaretOn = true;
};

}  // namespace eng
