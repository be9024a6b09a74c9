// A text-entry box: a nine-slice background, the text typed so far and a blinking caret.
#include "engine/ui/EditBox.h"

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Menu.h"

namespace eng {

namespace {
// Holds typed text as UTF-8, shows it through a child label and draws a caret where the label says
// the text ends. Changes of text, font or size pass through refreshLabel, which keeps the label
// and its metrics in step. One static pointer names the focused box; the dispatch functions send
// keyboard input there. A box takes the focus when tapped, or on entering the scene if no box has
// it, and gives it up on exit or destruction.
EditBox* g_focused = nullptr;
const char* const kBlinkKey = "editbox.caret";
constexpr float kCaretWidth = 1;
}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    auto* box = new EditBox;
    if (!box->initWithSizeAndBackground(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
    if (!Layer::init()) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    if (background) {
        m_pBackground = background;
        background->setAnchorPoint(Vec2::ZERO);
        background->setPosition(0, 0);
        // The label below gets the same z value, so adding the background first is what keeps it
        // behind the text.
        addChild(background, -1);
    }
    m_pLabel = LabelTTF::create("", m_fontName, m_fFontSize, Size::ZERO, TextHAlignment::Left);
    if (!m_pLabel) return false;
    m_pLabel->setAnchorPoint(Vec2::ZERO);
    m_pLabel->setColor(m_fontColor);
    addChild(m_pLabel, -1);  // under the caret, over the background
    // Runs after both children exist, because the override also sizes the background and lays out
    // the label.
    setContentSize(size);
    // Set before touch is enabled, since registerWithTouchDispatcher reads the priority.
    setTouchPriority(kMenuHandlerPriority - 1);
    setTouchEnabled(true);
    return true;
}

EditBox::~EditBox() {
    // Without this, later keyboard input would be sent to a destroyed box.
    if (g_focused == this) g_focused = nullptr;
}

void EditBox::setContentSize(const Size& size) {
    Layer::setContentSize(size);
    layoutChildren();
}

void EditBox::layoutChildren() {
    if (m_pBackground) m_pBackground->setPreferredSize(getContentSize());
    refreshLabel();
}

void EditBox::refreshLabel() {
    if (!m_pLabel) return;
    const Size& size = getContentSize();
    // A 200 × 30 box leaves 190 × 20 for text. The clamp prevents negative sizes in boxes smaller
    // than the padding; the resulting 0 means unlimited to the label.
    const Size inner(std::max(0.f, size.width - 2 * kPadding), std::max(0.f, size.height - 2 * kPadding));
    m_pLabel->setString(m_text);
    m_pLabel->setDimensions(inner);
    // A box with room for two lines fills from the top; a one-line box centres its line.
    const float line = m_pLabel->getLineHeight();
    // Uses the line height from the renders just above. With 20-point lines, an inner height of 50
    // aligns to the top and one of 30 centres.
    m_pLabel->setVerticalAlignment(inner.height >= 2 * line ? TextVAlignment::Top : TextVAlignment::Center);
    m_pLabel->setPosition(kPadding, kPadding);
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    m_fontName = fontName;
    m_fFontSize = fontSize;
    // Before the label exists the values are only stored, and init creates the label with them.
    if (!m_pLabel) return;
    m_pLabel->setFontName(fontName);
    m_pLabel->setFontSize(fontSize);
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    m_fontColor = color;
    if (m_pLabel) m_pLabel->setColor(color);
}

void EditBox::setText(const std::string& text) {
    m_text = encodeUtf8(decodeUtf8(text));  // malformed bytes never reach the game
    refreshLabel();
}

bool EditBox::insertText(const std::string& utf8) {
    std::u32string add;
    // Newlines and tabs are among the characters dropped, so typing adds no line breaks; the text
    // only wraps.
    for (char32_t c : decodeUtf8(utf8))
        if (c >= 0x20 && c != 0x7F) add.push_back(c);
    if (m_nMaxLength > 0) {
        const size_t have = utf8Length(m_text);
        // setText may have exceeded the limit, and the test keeps the unsigned subtraction from
        // wrapping around. With a limit of 10 and 8 characters present, typing "abc" adds "ab".
        const size_t room = have >= static_cast<size_t>(m_nMaxLength) ? 0 : m_nMaxLength - have;
        if (add.size() > room) add.resize(room);
    }
    if (add.empty()) return false;
    m_text += encodeUtf8(add);
    refreshLabel();
    restartBlink();
    return true;
}

bool EditBox::deleteBackward() {
    if (!popLastUtf8Char(m_text)) return false;
    refreshLabel();
    restartBlink();
    return true;
}

void EditBox::restartBlink() {
    // The caret stays on while typing, then blinks again.
    m_bCaretOn = true;
    // Removing the running timer first gives the caret a full interval before it next turns off.
    unschedule(kBlinkKey);
    schedule([this](float) { m_bCaretOn = !m_bCaretOn; }, kBlinkKey, kCaretBlink);
}

void EditBox::attachWithIME() {
    // The box that had the focus is not notified; its caret disappears because isCaretShown
    // compares against this pointer.
    g_focused = this;
    restartBlink();
}

void EditBox::detachWithIME() {
    // The test stops an unfocused box from taking the focus away from another when it leaves the
    // scene.
    if (g_focused == this) g_focused = nullptr;
}

EditBox* EditBox::focused() { return g_focused; }

bool EditBox::dispatchText(const std::string& utf8) {
    if (!g_focused) return false;
    // The result is ignored: a focused box uses up the input even when its text is full and
    // nothing is added.
    g_focused->insertText(utf8);
    return true;
}

bool EditBox::dispatchBackspace() {
    if (!g_focused) return false;
    g_focused->deleteBackward();
    return true;
}

Rect EditBox::caretRect() const {
    if (!m_pLabel) return Rect::ZERO;
    const float line = m_pLabel->getLineHeight();
    // The label's anchor is its bottom-left corner, so adding its position turns label coordinates
    // into box coordinates.
    Vec2 end = m_pLabel->getEndOfTextPosition() + m_pLabel->getPosition();
    // Text running past the box keeps the caret at its edge.
    const Size& size = getContentSize();
    end.x = std::min(end.x, size.width - kPadding);
    end.y = std::max(end.y, kPadding);
    // The height is capped to the padded area, so a line taller than the box does not stretch the
    // caret beyond it.
    return Rect(end.x, end.y, kCaretWidth, std::min(line, size.height - 2 * kPadding));
}

void EditBox::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_nTouchPriority, false);
}

bool EditBox::ccTouchBegan(Touch* touch) {
    if (!m_bRunning) return false;
    // A hidden ancestor hides the box too, so the whole parent chain must be visible before a
    // touch is accepted.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
}

void EditBox::ccTouchEnded(Touch* touch) {
    const Size& size = getContentSize();
    // The focus is taken on release and only inside the box, so dragging out before lifting
    // cancels the tap.
    if (Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch))) attachWithIME();
}

void EditBox::onEnter() {
    Layer::onEnter();
    // When several boxes enter together, the first keeps the focus and the later ones leave it
    // alone.
    if (!g_focused) attachWithIME();
}

void EditBox::onExit() {
    detachWithIME();
    Layer::onExit();
}

void EditBox::draw(Renderer& renderer, const AffineTransform& t) {
    if (!isCaretShown()) return;
    const Rect r = caretRect();
    const Color4B color(m_fontColor, getDisplayedOpacity());
    auto corner = [&](Vertex& v, float x, float y) {
        // The quad is handed over in world coordinates, so each corner is transformed here. With a
        // = d = 2, b = c = 0 and an offset of (10, 20), the point (5, 5) becomes (20, 30).
        v.x = t.a * x + t.c * y + t.tx;
        v.y = t.b * x + t.d * y + t.ty;
        v.color = color;
    };
    Quad q;
    corner(q.bl, r.getMinX(), r.getMinY());
    corner(q.br, r.getMaxX(), r.getMinY());
    corner(q.tl, r.getMinX(), r.getMaxY());
    corner(q.tr, r.getMaxX(), r.getMaxY());
    renderer.drawQuad(q, nullptr, BlendMode::Alpha);
}

}  // namespace eng
