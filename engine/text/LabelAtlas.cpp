// A label drawn from a character map: a picture of equal cells, one per character.
#include "engine/text/LabelAtlas.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

// Draws text as textured quads by using each byte as an index into a grid of equal cells. Both
// ways of creating a label end in initWithString(), which measures the grid and takes a reference
// to the texture. After that, setString() only stores the text and resizes the node, while draw()
// rebuilds the quads from the stored text each time.
LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, float itemWidth,
                               float itemHeight, char startChar) {
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) {
        logError("LabelAtlas: no character map \"%s\"", charMapFile.c_str());
        return nullptr;
    }
    return create(text, texture, itemWidth, itemHeight, startChar);
}

LabelAtlas* LabelAtlas::create(const std::string& text, Texture2D* texture, float itemWidth, float itemHeight,
                               char startChar) {
    auto* label = new LabelAtlas;
    if (!label->initWithString(text, texture, itemWidth, itemHeight, startChar)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, float itemWidth, float itemHeight,
                                char startChar) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!texture || !(itemWidth > 0) || !(itemHeight > 0) || !Node::init()) return false;
    const Size& sheet = texture->getContentSize();
    // Rounding absorbs cell sizes that do not divide the picture exactly in floating point.
    m_nColumns = static_cast<int>(std::floor(sheet.width / itemWidth + 1e-3f));
    // Partial rows are dropped: a quotient of 3.5 gives 3 rows, while 3.9995 still gives 4.
    const int rows = static_cast<int>(std::floor(sheet.height / itemHeight + 1e-3f));
    if (m_nColumns <= 0 || rows <= 0) {
        logError("LabelAtlas: cells %g x %g do not fit the character map", itemWidth, itemHeight);
        return false;
    }
    m_nCells = m_nColumns * rows;
    // Retained only after the checks have passed; the destructor releases this reference.
    texture->retain();
    m_pTexture = texture;
    m_fItemWidth = itemWidth;
    m_fItemHeight = itemHeight;
    m_cStartChar = static_cast<unsigned char>(startChar);
    setAnchorPoint(Vec2::ZERO);
    m_string.clear();
    setString(text);
    if (text.empty()) setContentSize(Size(0, itemHeight));
    return true;
}

LabelAtlas::~LabelAtlas() {
    if (m_pTexture) m_pTexture->release();
}

void LabelAtlas::setString(const std::string& text) {
    m_string = text;
    // The width counts bytes, so a character encoded in several bytes takes several cells.
    setContentSize(Size(m_fItemWidth * static_cast<float>(text.size()), m_fItemHeight));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& t) {
    if (!m_pTexture || m_string.empty()) return;
    const Color3B& c = getColor();
    const Color4B color(c.r, c.g, c.b, getDisplayedOpacity());
    if (color.a == 0) return;
    const Size& sheet = m_pTexture->getContentSize();
    const float du = m_fItemWidth / sheet.width, dv = m_fItemHeight / sheet.height;
    auto corner = [&](Vertex& v, float x, float y, float u, float vv) {
        v.x = t.a * x + t.c * y + t.tx;
        v.y = t.b * x + t.d * y + t.ty;
        v.color = color;
        v.u = u;
        v.v = vv;
    };
    for (size_t i = 0; i < m_string.size(); ++i) {
        // Unsigned bytes keep codes from 128 up positive. With a start of '0' (48), '7' (55) gives
        // cell 7 and '-' (45) gives -3.
        const int cell = static_cast<unsigned char>(m_string[i]) - m_cStartChar;
        // A character outside the map draws nothing but still leaves a gap, because positions come
        // from i.
        if (cell < 0 || cell >= m_nCells) continue;
        // With 16 columns, cell 18 lies in column 2 of row 1.
        const float u0 = static_cast<float>(cell % m_nColumns) * du;
        const float v0 = static_cast<float>(cell / m_nColumns) * dv;  // texture rows run top down
        const float x0 = m_fItemWidth * static_cast<float>(i), x1 = x0 + m_fItemWidth;
        Quad q;
        // The bottom corners take the larger v, because the node's y grows upwards while v grows
        // downwards.
        corner(q.bl, x0, 0, u0, v0 + dv);
        corner(q.br, x1, 0, u0 + du, v0 + dv);
        corner(q.tl, x0, m_fItemHeight, u0, v0);
        corner(q.tr, x1, m_fItemHeight, u0 + du, v0);
        renderer.drawQuad(q, m_pTexture, BlendMode::Alpha);
    }
}

}  // namespace eng
