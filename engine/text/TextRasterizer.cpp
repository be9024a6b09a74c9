// Holds the process-wide text rasteriser.
#include "engine/text/TextRasterizer.h"

namespace eng {

namespace {
// Keeps one rasteriser in a function-local static: getInstance fills the slot whenever it is
// empty, so after setInstance(nullptr) the next call builds the backend's.
std::unique_ptr<TextRasterizer>& slot() {
    static std::unique_ptr<TextRasterizer> instance;
    return instance;
}
}  // namespace

TextRasterizer& TextRasterizer::getInstance() {
    if (!slot()) slot() = createDefaultTextRasterizer();
    return *slot();
}

void TextRasterizer::setInstance(std::unique_ptr<TextRasterizer> rasterizer) {
    // Destroys the previous rasteriser, so references obtained earlier from getInstance become
    // invalid.
    slot() = std::move(rasterizer);
}

}  // namespace eng
