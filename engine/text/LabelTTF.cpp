// A text label in a TrueType font, rendered into its own texture and drawn as a sprite.
#include "engine/text/LabelTTF.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/text/FontResolver.h"
#include "engine/text/TextRasterizer.h"

namespace eng {

namespace {

// Renders a text in a chosen font into a bitmap and shows it as the sprite's texture. Creation and
// the setters store their values and then go through updateTexture, which builds a request in
// points, has the shared rasteriser render it in pixels, and converts the results back to points.
// It also refreshes the caret position and line height that callers read afterwards. The setters
// ignore its result, so after a failed render the new value is stored while the earlier picture
// and metrics remain.
bool isFontFileName(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 0x7F can be.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// A font file named relative to the package is looked for there; the package's "fonts"
// directory joins the family matching the first time a label needs a font.
std::string fontForRequest(const std::string& fontName) {
    // Shared by every label in the process, so the directory is added to the resolver once,
    // however many labels are made.
    static bool packageFontsAdded = false;
    FileUtils* files = FileUtils::getInstance();
    if (!packageFontsAdded) {
        packageFontsAdded = true;
        FontResolver::instance().addFontDirectory(files->fullPathForFilename("fonts"));
    }
    // Family names such as "Arial" have no font extension and pass through unchanged, as do
    // absolute paths. "Title.TTF" is tried in the package first and falls back to the name as
    // given.
    if (isFontFileName(fontName) && !fontName.empty() && fontName[0] != '/') {
        const std::string full = files->fullPathForFilename(fontName);
        if (files->isFileExist(full)) return full;
    }
    return fontName;
}

}  // namespace

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    // A zero size makes the picture fit the text, so centring only shows between lines of unequal
    // width.
    return create(text, fontName, fontSize, Size::ZERO, TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new LabelTTF;
    // A failed label is deleted directly because nothing else holds it yet; only a working one
    // enters deferred release.
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelTTF::~LabelTTF() = default;

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    // The fields are assigned directly rather than through the setters, so the text is rendered
    // once and not once per value.
    m_string = text;
    m_fontName = fontName;
    m_fFontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    return updateTexture();
}

bool LabelTTF::updateTexture() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    TextRequest request;
    request.text = m_string;
    request.fontName = fontForRequest(m_fontName);
    request.fontSize = m_fFontSize;
    request.boxWidth = m_dimensions.width;
    request.boxHeight = m_dimensions.height;
    request.hAlign = m_hAlignment;
    request.vAlign = m_vAlignment;
    // The box and font size stay in points; this factor tells the rasteriser how many pixels each
    // point takes.
    request.pixelsPerPoint = scale;
    TextBitmap bitmap;
    if (!TextRasterizer::getInstance().rasterize(request, bitmap)) {
        logError("LabelTTF: cannot render \"%s\" in font \"%s\" at %g", m_string.c_str(), m_fontName.c_str(),
                 m_fFontSize);
        return false;
    }
    m_fLineHeight = bitmap.lineHeight / scale;
    const Size size(bitmap.width / scale, bitmap.height / scale);
    // Bitmap rows count down from the top while node space counts up from the bottom, so y is
    // flipped. At scale 2, a 100-pixel box with one 40-pixel line at endY 0 gives 50 - (0 + 40) /
    // 2 = 30 points, the bottom of that line.
    m_endOfText = Vec2(bitmap.endX / scale, size.height - (bitmap.endY + bitmap.lineHeight) / scale);

    if (bitmap.width == 0 || bitmap.height == 0) {
        // Nothing to draw: keep no texture, only the (possibly empty) size.
        setTexture(nullptr);
        setTextureRect(Rect(0, 0, 0, 0), false, size);
        return true;
    }
    Image image;
    image.width = bitmap.width;
    image.height = bitmap.height;
    image.rgba = std::move(bitmap.rgba);
    // A label owns its texture alone, so a new text replaces its pixels in place.
    Texture2D* texture = getTexture();
    // A count above 1 means something else also holds the texture, so its pixels are left alone
    // and a new texture is made. The tests run left to right, so the image is handed over only
    // after the first two pass.
    if (texture && texture->getReferenceCount() == 1 && texture->updateWithImage(std::move(image))) {
        // The rectangle must be set even when the texture object stays the same, since the new
        // text may have another size.
        setTextureRect(Rect(0, 0, size.width, size.height), false, size);
        return true;
    }
    texture = Texture2D::createWithImage(std::move(image));
    if (!texture) return false;
    setTexture(texture);
    setTextureRect(Rect(0, 0, size.width, size.height), false, size);
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // The early return matters to callers such as EditBox, which calls several setters in a row
    // and pays for a render only where a value differs.
    if (text == m_string) return;
    m_string = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == m_fFontSize) return;
    m_fFontSize = fontSize;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    updateTexture();
}

}  // namespace eng
