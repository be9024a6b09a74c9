// The widgets demo screen: Chinese and Latin labels, a char-map number, nine-slice boxes, a scroll view and a text box.
#include "engine/examples/WidgetsDemo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"

namespace eng::demo {

namespace {

// Builds one static screen from pictures painted in memory. panelTexture and digitMap work in
// pixels at the director's content scale and hand back textures; the rest of the code thinks in
// points. panel turns a painted picture into a stretchable nine-slice box, label puts text on a
// parent, and createWidgetsDemo places the results on the layer. A widget that comes back null is
// left out and the rest of the screen is still built.
const Color3B kInk(97, 27, 45);

float pixelsPerPoint() { return Director::getInstance()->getContentScaleFactor(); }

// A rounded panel: a border of `edge` around `fill`, corners cut round; `size` in points.
Texture2D* panelTexture(int size, Color4B fill, Color4B edge) {
    const float s = pixelsPerPoint();
    // For 24 points at a scale of 2, n is 48 pixels, the radius 16 and the border 4.
    const int n = static_cast<int>(std::lround(size * s));
    const float radius = n / 3.f, border = 2 * s;
    Image img;
    img.width = img.height = n;
    img.rgba.resize(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distance to the rounded rectangle's outline decides border, fill or outside.
            const float cx = std::clamp(x + 0.5f, radius, n - radius), cy = std::clamp(y + 0.5f, radius, n - radius);
            // The clamped point is the nearest one of the inner rectangle, so d is positive inside
            // the shape and negative past a rounded corner. With n = 48, pixel (0, 0) gives 16 -
            // 21.9 = -5.9 and stays clear, pixel (0, 24) gives 16 - 15.5 = 0.5 and is border, and
            // the middle gives 16 and is fill.
            const float d = radius - std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const Color4B c = d < 0 ? Color4B(0, 0, 0, 0) : d < border ? edge : fill;
            uint8_t* p = img.pixel(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture2D::createWithImage(std::move(img));
}

// The picture is cut into 8-point slices. The corner radius is a third of 24, also 8 points, so
// the rounding lies wholly in the corner slices and keeps its shape when the middle is stretched
// to `size`. Returns nullptr when the texture or the sprite cannot be made.
Scale9Sprite* panel(Size size, Color4B fill, Color4B edge) {
    constexpr int kPicture = 24;
    Texture2D* t = panelTexture(kPicture, fill, edge);
    if (!t) return nullptr;
    SpriteFrame* frame = SpriteFrame::create(t, Rect(0, 0, kPicture, kPicture));
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame, Rect(8, 8, 8, 8));
    if (s) s->setPreferredSize(size);
    return s;
}

// A char map of the digits '0'..'9' in one row, cell × cell points, drawn with a font.
Texture2D* digitMap(float cellW, float cellH) {
    const float s = pixelsPerPoint();
    // Cells are rounded to whole pixels, so that digit d starts exactly at column d * cw. Cells of
    // 14 × 20 points at a scale of 2 become 28 × 40 pixels, and the map 280 × 40.
    const int cw = static_cast<int>(std::lround(cellW * s)), ch = static_cast<int>(std::lround(cellH * s));
    Image img;
    img.width = cw * 10;
    img.height = ch;
    // Starts fully clear: a bitmap smaller than its cell leaves the rest of the cell transparent.
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    for (int d = 0; d < 10; ++d) {
        TextRequest r;
        r.text = std::string(1, static_cast<char>('0' + d));
        r.fontName = "Berlin Sans FB Demi";
        r.fontSize = cellH * 0.8f;
        r.boxWidth = cellW;
        r.boxHeight = cellH;
        r.hAlign = TextHAlignment::Center;
        r.vAlign = TextVAlignment::Center;
        r.pixelsPerPoint = s;
        TextBitmap b;
        // One digit that fails gives up the whole map, so no number is shown with a hole in it.
        if (!TextRasterizer::getInstance().rasterize(r, b)) return nullptr;
        // Bounded by both the cell and the bitmap: a larger bitmap cannot spill into the next
        // digit's cell, and a smaller one is not read past its end.
        for (int y = 0; y < std::min(ch, b.height); ++y)
            for (int x = 0; x < std::min(cw, b.width); ++x) {
                uint8_t* p = img.pixel(d * cw + x, y);
                // White pixels with the glyph's shape in alpha only, so the label's own colour
                // decides how the digits look.
                p[0] = p[1] = p[2] = 255;
                p[3] = b.alphaAt(x, y);
            }
    }
    return Texture2D::createWithImage(std::move(img));
}

// `at` is in the parent's coordinates. When the label cannot be made nothing is added, so callers
// may ignore the result.
LabelTTF* label(Node* parent, const char* text, const char* font, float size, Vec2 at, Color3B colour) {
    LabelTTF* l = LabelTTF::create(text, font, size);
    if (!l) return nullptr;
    l->setColor(colour);
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

}  // namespace

Layer* createWidgetsDemo() {
    Layer* layer = Layer::create();
    if (!layer) return nullptr;
    // The labels, plate and box hang from the top edge, while the scroll view and the text box
    // stand on the bottom, so another screen height changes the gap between the groups. At 480 the
    // box reaches down to 275 and the scroll view's frame up to 266.
    const Size win = Director::getInstance()->getWinSize();
    const float cx = win.width / 2;

    if (Scale9Sprite* back = panel(Size(win.width - 16, win.height - 16), {250, 236, 206, 255}, {97, 27, 45, 255})) {
        back->setPosition(cx, win.height / 2);
        // The negative order keeps the backdrop behind the widgets added after it.
        layer->addChild(back, -1);
    }

    label(layer, "欢迎来到泥鳅机!", "Berlin Sans FB Demi", 26, Vec2(cx, win.height - 40), kInk);
    label(layer, "支持 10 倍投币 · Arial", "Arial", 14, Vec2(cx, win.height - 70), {40, 40, 40});

    // A gold display: a nine-slice plate holding a char-map number.
    if (Scale9Sprite* plate = panel(Size(180, 36), {255, 214, 90, 255}, {140, 80, 10, 255})) {
        plate->setPosition(cx, win.height - 110);
        layer->addChild(plate);
        if (Texture2D* digits = digitMap(14, 20)) {
            // The cell size must be the one digitMap painted with. '0' names the first cell, so
            // '7' takes the eighth.
            if (LabelAtlas* gold = LabelAtlas::create("1234567", digits, 14, 20, '0')) {
                gold->setColor(kInk);
                gold->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
                // The middle of the 180 × 36 plate, in the plate's own coordinates.
                gold->setPosition(90, 18);
                plate->addChild(gold);
            }
        }
    }

    // A boxed, centred label in a nine-slice panel.
    if (Scale9Sprite* box = panel(Size(240, 60), {255, 255, 255, 255}, {97, 27, 45, 255})) {
        box->setPosition(cx, win.height - 175);
        layer->addChild(box);
        if (LabelTTF* l = LabelTTF::create("未连接 — 居中对齐", "Berlin Sans FB Demi", 16, Size(240, 60),
                                           TextHAlignment::Center, TextVAlignment::Center)) {
            l->setColor(kInk);
            // The label's text area is as large as the box, so with its origin corner on the box's
            // the two coincide, and the alignments centre the text.
            l->setAnchorPoint(Vec2::ZERO);
            box->addChild(l);
        }
    }

    // A scroll view of rows, each with a button.
    const Size view(260, 150);
    constexpr int kRows = 8;
    constexpr float kRowH = 36;
    if (ScrollView* scroll = ScrollView::create(view)) {
        scroll->setDirection(ScrollViewDirection::Vertical);
        scroll->setContentSize(Size(view.width, kRows * kRowH));
        scroll->setPosition(cx - view.width / 2, 112);
        // Shows the first rows at the start: y grows upwards, so the content's top must meet the
        // view's top. Eight rows of 36 are 288 high, and 150 - 288 gives an offset of -138.
        scroll->setContentOffset(Vec2(0, view.height - kRows * kRowH));
        for (int k = 0; k < kRows; ++k) {
            Scale9Sprite* row = panel(Size(view.width - 4, kRowH - 4), {210, 235, 250, 255}, {40, 90, 140, 255});
            if (!row) continue;
            row->setAnchorPoint(Vec2::ZERO);
            // Row 0 belongs at the top, so the index is turned round: row 0 sits at 7 * 36 + 2 =
            // 254 and row 7 at 2. Each row is 4 points shorter than its slot, which leaves a gap
            // of 4 between neighbours.
            row->setPosition(2, (kRows - 1 - k) * kRowH + 2);
            scroll->addChild(row);
            const std::string text = "第 " + std::to_string(k + 1) + " 行 · row " + std::to_string(k + 1);
            if (LabelTTF* l = LabelTTF::create(text, "Arial", 14)) {
                l->setColor({20, 40, 70});
                l->setAnchorPoint(Vec2(0, 0.5f));
                l->setPosition(10, (kRowH - 4) / 2);
                row->addChild(l);
            }
        }
        layer->addChild(scroll);
        // The clear fill leaves only the border, 4 points outside the view on every side, so the
        // rows show through the frame.
        if (Scale9Sprite* frame = panel(Size(view.width + 8, view.height + 8), {0, 0, 0, 0}, {40, 90, 140, 255})) {
            frame->setPosition(cx, 112 + view.height / 2);
            layer->addChild(frame);
        }
    }

    if (EditBox* edit = EditBox::create(Size(260, 70), panel(Size(260, 70), {255, 255, 255, 255}, {120, 120, 120, 255}))) {
        edit->setFont("Arial", 16);
        edit->setFontColor(Color3B::BLACK);
        edit->setText("我在玩泥鳅机, type here");
        edit->setPosition(cx, 62);
        layer->addChild(edit);
    }
    return layer;
}

}  // namespace eng::demo
