// A label drawn from a character map: a picture of equal cells, one per character.
#pragma once
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture2D;

// Cells are read left to right, then top to bottom; the first cell shows `startChar`,
// the next startChar + 1 and so on. Each character of the text draws its cell, tinted by
// the node's colour; characters without a cell leave their place blank. The content size
// is (characters × cell width, cell height). The anchor point is (0, 0).
class LabelAtlas : public Node {
public:
    // The picture is a package file (through the texture cache); cell sizes in points.
    // Returned in the deferred-release state; nullptr when the picture is missing or the
    // cells are empty.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, float itemWidth,
                              float itemHeight, char startChar);
    static LabelAtlas* create(const std::string& text, Texture2D* texture, float itemWidth, float itemHeight,
                              char startChar);
    bool initWithString(const std::string& text, Texture2D* texture, float itemWidth, float itemHeight,
                        char startChar);
    ~LabelAtlas() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    Texture2D* getTexture() const { return m_pTexture; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LabelAtlas() = default;

    std::string m_string;
    Texture2D* m_pTexture = nullptr;
    float m_fItemWidth = 0, m_fItemHeight = 0;
    unsigned char m_cStartChar = '0';
    int m_nColumns = 0, m_nCells = 0;
};

}  // namespace eng
