// The machine's interface pieces (side buttons, top bar, coin slot, badges, banner, guides), the
// shared looks (plates, title badges, cards, icons), the char maps and the pictures the data files name.
#include "art/Art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace artgen {

namespace {

// Maps 0 to normal, 1 to pressed and 2 to off. Only the exchange button uses all three; the other
// callers here pass 0 or 1.
ButtonState stateOf(int k) { return k == 1 ? ButtonState::Pressed : k == 2 ? ButtonState::Off : ButtonState::Normal; }

// Runs round a left-pointing arrow from its tip: the head is 0.8 s high, the shaft 0.3 s. Its
// parameters match the icon callback of sideButton, so it can be handed over by name.
void arrowIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.45, cy);
    cairo_line_to(cr, cx, cy - s * 0.4);
    cairo_line_to(cr, cx, cy - s * 0.15);
    cairo_line_to(cr, cx + s * 0.42, cy - s * 0.15);
    cairo_line_to(cr, cx + s * 0.42, cy + s * 0.15);
    cairo_line_to(cr, cx, cy + s * 0.15);
    cairo_line_to(cr, cx, cy + s * 0.4);
    cairo_close_path(cr);
    setLinear(cr, 0, cy - s * 0.4, 0, cy + s * 0.4, {{0, rgb(120, 200, 110)}, {1, rgb(50, 140, 60)}});
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(30, 80, 30), 1);
    cairo_new_path(cr);
}

void bookIcon(cairo_t* cr, double cx, double cy, double s) {
    // The side factor of -1 or 1 mirrors every x about the spine, so one outline gives both
    // halves. The two shades of red keep them apart.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.3);
        cairo_curve_to(cr, cx + side * s * 0.2, cy - s * 0.42, cx + side * s * 0.4, cy - s * 0.4, cx + side * s * 0.5, cy - s * 0.34);
        cairo_line_to(cr, cx + side * s * 0.5, cy + s * 0.36);
        cairo_curve_to(cr, cx + side * s * 0.4, cy + s * 0.3, cx + side * s * 0.2, cy + s * 0.3, cx, cy + s * 0.4);
        cairo_close_path(cr);
        setColor(cr, side < 0 ? rgb(230, 90, 70) : rgb(250, 120, 90));
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(120, 30, 30), 1);
        cairo_new_path(cr);
    }
    // A tiny loach on the cover.
    cairo_move_to(cr, cx + s * 0.1, cy + s * 0.15);
    // The loach is a single thick curve with round ends, drawn on the right half only. The loop
    // has dropped its path by now, so the stroke touches nothing else.
    cairo_curve_to(cr, cx + s * 0.2, cy, cx + s * 0.3, cy - s * 0.1, cx + s * 0.38, cy - s * 0.2);
    setColor(cr, rgb(255, 230, 150));
    cairo_set_line_width(cr, s * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Unlike arrowIcon, this does not clear the path first, so it has to be called with an empty one.
// A leftover shape would be filled with the skin colour and outlined with the hand.
void palmIcon(cairo_t* cr, double cx, double cy, double s) {
    Rgb skin = rgb(255, 214, 170);
    ellipse(cr, cx, cy + s * 0.15, s * 0.32, s * 0.3);
    for (int i = 0; i < 4; ++i) {
        // The offset grows with the distance from the middle of the row: the outer fingers start
        // 0.09 s below the highest line, the inner ones 0.03 s. At s = 22 that is about 2 and 0.7
        // units.
        roundRect(cr, cx - s * 0.3 + i * s * 0.16, cy - s * 0.45 + std::abs(i - 1.5) * s * 0.06, s * 0.13, s * 0.5, s * 0.065);
    }
    roundRect(cr, cx + s * 0.22, cy - s * 0.05, s * 0.3, s * 0.13, s * 0.065);
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(150, 90, 60), 1);
    cairo_new_path(cr);
}

void clockIcon(cairo_t* cr, double cx, double cy, double r) {
    ellipse(cr, cx, cy, r, r);
    setColor(cr, rgb(255, 255, 255));
    cairo_fill_preserve(cr);
    softStroke(cr, pal::darkRed, 1);
    cairo_new_path(cr);
    // Each hand starts again from the centre, so the two lines stay separate. They show three
    // o'clock, with the longer hand pointing up.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.65);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.5, cy);
    setColor(cr, pal::darkRed);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
}

// The two frames differ only in their lamps, so showing them in turn makes the machine blink while
// the box stands still. The box and the brass plate follow w and h, but the slit's width and the
// lamps are laid out for a width of 80.
void coinSlot(cairo_t* cr, double w, double h, int frame) {
    // Machine body: a wooden box with a brass plate and a slit at the top.
    roundRect(cr, 4, 10, w - 8, h - 12, 12);
    setLinear(cr, 0, 10, 0, h, {{0, pal::woodLight}, {1, pal::woodDark}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::outline, 1.6);
    cairo_new_path(cr);
    roundRect(cr, 12, 26, w - 24, h - 40, 8);
    setLinear(cr, 0, 26, 0, h - 14, {{0, rgb(255, 226, 130)}, {1, rgb(214, 150, 40)}});
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(140, 90, 20), 1.2);
    cairo_new_path(cr);
    // The slit the coin drops into.
    roundRect(cr, 16, h - 64, 44, 9, 4.5);
    setColor(cr, rgb(50, 30, 20));
    cairo_fill(cr);
    // Lamps that blink between the two frames.
    for (int i = 0; i < 3; ++i) {
        // With frame 1 only the middle lamp is lit, and with frame 2 the two outer ones. Each lamp
        // therefore changes between the frames and at least one is always on.
        bool on = (i + frame) % 2 == 0;
        double x = 22 + i * 18, y = 18;
        ellipse(cr, x, y, 4.5, 4.5);
        setRadial(cr, x - 1, y - 1, x, y, 5, {{0, on ? rgb(255, 255, 200) : rgb(200, 120, 80)}, {1, on ? rgb(255, 170, 40) : rgb(130, 60, 40)}});
        cairo_fill(cr);
    }
    TextStyle t = label(12, pal::darkRed);
    drawText(cr, "¥", w / 2, h - 36, t);
    // The shine covers the same rounded box as the machine body and comes last, so that it lies
    // over the plate, the lamps and the sign as well.
    gloss(cr, 4, 10, w - 8, h - 12, 12, 0.3);
}

}  // namespace

// Sets only the size, the fill and the outline. The font family and the shadow keep the defaults
// of TextStyle, so figures that need the round family build their style by hand.
TextStyle label(double size, Rgb fill, double outline, Rgb outlineC) {
    TextStyle s;
    s.size = size;
    s.fill = fill;
    s.outlineWidth = outline;
    s.outline = outlineC;
    return s;
}

// A square wooden side button with an icon above a two-character caption.
void sideButton(cairo_t* cr, double w, double h, ButtonState st, const std::string& caption,
                const std::function<void(cairo_t*, double cx, double cy, double s)>& icon) {
    // The caption and the icon are placed by height, not by the text's length. On a 42 by 48
    // button the icon gets the centre (21, 19.2) and a size of 21, and the caption stands at y 35.
    pillButton(cr, 0, 0, w, h, 9, pal::woodLight, pal::wood, st);
    // One shift of 1.5 is added to the plate, the icon and the caption alike, so the whole face
    // sinks together when pressed.
    double press = st == ButtonState::Pressed ? 1.5 : 0;
    // The term max(1.5, h * 0.08) keeps the plate clear of the button's lower rim: at a height of
    // 48 it takes off 3.84. paintLabelPlate subtracts the same amount to centre its text, so the
    // two should be kept in step.
    roundRect(cr, 4, 4 + press, w - 8, h - 8 - std::max(1.5, h * 0.08) - 1, 6);
    setLinear(cr, 0, 4, 0, h - 6, {{0, pal::cream}, {1, pal::creamDeep}});
    // A cairo context has one current source, so this grey replaces the gradient set just before.
    // It has to stay between the gradient and the fill.
    if (st == ButtonState::Off) setColor(cr, rgb(214, 210, 204));
    cairo_fill(cr);
    // The callback is run without a check, and an empty std::function would throw here. The path
    // is empty at this point because the fill has used it up, and icons that do not clear the path
    // themselves rely on that.
    icon(cr, w / 2, h * 0.4 + press, std::min(w, h) * 0.5);
    TextStyle t = label(9.5, st == ButtonState::Off ? rgb(130, 120, 120) : pal::darkRed);
    drawText(cr, caption, w / 2, h - 13 + press, t);
}

// A pill with a shadow showing one unit below it. Each corner radius is half of its shape's
// height, so the ends are true half circles. Icons and figures are left to the caller.
void creamPill(cairo_t* cr, double w, double h) {
    roundRect(cr, 1, 2, w - 2, h - 2, (h - 2) / 2);
    setColor(cr, rgb(90, 50, 20, 0.35));
    cairo_fill(cr);
    roundRect(cr, 1, 1, w - 2, h - 3, (h - 3) / 2);
    setLinear(cr, 0, 1, 0, h - 2, {{0, pal::cream}, {1, pal::creamDeep}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::wood, 1.6);
    cairo_new_path(cr);
}

// Draws both tails first and then the band over their inner halves. The tails reach 0.24 h beyond
// x and x + w, about 8 units at h = 34, so callers have to leave that much room at the sides.
void ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    double tail = h * 0.6;
    for (int side : {-1, 1}) {
        double ex = side < 0 ? x : x + w;
        cairo_move_to(cr, ex - side * tail, y + h * 0.2);
        cairo_line_to(cr, ex + side * tail * 0.4, y + h * 0.2);
        // This point lies almost at the band's end while its neighbours stick out further, which
        // cuts the swallowtail notch. The side factor mirrors it for the other tail.
        cairo_line_to(cr, ex + side * tail * 0.05, y + h * 0.6);
        cairo_line_to(cr, ex + side * tail * 0.4, y + h);
        cairo_line_to(cr, ex - side * tail, y + h);
        cairo_close_path(cr);
        setColor(cr, darker(c, 0.25));
        cairo_fill_preserve(cr);
        softStroke(cr, darker(c, 0.55), 1);
        cairo_new_path(cr);
    }
    // The band is only 0.82 of the height, so the tails hang below it. Text on a ribbon is
    // therefore centred near 0.4 of the height instead of at half.
    roundRect(cr, x + tail * 0.5, y, w - tail, h * 0.82, 4);
    setLinear(cr, 0, y, 0, y + h * 0.82, {{0, lighter(c, 0.25)}, {1, c}});
    cairo_fill_preserve(cr);
    softStroke(cr, darker(c, 0.55), 1.2);
    cairo_new_path(cr);
}

// The coin is stacked from back to front: a dark disc slightly lower for the thickness, the shaded
// face, an inner ring, the sign and a glint. The thickness reaches 0.12 r below the face, so the
// whole coin is a little taller than 2 r.
void iconCoin(cairo_t* cr, double cx, double cy, double r) {
    ellipse(cr, cx, cy + r * 0.12, r, r);
    setColor(cr, rgb(170, 100, 10));
    cairo_fill(cr);
    ellipse(cr, cx, cy, r, r);
    setRadial(cr, cx - r * 0.35, cy - r * 0.35, cx, cy, r, {{0, rgb(255, 250, 190)}, {0.6, rgb(255, 206, 60)}, {1, rgb(220, 150, 20)}});
    cairo_fill_preserve(cr);
    // The lower limit keeps the outline visible on small coins. A radius of 7 would give 0.7 and
    // is raised to 0.8, while a radius of 10 gives 1.
    softStroke(cr, rgb(150, 90, 10), std::max(0.8, r * 0.1));
    cairo_new_path(cr);
    ellipse(cr, cx, cy, r * 0.68, r * 0.68);
    setColor(cr, rgb(200, 130, 20, 0.6));
    cairo_set_line_width(cr, std::max(0.6, r * 0.08));
    cairo_stroke(cr);
    TextStyle t;
    t.family = "round";
    t.size = r * 1.1;
    t.fill = rgb(190, 110, 10);
    drawText(cr, "$", cx, cy, t);
    sparkle(cr, cx - r * 0.45, cy - r * 0.45, r * 0.3, rgb(255, 255, 255, 0.9));
}

void iconTicket(cairo_t* cr, double cx, double cy, double s) {
    double w = s, h = s * 0.6;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.2);
    cairo_new_path(cr);
    cairo_move_to(cr, -w / 2, -h / 2);
    cairo_line_to(cr, w / 2, -h / 2);
    // Going round in the negative direction takes the arc through the inner side, so it bites a
    // notch out of the edge. cairo_arc with the same angles would make a bump that sticks out. The
    // arc on the left edge works the same way with its angles swapped.
    cairo_arc_negative(cr, w / 2, 0, h * 0.18, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, w / 2, h / 2);
    cairo_line_to(cr, -w / 2, h / 2);
    cairo_arc_negative(cr, -w / 2, 0, h * 0.18, M_PI / 2, -M_PI / 2);
    cairo_close_path(cr);
    setLinear(cr, 0, -h / 2, 0, h / 2, {{0, rgb(255, 150, 150)}, {1, rgb(230, 70, 90)}});
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(130, 20, 40), 1);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.2, -h / 2 + 2);
    cairo_line_to(cr, w * 0.2, h / 2 - 2);
    double dash[] = {1.5, 1.5};
    // The dotted tear line needs its own dash pattern, and it is switched off straight after the
    // stroke so that later outlines stay solid.
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, rgb(255, 240, 240));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    star(cr, -w * 0.12, 0, h * 0.3, h * 0.13, 5);
    setColor(cr, rgb(255, 240, 150));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Works in a square of side s around the centre. The grey version is for gloves that cannot be
// used: it swaps all the colours and leaves out the white glint, while the shape stays the same.
void iconGlove(cairo_t* cr, double cx, double cy, double s, bool grey) {
    Rgb c = grey ? rgb(180, 176, 170) : rgb(255, 206, 50);
    Rgb d = grey ? rgb(110, 106, 100) : rgb(180, 110, 10);
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) roundRect(cr, cx - s * 0.32 + i * s * 0.17, cy - s * 0.45 + std::abs(i - 1.5) * s * 0.05, s * 0.15, s * 0.5, s * 0.075);
    roundRect(cr, cx - s * 0.34, cy - s * 0.15, s * 0.68, s * 0.5, s * 0.16);
    roundRect(cr, cx - s * 0.52, cy - s * 0.12, s * 0.26, s * 0.14, s * 0.07);
    setLinear(cr, 0, cy - s * 0.45, 0, cy + s * 0.35, {{0, lighter(c, 0.2)}, {1, c}});
    cairo_fill_preserve(cr);
    softStroke(cr, d, 1);
    cairo_new_path(cr);
    // The cuff overlaps the lower edge of the hand, which ends at 0.35 s while the cuff starts at
    // 0.28 s. Painting it second hides the hand's bottom outline.
    roundRect(cr, cx - s * 0.36, cy + s * 0.28, s * 0.72, s * 0.16, s * 0.05);
    setColor(cr, grey ? rgb(150, 146, 140) : rgb(250, 140, 40));
    cairo_fill_preserve(cr);
    softStroke(cr, d, 0.8);
    cairo_new_path(cr);
    if (!grey) {
        roundRect(cr, cx - s * 0.26, cy - s * 0.36, s * 0.05, s * 0.3, s * 0.02);
        setColor(cr, rgb(255, 255, 255, 0.6));
        cairo_fill(cr);
    }
}

// Both the corner radius and the text size follow the height up to a limit, 12 and 18. The width
// plays no part, so a long text is not shrunk to fit here, as paintTitleBadge does.
void paintLabelPlate(cairo_t* cr, double w, double h, const std::string& text, ButtonState state) {
    pillButton(cr, 0, 0, w, h, std::min(h / 2, 12.0), pal::cream, pal::creamDeep, state);
    double press = state == ButtonState::Pressed ? 1.5 : 0;
    TextStyle t = label(std::min(h * 0.5, 18.0), state == ButtonState::Off ? rgb(130, 120, 120) : pal::darkRed);
    // Centres the text on the face above the lower rim, not on the whole plate. At a height of 30
    // the rim takes 2.4, so the text stands at y 13.8, or 15.3 when pressed.
    drawText(cr, text, w / 2, (h - std::max(1.5, h * 0.08)) / 2 + press, t);
}

std::string defaultTitleText(int n) {
    static const char* titles[] = {"泥鳅大王", "泥鳅新手", "摸鱼学徒", "池塘常客", "捉鳅能手", "小小渔夫", "抓鳅达人",
                                   "水田好手", "塘边老手", "泥鳅猎人", "捕鳅高手", "沼泽行者", "深海探险家", "沙漠寻鳅客",
                                   "金手指",   "捉鳅专家", "鳅界名人", "泥鳅大师", "捕鳅宗师", "鳅林盟主", "传说渔神",
                                   "鳅中豪杰", "百鳅斩",   "泥鳅传奇", "鳅神降世"};
    // The size is taken from the array, so a title added to the list is reachable without a change
    // here. Valid numbers are 0 to 24 at present; anything else, negative numbers included, gives
    // the fixed title below.
    if (n >= 0 && n < int(sizeof titles / sizeof titles[0])) return titles[n];
    return "泥鳅传奇";
}

void paintTitleBadge(cairo_t* cr, double w, double h, const std::string& text, int tier) {
    static const Rgb tiers[] = {rgb(200, 60, 60), rgb(90, 160, 90), rgb(70, 140, 210), rgb(160, 100, 210), rgb(230, 150, 40)};
    // The remainder keeps any tier within the five colours, and abs keeps the index from going
    // negative. Tier 7 gives colour 2 and tier -3 gives colour 3.
    Rgb c = tiers[std::abs(tier) % 5];
    ribbon(cr, 2, 4, w - 4, h - 6, c);
    // A medal at the left end.
    double mx = 16, my = h * 0.42;
    star(cr, mx, my, h * 0.34, h * 0.17, 5);
    setColor(cr, rgb(255, 220, 80));
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(160, 100, 10), 0.8);
    cairo_new_path(cr);
    TextStyle t = label(13, rgb(255, 250, 235), 1.4, darker(c, 0.5));
    double tw = 0;
    measureText(cr, text, t, &tw, nullptr);
    // Leaves 34 units on the left for the medal and the ribbon's end and 12 on the right. A text
    // that is too wide has its size cut in proportion: on a 160 wide badge the room is 114, so a
    // text 130 wide goes from size 13 to 11.4.
    double room = w - 34 - 12;
    if (tw > room) t.size *= room / tw;
    // The text is centred in the space to the right of the medal, at x 89 on a 160 wide badge,
    // rather than in the middle of the ribbon.
    drawText(cr, text, 18 + (w - 18) / 2, h * 0.4, t);
}

// The card is a frame, a water window, the portrait clipped to that window, and the number below.
// Pictures above 30 count as rare and get a gold frame with a slanting shine and a sparkle.
void paintCard(cairo_t* cr, double w, double h, int picture) {
    bool rare = picture > 30;
    roundRect(cr, 1, 1, w - 2, h - 2, 5);
    if (rare) setLinear(cr, 0, 0, w, h, {{0, rgb(255, 240, 160)}, {0.5, rgb(250, 200, 70)}, {1, rgb(255, 236, 150)}});
    else setLinear(cr, 0, 0, 0, h, {{0, pal::cream}, {1, pal::creamDeep}});
    cairo_fill_preserve(cr);
    softStroke(cr, rare ? rgb(170, 110, 10) : pal::wood, 1.4);
    cairo_new_path(cr);
    roundRect(cr, 4, 4, w - 8, h - 16, 3);
    setLinear(cr, 0, 4, 0, h - 12, {{0, rgb(190, 230, 240)}, {1, rgb(110, 180, 200)}});
    cairo_fill(cr);
    cairo_save(cr);
    // The window's outline is built a second time because the fill has used it up. The clip made
    // from it keeps the loach off the frame, and cairo_restore has to come before the number,
    // which stands below the window and would be cut away.
    roundRect(cr, 4, 4, w - 8, h - 16, 3);
    cairo_clip(cr);
    // The loach's head and upper body, as it pops out of the water.
    paintLoachPortrait(cr, 4, 4, w - 8, h - 16, picture);
    cairo_restore(cr);
    char num[16];
    // Two digits are the least that is printed, so picture 7 is shown as 07.
    std::snprintf(num, sizeof num, "%02d", picture);
    TextStyle t;
    t.family = "round";
    t.size = 8;
    t.fill = pal::darkRed;
    drawText(cr, num, w / 2, h - 6.5, t);
    if (rare) sparkle(cr, w - 7, 8, 3.5, rgb(255, 255, 255));
}

namespace {

void paintNumberBadge(cairo_t* cr, double w, double h, int value) {
    // A coin tag: coin at the left, the value on a cream plate.
    roundRect(cr, 7, 3, w - 8, h - 6, (h - 6) / 2);
    setLinear(cr, 0, 3, 0, h - 3, {{0, pal::cream}, {1, pal::creamDeep}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::wood, 1.1);
    cairo_new_path(cr);
    // The coin is painted after the plate and overlaps its left end. It covers x 1 to 15, which is
    // why the figure is centred further right, at x 20 on a 30 wide badge.
    iconCoin(cr, 8, h / 2, 7);
    char s[16];
    std::snprintf(s, sizeof s, "%d", value);
    TextStyle t;
    t.family = "round";
    // Two figures need a slightly smaller size to fit beside the coin. The caller here passes 0 to
    // 99, and nothing shrinks a longer number.
    t.size = value >= 10 ? 10 : 11;
    t.fill = pal::darkRed;
    drawText(cr, s, 8 + (w - 8) / 2 + 1, h / 2, t);
}

void paintCrown(cairo_t* cr, double w, double h, int frame) {
    cairo_new_path(cr);
    // The outline goes from the lower left corner over three points, the middle one highest, to
    // the lower right. The side points use fixed units and the valleys fractions of the size, so
    // the shape suits sizes near 36 by 24.
    cairo_move_to(cr, 3, h - 3);
    cairo_line_to(cr, 2, 8);
    cairo_line_to(cr, w * 0.28, h * 0.55);
    cairo_line_to(cr, w * 0.5, 2);
    cairo_line_to(cr, w * 0.72, h * 0.55);
    cairo_line_to(cr, w - 2, 8);
    cairo_line_to(cr, w - 3, h - 3);
    cairo_close_path(cr);
    setLinear(cr, 0, 0, 0, h, {{0, rgb(255, 240, 140)}, {1, rgb(230, 150, 20)}});
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(150, 90, 10), 1.2);
    cairo_new_path(cr);
    Rgb gems[] = {rgb(230, 40, 60), rgb(60, 160, 240), rgb(60, 200, 110)};
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, w * (0.25 + i * 0.25), h * 0.74, 2.6, 2.6);
        setColor(cr, gems[i]);
        cairo_fill(cr);
    }
    // The only difference between the frames is the glint: frame 1 has it near the left valley,
    // any other number near the right. Shown in turn, they make the crown sparkle.
    sparkle(cr, frame == 1 ? w * 0.3 : w * 0.75, frame == 1 ? 5 : 9, 4, rgb(255, 255, 255));
}

// Draws one char-map glyph scaled to fill its cell (a little wider than the font when needed).
// Glyphs keep one pixel clear all round: labels set their cells side by side, and a wider gap
// would space the figures out.
constexpr double kGlyphMargin = 0.5;

// Works in passes. The glyph is measured at a large size, a scale and a widening are chosen for
// the cell, the result is tried out on a recording surface, and the measured ink of that trial
// corrects the final drawing. Nothing reaches cr before the last line.
void fitGlyph(cairo_t* cr, const std::string& s, const TextStyle& t, double w, double h) {
    // The glyph's fill is measured at a probe size; its outline is then added at the width it is
    // drawn with (t.outlineWidth points each side), so the whole ink keeps kGlyphMargin from the cell.
    TextStyle probe = t;
    // Size 100 is only a ruler: the scale computed below brings the glyph to the cell's size. The
    // outline is left out of this measurement because it does not grow with the glyph.
    probe.size = 100;
    probe.outlineWidth = 0;
    // A recording surface made without extents has no edges, so no part of the glyph can be cut
    // off before its ink is measured. The text is drawn at the origin, which makes x0 and y0 the
    // offset of the ink from the drawing point.
    cairo_surface_t* tmp = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rc = cairo_create(tmp);
    drawText(rc, s, 0, 0, probe);
    double x0, y0, iw, ih;
    cairo_recording_surface_ink_extents(tmp, &x0, &y0, &iw, &ih);
    cairo_destroy(rc);
    cairo_surface_destroy(tmp);
    // A blank glyph has no ink. Leaving here keeps its cell empty and avoids dividing by zero when
    // the scale is worked out.
    if (iw <= 0 || ih <= 0) return;
    // A plain 1 is a bare stem, far narrower than its cell: side by side, "11" reads as "1 1". It
    // stands on a foot, centred under the stem at its right, as fixed-width figures do.
    const bool foot = s == "1";
    // The foot is sized from the height. With ink 70 high and 30 wide starting at 0, the stem
    // counts as 11.9 wide with its middle at 24.05, and the foot is 39.2 wide, running from 4.45
    // to 43.65.
    const double stem = ih * 0.17, footW = ih * 0.56;
    const double footX = x0 + iw - stem / 2 - footW / 2, footY = y0 + ih - stem * 0.85;
    if (foot) {
        // The measured box is widened to take in the foot, from 30 to 43.65 in that example, so
        // scaling and centring count both parts. The height needs no change, as the foot ends on
        // the glyph's lower edge.
        double right = std::max(x0 + iw, footX + footW);
        x0 = std::min(x0, footX);
        iw = right - x0;
    }
    // The room is the cell less the margin on both sides. The outline is taken off twice before
    // dividing, as it adds its fixed width at each edge whatever the scale.
    const double ow = t.outlineWidth, roomW = w - 2 * kGlyphMargin, roomH = h - 2 * kGlyphMargin;
    // Height first; a wide glyph shrinks to the width, a narrow one widens a little (at most 1.45 x,
    // its outline widening with it) so that digits side by side keep an even rhythm.
    double scale = std::min((roomH - 2 * ow) / ih, (roomW - 2 * ow) / iw);
    // For a 12 by 13 cell with an outline of 1.04 and ink of 50 by 70, the height limits the scale
    // to about 0.142. The glyph is then some 9.2 wide in a room of 11, so it is stretched by 1.2.
    // When the width is the limit the ratio is 1 and nothing is stretched.
    double stretch = std::clamp(roomW / (iw * scale + 2 * ow), 1.0, 1.45);
    TextStyle big = probe;
    // cairo_scale will shrink the outline together with the glyph, so it is enlarged beforehand by
    // the same factor. An outline of 1.04 at a scale of 0.142 is set to about 7.3 and comes out as
    // 1.04 again.
    big.outlineWidth = ow / scale;
    // One lambda serves both the trial and the final drawing, so what was measured is what gets
    // drawn. It places the centre of the ink box at (cx, cy) and takes fit as an extra, even
    // scale.
    auto draw = [&](cairo_t* c, double cx, double cy, double fit) {
        cairo_save(c);
        cairo_translate(c, cx, cy);
        cairo_scale(c, scale * stretch * fit, scale * fit);
        const double X = -(x0 + iw / 2), Y = -(y0 + ih / 2);
        // The foot's outline first, the glyph over it, then the foot's fill: one shape, one outline.
        auto footPath = [&] { roundRect(c, X + footX, Y + footY, footW, stem * 0.85, stem * 0.25); };
        if (foot && big.outlineWidth > 0) {
            footPath();
            setColor(c, big.outline);
            // A stroke is centred on its path, so only half of it lies outside. Doubling the width
            // gives the foot the same visible outline as the text; the inner half disappears under
            // the fill.
            cairo_set_line_width(c, big.outlineWidth * 2);
            cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(c);
        }
        drawText(c, s, X, Y, big);
        if (foot) {
            footPath();
            setColor(c, big.fill);
            cairo_fill(c);
        }
        cairo_restore(c);
    };
    // Text laid out under the cell's own transform is hinted for it and lands a little off the
    // probe's prediction: drawn once more through that transform, its ink is measured and centred.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* mc = cairo_create(rec);
    // The trial uses the cell's own matrix, so it is subject to the same scaling and font hinting
    // as the real drawing. The extents it returns are therefore in device units.
    cairo_set_matrix(mc, &m);
    draw(mc, w / 2, h / 2, 1);
    cairo_destroy(mc);
    double dx0, dy0, dw, dh;
    cairo_recording_surface_ink_extents(rec, &dx0, &dy0, &dw, &dh);
    cairo_surface_destroy(rec);
    // Device to user units (the cell's transform only scales and moves).
    double ux0 = (dx0 - m.x0) / m.xx, uy0 = (dy0 - m.y0) / m.yy, uw = dw / m.xx, uh = dh / m.yy;
    // The correction can only shrink, never enlarge: it is at most 1 and takes the tighter of the
    // two directions.
    double fit = std::min({1.0, roomW / uw, roomH / uh});
    // The trial shows how far the ink's centre missed the cell's centre. That error shrinks along
    // with the glyph, hence the factor fit. If the ink centred on 6.4 in a 12 wide cell and fit is
    // 0.95, the glyph is drawn at 6 - 0.38 = 5.62.
    draw(cr, w / 2 - (ux0 + uw / 2 - w / 2) * fit, h / 2 - (uy0 + uh / 2 - h / 2) * fit, fit);
}

void paintChest(cairo_t* cr, double w, double h, int open) {
    // open: 0 closed, 1 lid lifting with light leaking out, 2 lid thrown back, treasure shining.
    double bodyY = h * 0.45, bodyH = h * 0.52, lidH = h * 0.34;
    // Draws the closed or lifted lid, with ly as the top of its box. The curve only reaches three
    // quarters of the way towards its control points, so the highest point of the lid lies a
    // quarter of lidH below ly.
    auto lid = [&](double ly) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.06, ly + lidH);
        cairo_curve_to(cr, w * 0.06, ly, w * 0.94, ly, w * 0.94, ly + lidH);
        cairo_close_path(cr);
        setLinear(cr, 0, ly, 0, ly + lidH, {{0, rgb(226, 146, 76)}, {1, rgb(160, 90, 40)}});
        cairo_fill_preserve(cr);
        softStroke(cr, pal::outline, 1.4);
        cairo_new_path(cr);
        for (double x : {w * 0.22, w * 0.78}) {
            cairo_rectangle(cr, x - w * 0.04, ly + lidH * 0.18, w * 0.08, lidH * 0.82);
        }
        setColor(cr, rgb(250, 206, 90));
        cairo_fill(cr);
    };
    if (open == 2) {
        // The radius is the smaller of the distances to the top and to the sides, so the glow has
        // faded out before it meets an edge of the picture. It has to come first, because
        // cairo_paint covers everything.
        setRadial(cr, w / 2, bodyY, w / 2, bodyY, std::min(bodyY, w / 2), {{0, rgb(255, 255, 210, 0.95)}, {1, rgb(255, 230, 100, 0)}});
        cairo_paint(cr);
        // The lid thrown back: its dark inside shows above the chest.
        cairo_new_path(cr);
        // The open lid reaches 2 units below the rim and is painted before the body, which then
        // covers the join.
        cairo_move_to(cr, w * 0.08, bodyY + 2);
        cairo_line_to(cr, w * 0.16, bodyY - lidH * 0.9);
        cairo_line_to(cr, w * 0.84, bodyY - lidH * 0.9);
        cairo_line_to(cr, w * 0.92, bodyY + 2);
        cairo_close_path(cr);
        setLinear(cr, 0, bodyY - lidH, 0, bodyY, {{0, rgb(110, 56, 24)}, {1, rgb(70, 34, 14)}});
        cairo_fill_preserve(cr);
        softStroke(cr, pal::outline, 1.4);
        cairo_new_path(cr);
    }
    // Body.
    roundRect(cr, w * 0.06, bodyY, w * 0.88, bodyH, 6);
    setLinear(cr, 0, bodyY, 0, h, {{0, rgb(206, 126, 62)}, {1, rgb(130, 70, 30)}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::outline, 1.4);
    cairo_new_path(cr);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, w * 0.08, bodyY + bodyH * i / 4);
        cairo_line_to(cr, w * 0.92, bodyY + bodyH * i / 4);
    }
    setColor(cr, rgb(90, 44, 16, 0.35));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // These metal bands use the same x and width as those on the lid, so they run on without a
    // step when the chest is shut.
    for (double x : {w * 0.22, w * 0.78}) cairo_rectangle(cr, x - w * 0.04, bodyY, w * 0.08, bodyH);
    setLinear(cr, 0, bodyY, 0, h, {{0, rgb(255, 220, 110)}, {1, rgb(200, 140, 30)}});
    cairo_fill(cr);
    // What lies above the rim depends on the state and is painted after the body. A value other
    // than 1 or 2 takes the last branch and gives a shut chest.
    if (open == 2) {
        // Treasure heaped over the rim.
        for (int i = 0; i < 7; ++i) iconCoin(cr, w * (0.2 + 0.1 * i), bodyY - 2 - (i % 3) * 3, w * 0.065);
        star(cr, w * 0.36, bodyY - 9, w * 0.07, w * 0.03, 4);
        setColor(cr, rgb(120, 220, 255));
        cairo_fill(cr);
        star(cr, w * 0.62, bodyY - 11, w * 0.06, w * 0.025, 4);
        setColor(cr, rgb(255, 100, 140));
        cairo_fill(cr);
    } else if (open == 1) {
        // Light leaking out of the gap under the lifted lid.
        cairo_rectangle(cr, w * 0.1, bodyY - 8, w * 0.8, 8);
        setLinear(cr, 0, bodyY - 8, 0, bodyY, {{0, rgb(255, 250, 190, 0.6)}, {1, rgb(255, 240, 150, 1)}});
        cairo_fill(cr);
        for (int i = 0; i < 5; ++i) {
            // Five rays start evenly spaced just above the rim, and their upper ends shift by (i -
            // 2) * 0.08 of the width. The middle ray stands upright and the others fan outwards.
            double x = w * (0.2 + 0.15 * i);
            cairo_move_to(cr, x, bodyY - 4);
            cairo_line_to(cr, x + (i - 2) * w * 0.08, bodyY - h * 0.35);
        }
        setColor(cr, rgb(255, 250, 200, 0.75));
        cairo_set_line_width(cr, w * 0.03);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        // The lid is raised by 8, the height of the bright strip, and painted over the rays, so
        // light shows in the gap and around the lid but not across it.
        lid(bodyY - lidH - 8);
    } else {
        lid(bodyY - lidH);
    }
    // Lock plate.
    roundRect(cr, w / 2 - w * 0.07, bodyY + 2, w * 0.14, h * 0.16, 3);
    setColor(cr, rgb(255, 220, 90));
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(150, 90, 10), 1);
    cairo_new_path(cr);
    ellipse(cr, w / 2, bodyY + 2 + h * 0.07, w * 0.018, w * 0.018);
    setColor(cr, rgb(90, 50, 10));
    cairo_fill(cr);
    if (open == 2) {
        sparkle(cr, w * 0.18, h * 0.16, w * 0.07, rgb(255, 255, 255));
        sparkle(cr, w * 0.84, h * 0.12, w * 0.05, rgb(255, 255, 255));
    }
}

}  // namespace

void addMachineFrames(Catalog& c) {
    // Most pictures below go into this sheet; the back button and the glove button name another
    // one. A picture put into a different sheet is a mismatch to addReferencedFrames if the data
    // files list it under the old one.
    const std::string g = "Grab_Resource";
    // Back button: shared by every screen, so it lives in the sheet loaded at start-up.
    for (int k = 0; k < 2; ++k)
        c.add("Chitang_Resource", k == 0 ? "niqiu_youxi_7.png" : "niqiu_youxi_8.png", 42, 48,
              [k](cairo_t* cr, double w, double h) { sideButton(cr, w, h, stateOf(k), "返回", arrowIcon); });
    for (int k = 0; k < 2; ++k)
        c.add(g, k == 0 ? "niqiu_youxi_5.png" : "niqiu_youxi_6.png", 42, 48,
              [k](cairo_t* cr, double w, double h) { sideButton(cr, w, h, stateOf(k), "图鉴", bookIcon); });
    // The names are in the order that stateOf expects: normal, pressed, off.
    const char* duihuan[] = {"ui_duihuan.png", "ui_duihuan_0.png", "ui_duihuan_01.png"};
    for (int k = 0; k < 3; ++k)
        c.add(g, duihuan[k], 42, 42, [k](cairo_t* cr, double w, double h) {
            sideButton(cr, w, h, stateOf(k), "兑换", [k](cairo_t* cr, double x, double y, double s) {
                iconTicket(cr, x, y, s * 0.85);
                // sideButton greys its plate and caption but knows nothing of the icon's colours,
                // so the ticket is dulled here with a translucent disc laid over it.
                if (k == 2) {
                    ellipse(cr, x, y, s * 0.5, s * 0.5);
                    setColor(cr, rgb(230, 226, 220, 0.55));
                    cairo_fill(cr);
                }
            });
        });
    // Glove button: 01 the layout's first look, 04 gloves at hand (also pressed), 03 none left.
    const char* gloves[] = {"ui_shoutao_01.png", "ui_shoutao_04.png", "ui_shoutao_03.png"};
    for (int k = 0; k < 3; ++k)
        c.addInside("Shoutao_Resource", gloves[k], 42, 42, [k](cairo_t* cr, double w, double h) {
            // The second picture is not drawn as pressed although it also serves for that state:
            // it keeps the normal button and stands out by a glow and a sparkle. Only the third is
            // drawn as off.
            ButtonState st = k == 2 ? ButtonState::Off : ButtonState::Normal;
            if (k == 1) {
                roundRect(cr, 0, 0, w, h, 10);
                setRadial(cr, w / 2, h / 2, w / 2, h / 2, w * 0.7, {{0, rgb(255, 250, 180, 0.9)}, {1, rgb(255, 220, 80, 0)}});
                cairo_fill(cr);
            }
            sideButton(cr, w, h, st, "手套", [k](cairo_t* cr, double x, double y, double s) { iconGlove(cr, x, y, s * 0.85, k == 2); });
            if (k == 1) sparkle(cr, w - 8, 8, 4, rgb(255, 255, 255));
        });
    c.add(g, "niqiu_youxi_19.png", 92, 30, [](cairo_t* cr, double w, double h) {
        // Only the icon is painted. The rest of the pill is left free to its right, and so is the
        // one with the clock below.
        creamPill(cr, w, h);
        iconCoin(cr, 13, h / 2 - 0.5, 9.5);
    });
    c.add(g, "niqiu_youxi_24.png", 44, 30, [](cairo_t* cr, double w, double h) {
        creamPill(cr, w, h);
        clockIcon(cr, 8, 8, 4.5);
    });
    // Pat button: the grab hand's arm covers its middle, so it is a wide bar with a pad at each end.
    for (int k = 0; k < 2; ++k)
        c.add(g, k == 0 ? "niqiu_youxi_22.png" : "niqiu_youxi_23.png", 200, 56, [k](cairo_t* cr, double w, double h) {
            // The bar starts 8 down so that the round pads can rise above it. In the 56 high
            // picture a pad reaches from y 2 to 54, and to 55.5 when pressed, which still fits.
            pillButton(cr, 0, 8, w, h - 8, 16, pal::woodLight, pal::wood, stateOf(k));
            double p = k == 1 ? 1.5 : 0;
            for (double cx : {30.0, w - 30}) {
                ellipse(cr, cx, h / 2 + p, 26, 26);
                setRadial(cr, cx - 8, h / 2 - 8 + p, cx, h / 2 + p, 26,
                          {{0, rgb(255, 190, 150)}, {0.7, k ? rgb(220, 70, 40) : rgb(250, 100, 60)}, {1, rgb(170, 40, 20)}});
                cairo_fill_preserve(cr);
                softStroke(cr, rgb(110, 20, 10), 1.6);
                // palmIcon adds to the current path without clearing it, so the pad's outline has
                // to be dropped here first.
                cairo_new_path(cr);
                palmIcon(cr, cx, h / 2 - 7 + p, 22);
                drawText(cr, "拍", cx, h / 2 + 12 + p, label(14, rgb(255, 250, 235), 1.4, rgb(130, 30, 20)));
            }
            drawText(cr, "快拍！", w / 2, h / 2 + 3 + p, label(15, pal::darkRed, 1.2, pal::cream));
        });
    c.addInside(g, "chengjing_kaishi.png", 60, 24, [](cairo_t* cr, double w, double h) {
        ribbon(cr, 1, 2, w - 2, h - 2, rgb(240, 80, 60));
        drawText(cr, "开始", w / 2, h * 0.42, label(12, rgb(255, 250, 235), 1.2, rgb(130, 30, 20)));
    });
    for (int k = 0; k < 2; ++k)
        c.add(g, k == 0 ? "ui_huanshou_01.png" : "ui_huanshou_02.png", 60, 34, [k](cairo_t* cr, double w, double h) {
            pillButton(cr, 0, 0, w, h, 12, rgb(140, 210, 250), rgb(70, 150, 220), stateOf(k));
            drawText(cr, "换手", w / 2, h / 2 - 1.5 + (k ? 1.5 : 0), label(14, rgb(255, 255, 255), 1.4, rgb(30, 80, 140)));
        });
    for (int f = 1; f <= 2; ++f) {
        char n[40];
        std::snprintf(n, sizeof n, "ui_toubikou-0%d.png", f);
        // f is handed on as the frame number and decides which lamps are lit, so the numbering
        // from 1 in the file names matters to the picture too.
        c.add(g, n, 80, 90, [f](cairo_t* cr, double w, double h) { coinSlot(cr, w, h, f); });
    }
    c.add(g, "ui_toubikou-03.png", 36, 22, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 1, 4, w - 2, h - 5, 6);
        setLinear(cr, 0, 4, 0, h, {{0, pal::woodLight}, {1, pal::woodDark}});
        cairo_fill_preserve(cr);
        softStroke(cr, pal::outline, 1.2);
        cairo_new_path(cr);
        roundRect(cr, 4, 1, w - 8, 6, 3);
        setColor(cr, rgb(60, 30, 20));
        cairo_fill(cr);
    });
    // The centre is one unit above the middle because the coin's thickness hangs below its face.
    // With a radius of 10 and the centre at 11, the lower edge comes to 22.2 in the 24 unit cell.
    c.add(g, "ui_jinbi.png", 24, 24, [](cairo_t* cr, double w, double h) { iconCoin(cr, w / 2, h / 2 - 1, w / 2 - 2); });
    c.addInside(g, "chengjing_toubi.png", 50, 24, [](cairo_t* cr, double w, double h) {
        ribbon(cr, 1, 2, w - 2, h - 2, rgb(250, 170, 40));
        drawText(cr, "投币", w / 2, h * 0.42, label(12, pal::darkRed, 1.2, rgb(255, 240, 200)));
    });
    c.add(g, "ui_dengji_LV.png", 22, 18, [](cairo_t* cr, double w, double h) {
        TextStyle t;
        t.family = "round";
        t.size = 13;
        t.fill = rgb(255, 210, 60);
        t.outline = pal::darkRed;
        t.outlineWidth = 1.6;
        drawText(cr, "LV", w / 2, h / 2, t);
    });
    // A thin bar: inset by hand, as scaling it to clear its edges would shorten it as well.
    c.add(g, "ui_jinyantiao_01.png", 104, 10, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2);
        setColor(cr, rgb(110, 60, 40));
        cairo_fill_preserve(cr);
        softStroke(cr, pal::cream, 1);
        cairo_new_path(cr);
    });
    c.add(g, "ui_jinyantiao_02.png", 94, 6, [](cairo_t* cr, double w, double h) {
        // Square ends: the bar is cut to a fraction of its width.
        cairo_rectangle(cr, 0, 0, w, h);
        setLinear(cr, 0, 0, 0, h, {{0, rgb(180, 255, 120)}, {0.5, rgb(90, 210, 70)}, {1, rgb(40, 150, 40)}});
        cairo_fill(cr);
        // A thin light strip near the top makes the bar look rounded. It runs the full width, so
        // it ends flush wherever the bar is cut.
        cairo_rectangle(cr, 0, 0.8, w, 1.2);
        setColor(cr, rgb(255, 255, 255, 0.6));
        cairo_fill(cr);
    });
    for (int v = 0; v <= 99; ++v) {
        char n[40];
        // The name always has two digits while the badge prints the plain number, so value 7 is in
        // niqiu_Nu07.png and reads 7.
        std::snprintf(n, sizeof n, "niqiu_Nu%02d.png", v);
        c.add(g, n, 30, 20, [v](cairo_t* cr, double w, double h) { paintNumberBadge(cr, w, h, v); });
    }
    for (int f = 1; f <= 2; ++f) {
        char n[40];
        std::snprintf(n, sizeof n, "huangguan_0%d.png", f);
        c.add(g, n, 36, 24, [f](cairo_t* cr, double w, double h) { paintCrown(cr, w, h, f); });
    }
    c.addInside(g, "ui_touding_xiangzi.png", 30, 26, [](cairo_t* cr, double w, double h) { paintChest(cr, w, h, 0); });
    // New-title banner, shared with the whack-the-loach settlement.
    c.addInside(g, "dikuang.png", 260, 180, [](cairo_t* cr, double w, double h) {
        woodPanel(cr, 0, 0, w, h, 18, 9);
        // Eight faint sparkles run along the lower edge from x 20 to 237, every second one 6
        // higher so that they do not form a straight line.
        for (int i = 0; i < 8; ++i) sparkle(cr, 20 + i * 31, h - 18 - (i % 2) * 6, 2.5, rgb(250, 200, 80, 0.7));
    });
    c.addInside(g, "chenghao01.png", 160, 40, [](cairo_t* cr, double w, double h) {
        ribbon(cr, 2, 4, w - 4, h - 6, rgb(230, 70, 60));
        drawText(cr, "获得新称号", w / 2, h * 0.4, label(17, rgb(255, 246, 220), 1.5, rgb(120, 20, 20)));
    });
    c.add(g, "ui_chenghao_button_01.png", 140, 50, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 14);
        setLinear(cr, 0, 0, 0, h, {{0, rgb(255, 236, 180)}, {1, rgb(240, 200, 120)}});
        cairo_fill_preserve(cr);
        softStroke(cr, pal::wood, 2);
        cairo_new_path(cr);
        roundRect(cr, 6, 6, w - 12, h - 12, 10);
        setColor(cr, rgb(255, 255, 255, 0.5));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    for (int f = 1; f <= 3; ++f) {
        char n[40];
        std::snprintf(n, sizeof n, "xing%d.png", f);
        // The twinkle swells past a 24-point star: its frames, placed by their centres, leave it room.
        c.addInside(g, n, 30, 30, [f](cairo_t* cr, double w, double h) {
            // The outer radius grows with the frame: 10.44, 11.88 and 13.32. The last one is wider
            // than a 24 unit star but stays within the half cell of 15.
            const double r = 12 * (0.75 + 0.12 * f);
            star(cr, w / 2, h / 2, r, r / 2.3, 5);
            setRadial(cr, w / 2, h / 2, w / 2, h / 2, r, {{0, rgb(255, 255, 220)}, {1, rgb(255, 200, 40)}});
            cairo_fill_preserve(cr);
            softStroke(cr, rgb(200, 120, 10), 1);
            cairo_new_path(cr);
            if (f == 3) sparkle(cr, w / 2 + 6, h / 2 - 6, 4, rgb(255, 255, 255));
        });
    }
    // First-play guides: speech bubbles pointing at the control to use.
    struct Guide {
        const char* name;
        double w, h;
        const char* text;
        double tipX;  // where the pointer leaves the bubble, 0-1 of the width
    };
    const Guide guides[] = {{"ui_xinshou_01.png", 180, 80, "点这里投币，泥鳅就会跳出来！", 0.2},
                            {"ui_xinshou_02.png", 180, 80, "继续投币，最多可投五枚！", 0.2},
                            {"ui_xinshou_03.png", 160, 80, "按下抓取，快速拍打！", 0.85},
                            {"ui_xinshou_04.png", 170, 70, "戴上手套，更容易抓到哦！", 0.1}};
    for (const Guide& gd : guides) {
        // Copies of the text and the pointer's place go into the lambda, so the painter does not
        // refer back to the local table.
        std::string text = gd.text;
        double tip = gd.tipX;
        c.addInside(g, gd.name, gd.w, gd.h, [text, tip](cairo_t* cr, double w, double h) {
            // The lowest 16 units are kept for the pointer, and the text is centred in the bubble
            // above them. With a width of 180 and a tip of 0.2, the pointer's base runs from x 28
            // to 46 and its point is at (34, 79) in an 80 high picture.
            double bh = h - 16;
            cairo_new_path(cr);
            roundRect(cr, 2, 2, w - 4, bh, 14);
            cairo_move_to(cr, w * tip - 8, bh);
            cairo_line_to(cr, w * tip - 2, h - 1);
            cairo_line_to(cr, w * tip + 10, bh);
            cairo_close_path(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            setLinear(cr, 0, 0, 0, h, {{0, pal::cream}, {1, pal::creamDeep}});
            cairo_fill_preserve(cr);
            softStroke(cr, pal::wood, 2);
            cairo_new_path(cr);
            TextStyle t = label(12.5);
            double tw = 0;
            measureText(cr, text, t, &tw, nullptr);
            // A sentence that would come closer than 10 units to either side is reduced in
            // proportion; shorter ones keep size 12.5.
            if (tw > w - 20) t.size *= (w - 20) / tw;
            drawText(cr, text, w / 2, bh / 2 + 1, t);
        });
    }
}

// Chest and its lid frames are shared with the treasure screen, which paints with the same chest.
void paintChestFrame(cairo_t* cr, double w, double h, int open) { paintChest(cr, w, h, open); }

void addCharMaps(Catalog& c) {
    struct M {
        const char* file;
        double w, h;
        // The characters are listed in the order of their codes. The slash comes directly before
        // 0, so it can hold the plus or minus sign without leaving a gap in the run.
        const char* chars;
        bool tinted;  // the label tints it with the game's dark red
        Rgb fill;
    };
    // Tinted maps are drawn in light tones so that the tint gives the dark red with soft shading.
    const M maps[] = {{"ui_gold_number.png", 11, 11, "0123456789", true, pal::white},
                      {"ui_shoutao_number.png", 12, 13, "0123456789", false, pal::darkRed},
                      {"ui_duihuan_number.png", 13, 14, "0123456789", false, pal::darkRed},
                      {"ui_dengji_number.png", 17, 18, "0123456789", false, rgb(255, 210, 60)},
                      {"ui_daojishishuzi.png", 14, 13, "0123456789", true, pal::white},
                      {"ui_daniqiu_jia.png", 28, 35, "/0123456789", false, rgb(255, 214, 60)},
                      {"ui_daniqiu_jian.png", 28, 35, "/0123456789", false, rgb(150, 200, 255)}};
    for (const M& m : maps) {
        bool tinted = m.tinted;
        Rgb fill = m.fill;
        std::string file = m.file;
        // Both large maps list the same characters, so the file name has to decide whether the
        // slash becomes a plus or a minus. Renaming the file would turn its sign into a plus.
        bool minus = file == "ui_daniqiu_jian.png";
        c.addCharMap(CharMapSpec{m.file, m.w, m.h, m.chars, [tinted, fill, minus](cairo_t* cr, char ch, double w, double h) {
                                     TextStyle t;
                                     t.family = "round";
                                     t.size = h * 1.0;
                                     t.fill = fill;
                                     if (tinted) {
                                         // Light glyph with a faint warm edge: tinted it reads dark red.
                                         t.outline = rgb(200, 190, 190);
                                         t.outlineWidth = 0.4;
                                     } else {
                                         // Picks an outline that stands out from the fill, with
                                         // the channels compared on a 0 to 1 scale. The yellow of
                                         // 255, 210, 60 has a green of about 0.82 and gets dark
                                         // red. The light blue of 150, 200, 255 first gets cream
                                         // and is then changed to navy, because its blue is above
                                         // 0.9.
                                         t.outline = fill.r > 0.8 && fill.g > 0.7 ? pal::darkRed : pal::cream;
                                         if (fill.b > 0.9) t.outline = rgb(30, 40, 90);
                                         // The outline grows with the cell but is never thinner
                                         // than 0.8: a 13 high cell gets 1.04 and a 35 high one
                                         // 2.8. fitGlyph treats it as a final width and fits the
                                         // glyph inside it.
                                         t.outlineWidth = std::max(0.8, h * 0.08);
                                         t.size = h * 0.92;
                                     }
                                     std::string s(1, ch);
                                     // The typographic minus takes several bytes in UTF-8, so it
                                     // cannot be held in a char; this is why the character is
                                     // turned into a string first.
                                     if (ch == '/') s = minus ? "−" : "+";
                                     fitGlyph(cr, s, t, w, h);
                                 }});
    }
}

// Goes through the pictures that the data files ask for. One that the catalogue already holds is
// only compared with the request; the others get a painter chosen by their look. The hand-drawn
// pictures therefore have to be in the catalogue before this runs.
void addReferencedFrames(Catalog& c, const std::vector<ReferencedFrame>& refs) {
    for (const ReferencedFrame& r : refs) {
        std::string sheet;
        if (const FrameSpec* f = c.find(r.name, &sheet)) {
            // The sheet has to match exactly, and the sizes to within a tiny tolerance because
            // they are floating-point numbers. A mismatch is reported, but the existing picture
            // stays as it is and is not added again.
            if (sheet != r.sheet || std::fabs(f->w - r.width) > 1e-9 || std::fabs(f->h - r.height) > 1e-9) {
                char msg[512];
                std::snprintf(msg, sizeof msg,
                              "data files want \"%s\" in \"%s\" at %gx%g, but it is drawn in \"%s\" at %gx%g",
                              r.name.c_str(), r.sheet.c_str(), r.width, r.height, sheet.c_str(), f->w, f->h);
                c.fail(msg);
            }
            continue;
        }
        std::string look = r.look, cap = r.caption;
        Painter p;
        // A caption can hold a kind and an amount with a space between them: "tickets 20" gives
        // the amount 20, and a caption without a space gives an empty one, which the painters take
        // as no amount to show.
        auto amountOf = [](const std::string& s) {
            size_t sp = s.find(' ');
            return sp == std::string::npos ? std::string() : s.substr(sp + 1);
        };
        // Without a space, find returns npos and substr then yields the whole caption, so a lone
        // word still counts as the kind.
        auto kindOf = [](const std::string& s) { return s.substr(0, s.find(' ')); };
        if (look == "card") {
            // atoi gives 0 for text that does not start with a number, so such a caption ends up
            // as a common card marked 00 and raises no error.
            int pic = std::atoi(cap.c_str());
            p = [pic](cairo_t* cr, double w, double h) { paintCard(cr, w, h, pic); };
        } else if (look == "title") {
            // Equal titles get equal colours within a run, and the remainder fits the five colours
            // of the badge. The value of std::hash is up to the standard library, so another
            // library may colour the same title differently.
            int tier = int(std::hash<std::string>{}(cap) % 5);
            p = [cap, tier](cairo_t* cr, double w, double h) { paintTitleBadge(cr, w, h, cap, tier); };
        } else if (look == "button" || look == "button_down" || look == "button_off" || look == "claimed") {
            std::string kind = kindOf(cap), amount = amountOf(cap);
            p = [look, kind, amount](cairo_t* cr, double w, double h) {
                // Everything that is neither pressed nor plain counts as off. That includes the
                // claimed look, which returns before the state is used.
                ButtonState st = look == "button_down" ? ButtonState::Pressed : look == "button" ? ButtonState::Normal : ButtonState::Off;
                if (look == "claimed") {
                    roundRect(cr, 2, 2, w - 4, h - 4, 8);
                    setColor(cr, rgb(230, 224, 210));
                    cairo_fill_preserve(cr);
                    softStroke(cr, rgb(160, 150, 130), 1.2);
                    cairo_new_path(cr);
                    cairo_save(cr);
                    // Moving the origin to the centre first makes the stamp turn about its own
                    // middle. Its frame and text are then laid out around (0, 0), tilted by about
                    // 11 degrees.
                    cairo_translate(cr, w / 2, h / 2);
                    cairo_rotate(cr, -0.2);
                    roundRect(cr, -w * 0.4, -h * 0.28, w * 0.8, h * 0.56, 4);
                    setColor(cr, rgb(210, 40, 50, 0.85));
                    cairo_set_line_width(cr, 1.6);
                    cairo_stroke(cr);
                    drawText(cr, "已领取", 0, 0, label(std::min(12.0, h * 0.32), rgb(210, 40, 50)));
                    cairo_restore(cr);
                    return;
                }
                Rgb top = rgb(255, 190, 80), bottom = rgb(236, 120, 40);
                pillButton(cr, 0, 0, w, h, 10, top, bottom, st);
                double press = st == ButtonState::Pressed ? 1.5 : 0;
                // The centre of the face without the lower rim, lowered when pressed. At a height
                // of 30 it is 13.8, or 15.3 pressed, and the icon and both lines of text are
                // placed from it so that they move together.
                double cy = (h - std::max(1.5, h * 0.08)) / 2 + press;
                double s = h * 0.4, ix = 5 + s / 2;
                // Only tickets and gloves are told apart; any other kind is shown as a coin. A new
                // kind therefore needs its own branch, or it will pass for money.
                if (kind == "tickets") iconTicket(cr, ix, cy - h * 0.12, s);
                else if (kind == "gloves") iconGlove(cr, ix, cy - h * 0.12, s, st == ButtonState::Off);
                else iconCoin(cr, ix, cy - h * 0.12, s * 0.45);
                drawText(cr, look == "button_off" ? "未集齐" : "领取", w / 2 + 6, cy - h * 0.14,
                         label(std::min(12.0, h * 0.3), st == ButtonState::Off ? rgb(120, 110, 110) : rgb(255, 255, 240), 1.2,
                               st == ButtonState::Off ? rgb(230, 226, 220) : rgb(150, 60, 20)));
                // The amount gets a second, smaller line below the caption. Without one the
                // caption keeps its raised place.
                if (!amount.empty())
                    drawText(cr, "x" + amount, w / 2 + 6, cy + h * 0.2, label(std::min(10.0, h * 0.26), pal::darkRed, 1, pal::cream));
            };
        } else if (look == "item") {
            std::string kind = kindOf(cap), amount = amountOf(cap);
            p = [kind, amount](cairo_t* cr, double w, double h) {
                double s = std::min(w, h);
                // For a loach the second word is not an amount but the picture's number, so "loach
                // 12" draws card 12. It returns early because the card fills the whole picture and
                // already bears its number.
                if (kind == "loach") {
                    paintCard(cr, w, h, std::atoi(amount.c_str()));
                    return;
                }
                if (kind == "tickets") iconTicket(cr, w / 2, h * 0.42, s * 0.75);
                else if (kind == "gloves") iconGlove(cr, w / 2, h * 0.42, s * 0.75, false);
                else {
                    iconCoin(cr, w * 0.4, h * 0.46, s * 0.26);
                    iconCoin(cr, w * 0.6, h * 0.36, s * 0.26);
                }
                if (!amount.empty()) {
                    TextStyle t;
                    t.family = "round";
                    t.size = s * 0.28;
                    t.fill = pal::darkRed;
                    t.outline = pal::cream;
                    t.outlineWidth = 1.5;
                    drawText(cr, "x" + amount, w / 2, h * 0.84, t);
                }
            };
        } else {
            // A look that is not known is reported with the picture's name and skipped, so no
            // picture without a painter is added and the remaining requests are still handled.
            c.fail("data files want \"" + r.name + "\" with an unknown look \"" + look + "\"");
            continue;
        }
        c.add(r.sheet, r.name, r.width, r.height, p);
    }
}

}  // namespace artgen
