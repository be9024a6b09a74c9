// The eight pond sceneries, each four strips with a water line near the top edge, and the pond bubbles.
#include "art/Art.h"

#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Paints the pond scenery pictures and registers them in a catalog. addSceneryFrames hands over
// one callback per picture, which ends in paintStrip or paintBubbles. paintStrip looks up the
// scenery's colours, seeds one random sequence from the scenery and strip number, and passes it by
// reference through every stage, so the order of draws decides the layout. Strip 1 is a full
// backdrop; the others are layered as water, bank, props, then shine and rim. The small prop
// painters work directly on the shared cairo context and leave its path empty, though colour, line
// width and cap carry over.
struct Theme {
    const char* name;
    Rgb skyTop, skyBottom;  // strip 1 backdrop
    Rgb waterTop, waterBottom;
    Rgb groundTop, groundBottom;
    Rgb detail;  // props and grain
};

// The first entry doubles as the fallback in themeOf. The names are also compared as text in
// lipDecor, bankProps and backdrop, so a renamed entry keeps its colours but loses its props until
// those branches follow.
const Theme kThemes[] = {
    {"chitang", rgb(140, 206, 246), rgb(214, 240, 250), rgb(120, 196, 180), rgb(60, 140, 130), rgb(138, 190, 86), rgb(78, 128, 50), rgb(240, 140, 170)},
    {"haidi", rgb(30, 90, 170), rgb(70, 150, 210), rgb(90, 170, 230), rgb(40, 110, 190), rgb(236, 214, 160), rgb(190, 160, 104), rgb(250, 120, 110)},
    {"shamo", rgb(250, 190, 110), rgb(255, 236, 180), rgb(110, 200, 220), rgb(50, 150, 190), rgb(246, 208, 130), rgb(214, 160, 84), rgb(90, 160, 80)},
    {"shuichi", rgb(150, 210, 250), rgb(230, 246, 255), rgb(120, 200, 245), rgb(60, 150, 220), rgb(196, 206, 214), rgb(140, 154, 170), rgb(110, 130, 150)},
    {"zhaoze", rgb(110, 110, 140), rgb(180, 190, 170), rgb(120, 140, 90), rgb(70, 90, 56), rgb(110, 96, 64), rgb(66, 56, 40), rgb(200, 120, 200)},
    {"gongchang", rgb(170, 170, 180), rgb(220, 214, 200), rgb(120, 150, 170), rgb(70, 96, 120), rgb(150, 156, 166), rgb(96, 102, 116), rgb(250, 190, 40)},
    {"haidifeixu", rgb(20, 50, 110), rgb(50, 110, 170), rgb(70, 140, 200), rgb(30, 80, 150), rgb(180, 176, 160), rgb(120, 116, 104), rgb(90, 200, 170)},
    {"tianye", rgb(120, 196, 250), rgb(220, 244, 255), rgb(150, 180, 120), rgb(100, 140, 90), rgb(170, 204, 90), rgb(120, 150, 56), rgb(250, 220, 90)},
};

// An unknown name gets the first theme instead of an error. paintStrip still seeds from the name
// it was given, so such a scenery has the first theme's colours and props in a different
// arrangement.
const Theme& themeOf(const std::string& name) {
    for (const Theme& t : kThemes)
        if (name == t.name) return t;
    return kThemes[0];
}

// A small linear congruential generator. The same seed gives the same sequence, which makes a
// picture repeatable; adding, removing or reordering a draw moves everything placed after it.
struct Rnd {
    unsigned s;
    explicit Rnd(unsigned seed) : s(seed * 747796405u + 2891336453u) {}
    double next() {
        // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus.
        s = s * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in this kind of generator, and divides the
        // other 24 by 2^24. The result runs from 0 up to but not including 1, so next() * w stays
        // below w.
        return ((s >> 8) & 0xFFFFFF) / double(0x1000000);
    }
};

// An FNV-1a style hash of the name, then mixed with the strip number so that the strips of one
// scenery differ. For strips 1 to 4 the mixed-in values are 977, 1954, 2931 and 3908.
unsigned seedOf(const std::string& s, int k) {
    unsigned h = 2166136261u;
    for (char c : s) h = (h ^ unsigned(char(c))) * 16777619u;
    return h ^ unsigned(k * 977);
}

// Starts a sub-path along a sine edge from x = 0 to w and leaves it open: callers either add the
// two bottom corners and close it for a fill, or stroke the edge alone. k is in radians per point,
// so 0.07 gives a wave about 90 points long.
void wavyTop(cairo_t* cr, double w, double y0, double amp, double k, double phase) {
    cairo_move_to(cr, 0, y0 + amp * std::sin(phase));
    // Samples every 2 points; the 0.01 of slack keeps the last sample at x = w, so a closed shape
    // reaches the right edge.
    for (double x = 0; x <= w + 0.01; x += 2) cairo_line_to(cr, x, y0 + amp * std::sin(x * k + phase));
}

void reed(cairo_t* cr, double x, double base, double height, Rgb c) {
    cairo_move_to(cr, x, base);
    cairo_curve_to(cr, x - 2, base - height * 0.5, x + 3, base - height * 0.8, x + 1, base - height);
    setColor(cr, darker(c, 0.1));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The seed head covers a quarter of the height and starts just under the tip. For a height of
    // 40 it spans 28 to 38 above the base, leaving 2 points of stem showing on top.
    roundRect(cr, x - 1.6, base - height * 0.95, 4.2, height * 0.25, 2);
    setColor(cr, rgb(140, 90, 50));
    cairo_fill(cr);
}

// Builds a wedge from the centre round an arc that leaves out 0.7 radians around the angle notch,
// which is the leaf's slit.
void lotusLeaf(cairo_t* cr, double cx, double cy, double r, double notch) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, r, notch + 0.35, notch + 2 * M_PI - 0.35);
    // The path is not part of the saved state, so the squashed arc survives the restore. Undoing
    // the scale before stroking keeps the outline equally thick all round instead of flattened to
    // 0.42.
    cairo_restore(cr);
    cairo_close_path(cr);
    setLinear(cr, cx, cy - r * 0.4, cx, cy + r * 0.4, {{0, rgb(130, 200, 90)}, {1, rgb(60, 140, 60)}});
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(40, 90, 40), 0.9);
    cairo_new_path(cr);
}

void lotusFlower(cairo_t* cr, double cx, double cy, double r) {
    for (int i = -2; i <= 2; ++i) {
        // Five petals fan out 0.42 radians apart. The rotation below adds the quarter turn back,
        // so i = 0 stands upright and the outer ones lean 0.84 radians, about 48 degrees.
        double a = -M_PI / 2 + i * 0.42;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a + M_PI / 2);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -r * 0.45, -r * 0.4, -r * 0.3, -r * 0.9, 0, -r);
        cairo_curve_to(cr, r * 0.3, -r * 0.9, r * 0.45, -r * 0.4, 0, 0);
        // Restored before the gradient is set, so each petal is shaded from the flower's top to
        // its centre in page direction and not along its own tilted axis.
        cairo_restore(cr);
        setLinear(cr, cx, cy - r, cx, cy, {{0, rgb(255, 150, 190)}, {1, rgb(255, 230, 240)}});
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(200, 80, 120), 0.7);
        cairo_new_path(cr);
    }
}

void rock(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx, cy);
    // The control points lie above ry, but a curve does not reach its control points: with 1.2 and
    // 1.3 the dome peaks at about 0.94 ry. Pulling the second one in to 0.7 rx makes the rock
    // lopsided. cy is the flat underside.
    cairo_curve_to(cr, cx - rx, cy - ry * 1.2, cx + rx * 0.7, cy - ry * 1.3, cx + rx, cy);
    cairo_close_path(cr);
    setLinear(cr, cx, cy - ry, cx, cy, {{0, lighter(c, 0.3)}, {1, darker(c, 0.2)}});
    cairo_fill_preserve(cr);
    softStroke(cr, darker(c, 0.5), 0.9);
    cairo_new_path(cr);
}

void seaweed(cairo_t* cr, double x, double base, double height, Rgb c, double phase) {
    cairo_move_to(cr, x, base);
    // The slack over 1 absorbs rounding from adding 0.1 repeatedly, so the tip is reached. Over
    // the full height the sine turns 8 radians, about one and a quarter waves, swaying up to 4
    // points to each side.
    for (double t = 0; t <= 1.0001; t += 0.1)
        cairo_line_to(cr, x + 4 * std::sin(t * 8 + phase), base - t * height);
    setColor(cr, c);
    cairo_set_line_width(cr, 3.2);
    // The round cap stays set on the context after this returns, as in the other painters that set
    // it, so a painter that needs another cap has to set its own.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void coral(cairo_t* cr, double x, double base, double size, Rgb c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, c);
    // The thickness scales with size, so a coral of size 20 has branches 3.2 wide. Trunk and both
    // branches share one path and one stroke, which merges the joints.
    cairo_set_line_width(cr, size * 0.16);
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, base - size);
    cairo_move_to(cr, x, base - size * 0.45);
    cairo_curve_to(cr, x - size * 0.4, base - size * 0.5, x - size * 0.45, base - size * 0.7, x - size * 0.45, base - size * 0.85);
    cairo_move_to(cr, x, base - size * 0.6);
    cairo_curve_to(cr, x + size * 0.4, base - size * 0.65, x + size * 0.42, base - size * 0.8, x + size * 0.4, base - size * 1.0);
    cairo_stroke(cr);
}

void cactus(cairo_t* cr, double x, double base, double h) {
    Rgb c = rgb(90, 170, 90);
    // Trunk, two upright arms and two connecting bars go into one path, and cairo's default
    // winding rule fills their overlaps as one body. The arms reach 0.4 h to either side, so a
    // cactus of 50 is 40 wide.
    roundRect(cr, x - h * 0.12, base - h, h * 0.24, h, h * 0.12);
    roundRect(cr, x - h * 0.4, base - h * 0.7, h * 0.18, h * 0.35, h * 0.09);
    roundRect(cr, x - h * 0.4, base - h * 0.45, h * 0.35, h * 0.14, h * 0.07);
    roundRect(cr, x + h * 0.22, base - h * 0.8, h * 0.18, h * 0.4, h * 0.09);
    roundRect(cr, x + h * 0.05, base - h * 0.5, h * 0.35, h * 0.14, h * 0.07);
    setColor(cr, c);
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(40, 100, 50), 0.9);
    cairo_new_path(cr);
}

void pipe(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    // Seaweed and others may have left a round cap behind, which would make the pipe bulge past
    // its end points.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColor(cr, rgb(80, 90, 100));
    // The same line is stroked three times, from wide to narrow: dark edge, grey body, pale shine.
    // With r = 6 the widths are 13.6, 12 and 3.6, so 0.8 of dark edge shows on each side.
    cairo_set_line_width(cr, r * 2 + 1.6);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(170, 180, 190));
    cairo_set_line_width(cr, r * 2);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(220, 226, 232, 0.7));
    cairo_set_line_width(cr, r * 0.6);
    cairo_stroke(cr);
}

void column(cairo_t* cr, double x, double base, double w, double h, bool broken) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, base - h);
    if (broken) {
        cairo_line_to(cr, x + w * 0.3, base - h - 4);
        cairo_line_to(cr, x + w * 0.6, base - h + 3);
        cairo_line_to(cr, x + w, base - h - 2);
    } else {
        cairo_line_to(cr, x + w, base - h);
    }
    cairo_line_to(cr, x + w, base);
    cairo_close_path(cr);
    // The gradient runs across the shaft, lightest at 0.4 of the width, which makes the flat shape
    // look round.
    setLinear(cr, x, 0, x + w, 0, {{0, rgb(150, 146, 130)}, {0.4, rgb(214, 210, 190)}, {1, rgb(120, 116, 100)}});
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(70, 66, 60), 0.9);
    cairo_new_path(cr);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, x + w * i / 4.0, base - 2);
        // The flutes stop 4 below the nominal top because the broken edge dips to 3 below it; any
        // higher and they would stick out into the notch.
        cairo_line_to(cr, x + w * i / 4.0, base - h + 4);
    }
    setColor(cr, rgb(90, 86, 76, 0.5));
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
}

void cloud(cairo_t* cr, double x, double y, double s) {
    // The three puffs are filled as a single path. Filled one by one, their 0.9 alpha would add up
    // where they overlap and show the seams.
    ellipse(cr, x, y, s, s * 0.55);
    ellipse(cr, x + s * 0.7, y + s * 0.1, s * 0.7, s * 0.45);
    ellipse(cr, x - s * 0.7, y + s * 0.12, s * 0.6, s * 0.4);
    setColor(cr, rgb(255, 255, 255, 0.9));
    cairo_fill(cr);
}

void tuft(cairo_t* cr, double x, double y, double s, Rgb c) {
    for (int k = -2; k <= 2; ++k) {
        cairo_move_to(cr, x + k * s * 0.25, y);
        // The tips spread wider than the roots, and each step from the middle shortens a blade by
        // 15 percent. For s = 10 the middle blade is 10 high and the outermost are 7, with tips 14
        // to the side.
        cairo_curve_to(cr, x + k * s * 0.3, y - s * 0.5, x + k * s * 0.55, y - s * 0.8, x + k * s * 0.7, y - s * (1 - std::abs(k) * 0.15));
    }
    setColor(cr, c);
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Small things along the bank's lip: grass, sand ripples, moss, rust, cracks.
void lipDecor(cairo_t* cr, const Theme& t, double w, double bankY, Rnd& rnd) {
    // Copied into a std::string so that == compares the characters; on the raw pointers it would
    // compare addresses.
    std::string n = t.name;
    if (n == "chitang" || n == "tianye" || n == "zhaoze") {
        Rgb g = n == "zhaoze" ? rgb(90, 110, 60) : rgb(90, 150, 60);
        for (int i = 0; i < 14; ++i) tuft(cr, rnd.next() * w, bankY + 6 + rnd.next() * 4, 6 + rnd.next() * 4, g);
        if (n != "zhaoze")
            for (int i = 0; i < 5; ++i) {
                double x = rnd.next() * w, y = bankY + 10 + rnd.next() * 8;
                // 1.256 is close to a fifth of a full turn, so five petals ring the centre at a
                // distance of 1.8.
                for (int k = 0; k < 5; ++k) ellipse(cr, x + std::cos(k * 1.256) * 1.8, y + std::sin(k * 1.256) * 1.8, 1.3, 1.3);
                setColor(cr, i % 2 ? rgb(255, 250, 250) : rgb(255, 220, 90));
                cairo_fill(cr);
                ellipse(cr, x, y, 0.9, 0.9);
                setColor(cr, rgb(250, 170, 40));
                cairo_fill(cr);
            }
    } else if (n == "shamo" || n == "haidi") {
        for (int i = 0; i < 7; ++i) {
            double x = rnd.next() * w, y = bankY + 10 + rnd.next() * 20;
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 8, y - 3, x + 16, y + 3, x + 24, y);
        }
        // All ripples are stroked together, so the half-transparent colour does not darken where
        // two of them cross.
        setColor(cr, withAlpha(darker(t.groundTop, 0.25), 0.5));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (n == "haidi")
            for (int i = 0; i < 3; ++i) {
                double x = 20 + rnd.next() * (w - 40), y = bankY + 14 + rnd.next() * 10;
                cairo_move_to(cr, x - 5, y + 3);
                cairo_curve_to(cr, x - 5, y - 4, x + 5, y - 4, x + 5, y + 3);
                cairo_close_path(cr);
                setColor(cr, rgb(255, 226, 230));
                cairo_fill_preserve(cr);
                softStroke(cr, rgb(200, 140, 150), 0.7);
                cairo_new_path(cr);
            }
    } else if (n == "gongchang") {
        for (int i = 0; i < 5; ++i) {
            double x = rnd.next() * w;
            cairo_rectangle(cr, x, bankY + 4, 2 + rnd.next() * 2, 10 + rnd.next() * 14);
        }
        setColor(cr, rgb(160, 90, 40, 0.45));
        cairo_fill(cr);
    } else if (n == "haidifeixu") {
        for (int i = 0; i < 4; ++i) {
            double x = rnd.next() * w, y = bankY + 8 + rnd.next() * 12;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 5, y + 4);
            cairo_line_to(cr, x + 3, y + 9);
            cairo_line_to(cr, x + 9, y + 13);
        }
        setColor(cr, rgb(80, 76, 66, 0.6));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}

// Props on a bank strip; they stay clear of the water line so the loaches read well.
void bankProps(cairo_t* cr, const Theme& t, double w, double h, int strip, Rnd& rnd) {
    std::string n = t.name;
    // Standing props share this ground line, 6 points above the strip's bottom edge, while
    // floating or hanging ones are placed from top, which lies just below the bank's lip.
    double base = h - 6;
    double top = 22;
    lipDecor(cr, t, w, 18, rnd);
    if (n == "chitang") {
        for (int i = 0; i < 3; ++i) lotusLeaf(cr, 20 + rnd.next() * (w - 40), top + 4 + rnd.next() * 6, 14 + rnd.next() * 8, rnd.next() * 6);
        // Strip 4 is the lowest and tallest one, so the large props go there and most are kept to
        // its sides. The same test decides this in the branches below; where it skips random
        // draws, later positions differ as well.
        if (strip == 4) {
            for (int i = 0; i < 6; ++i) reed(cr, 4 + i * 5 + rnd.next() * 3, base, 40 + rnd.next() * 25, rgb(90, 140, 60));
            for (int i = 0; i < 5; ++i) reed(cr, w - 30 + i * 5 + rnd.next() * 3, base, 40 + rnd.next() * 25, rgb(90, 140, 60));
            lotusFlower(cr, w * 0.5 + 40, top + 6, 9);
        } else {
            lotusFlower(cr, 30 + rnd.next() * (w - 60), top + 2, 7);
        }
    } else if (n == "haidi") {
        for (int i = 0; i < 4; ++i) seaweed(cr, 10 + rnd.next() * (w - 20), base, 20 + rnd.next() * (h * 0.4), rgb(60, 160, 90), rnd.next() * 6);
        for (int i = 0; i < 3; ++i) coral(cr, 15 + rnd.next() * (w - 30), base, 16 + rnd.next() * 14, i % 2 ? rgb(250, 130, 120) : rgb(250, 180, 80));
        for (int i = 0; i < 3; ++i) {
            double x = 20 + rnd.next() * (w - 40), y = top + 14 + rnd.next() * (h - top - 30);
            star(cr, x, y, 5, 2.2, 5);
            setColor(cr, rgb(255, 150, 90));
            cairo_fill(cr);
        }
    } else if (n == "shamo") {
        for (int i = 0; i < 2; ++i) rock(cr, 20 + rnd.next() * (w - 40), base - 2, 10 + rnd.next() * 8, 7 + rnd.next() * 4, rgb(190, 140, 90));
        if (strip == 4) {
            cactus(cr, 16, base, 50);
            cactus(cr, w - 18, base, 42);
        } else {
            cactus(cr, 20 + rnd.next() * (w - 40), base, 26);
        }
    } else if (n == "shuichi") {
        // Tiled pool wall.
        for (double y = top + 8; y < h; y += 12) {
            // Every other row is shifted by half a tile, like brickwork. The first row gives int(8
            // / 12) = 0 and no shift, the next int(20 / 12) = 1 and a shift of 10. Starting at
            // -off fills the left edge with a partial tile.
            double off = (int((y - top) / 12) % 2) * 10;
            for (double x = -off; x < w; x += 20) {
                // Each tile is 18.4 by 10.4 inside a 20 by 12 cell, leaving joints of 1.6 through
                // which the bank shows.
                roundRect(cr, x + 0.8, y + 0.8, 18.4, 10.4, 1.5);
            }
        }
        setColor(cr, rgb(255, 255, 255, 0.25));
        cairo_fill(cr);
        if (strip == 4) {
            // Pool ladder.
            for (double x : {w - 40.0, w - 26.0}) {
                cairo_move_to(cr, x, base);
                cairo_line_to(cr, x, top - 4);
            }
            for (double y = top + 6; y < base; y += 14) {
                cairo_move_to(cr, w - 40, y);
                cairo_line_to(cr, w - 26, y);
            }
            setColor(cr, rgb(230, 236, 240));
            cairo_set_line_width(cr, 2.4);
            cairo_stroke(cr);
        }
    } else if (n == "zhaoze") {
        for (int i = 0; i < 3; ++i) {
            double x = 15 + rnd.next() * (w - 30), y = base - rnd.next() * 10;
            roundRect(cr, x - 1.5, y - 10, 3, 10, 1);
            setColor(cr, rgb(240, 230, 210));
            cairo_fill(cr);
            ellipse(cr, x, y - 10, 6, 4);
            setColor(cr, rgb(200, 80, 170));
            cairo_fill(cr);
        }
        // Dead branches.
        double bx = strip == 4 ? 14 : w - 30;
        // Trunk and side twig form one path, so the thick round-capped stroke joins them without a
        // visible seam.
        cairo_move_to(cr, bx, base);
        cairo_curve_to(cr, bx + 4, base - 20, bx - 6, base - 30, bx + 2, base - 44);
        cairo_move_to(cr, bx + 1, base - 24);
        cairo_line_to(cr, bx + 12, base - 34);
        setColor(cr, rgb(70, 56, 40));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        for (int i = 0; i < 6; ++i) {
            ellipse(cr, rnd.next() * w, top + 6 + rnd.next() * (h - top - 20), 6 + rnd.next() * 10, 2 + rnd.next() * 2);
            setColor(cr, rgb(60, 50, 34, 0.35));
            cairo_fill(cr);
        }
    } else if (n == "gongchang") {
        // Riveted plates with a hazard stripe.
        for (double x = 0; x < w; x += 40) {
            cairo_move_to(cr, x, top + 4);
            cairo_line_to(cr, x, h);
        }
        setColor(cr, rgb(70, 76, 86, 0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (double x = 6; x < w; x += 40)
            for (double y : {top + 10, h - 12}) {
                ellipse(cr, x, y, 1.6, 1.6);
                // Plates are 40 wide, so rivets at 6 and 6 + 28 = 34 sit 6 points in from the seam
                // on either side.
                ellipse(cr, x + 28, y, 1.6, 1.6);
            }
        setColor(cr, rgb(60, 64, 70));
        cairo_fill(cr);
        // A clip can be narrowed but not widened again except by restoring, so without this pair
        // the pipes drawn next would be cut to the 8-point band.
        cairo_save(cr);
        cairo_rectangle(cr, 0, top + 16, w, 8);
        cairo_clip(cr);
        setColor(cr, rgb(250, 200, 40));
        cairo_paint(cr);
        // Each dark slab is 7 wide in a step of 14, so dark and yellow alternate evenly, and its
        // top leans 7 to the right. Starting left of 0 carries the pattern over the left edge; the
        // clip trims the excess.
        for (double x = -10; x < w + 10; x += 14) {
            cairo_move_to(cr, x, top + 24);
            cairo_line_to(cr, x + 7, top + 16);
            cairo_line_to(cr, x + 14, top + 16);
            cairo_line_to(cr, x + 7, top + 24);
            cairo_close_path(cr);
        }
        setColor(cr, rgb(40, 40, 40));
        cairo_fill(cr);
        cairo_restore(cr);
        if (strip == 4) {
            pipe(cr, 0, h - 40, 40, h - 40, 6);
            pipe(cr, w - 46, h, w - 46, top + 30, 6);
        } else {
            // Both ends get their own random x between 20 and 100, so this pipe usually stands at
            // a slant.
            pipe(cr, rnd.next() * 80 + 20, h, rnd.next() * 80 + 20, top + 30, 4);
        }
    } else if (n == "haidifeixu") {
        // Off strip 4 the left column starts between 30 and 90 and the right one between w - 140
        // and w - 80. At w = 320 that is at most 110 for the left one's far side and at least 180
        // for the other, so they cannot overlap.
        column(cr, strip == 4 ? 8 : 30 + rnd.next() * 60, base, 20, h * 0.55, true);
        column(cr, strip == 4 ? w - 30 : w - 80 - rnd.next() * 60, base, 18, h * 0.4, true);
        for (int i = 0; i < 3; ++i) seaweed(cr, 40 + rnd.next() * (w - 80), base, 18 + rnd.next() * 20, rgb(50, 150, 120), rnd.next() * 6);
        for (int i = 0; i < 4; ++i) {
            double x = rnd.next() * w, y = top + 20 + rnd.next() * (h - top - 30);
            roundRect(cr, x, y, 14, 7, 1);
            setColor(cr, rgb(150, 146, 130, 0.8));
            cairo_fill(cr);
        }
    } else if (n == "tianye") {
        // Rows of rice.
        for (double y = top + 10; y < h - 4; y += 12) {
            // Shifts each row by the last digit of y so the plants do not line up in columns: rows
            // at 32, 44 and 56 start at x = 10, 12 and 14.
            for (double x = 8 + std::fmod(y, 10); x < w; x += 18) {
                for (int k = -1; k <= 1; ++k) {
                    cairo_move_to(cr, x, y + 6);
                    cairo_line_to(cr, x + k * 3, y - 2);
                }
            }
        }
        setColor(cr, rgb(80, 140, 40, 0.85));
        cairo_set_line_width(cr, 1.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        if (strip == 4) {
            // A scarecrow post.
            cairo_move_to(cr, w - 24, base);
            cairo_line_to(cr, w - 24, base - 60);
            cairo_move_to(cr, w - 40, base - 44);
            cairo_line_to(cr, w - 8, base - 44);
            setColor(cr, rgb(130, 90, 50));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            // Drawn after the post, whose top at base - 60 disappears behind the head; the hat
            // then covers the upper part of the head.
            ellipse(cr, w - 24, base - 64, 7, 7);
            setColor(cr, rgb(240, 220, 170));
            cairo_fill(cr);
            cairo_move_to(cr, w - 36, base - 66);
            cairo_line_to(cr, w - 12, base - 66);
            cairo_line_to(cr, w - 24, base - 78);
            cairo_close_path(cr);
            setColor(cr, rgb(220, 180, 60));
            cairo_fill(cr);
        }
    }
}

// Paints from back to front: sky, light or clouds, far shore, landmark, and the water last, so
// that it covers the feet of whatever reaches below its surface.
void backdrop(cairo_t* cr, const Theme& t, double w, double h, Rnd& rnd) {
    std::string n = t.name;
    setLinear(cr, 0, 0, 0, h * 0.75, {{0, t.skyTop}, {1, t.skyBottom}});
    cairo_paint(cr);
    bool underwater = n == "haidi" || n == "haidifeixu";
    if (underwater) {
        // Light shafts from the surface.
        for (int i = 0; i < 5; ++i) {
            double x = 30 + i * 65 + rnd.next() * 20;
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x + 26, 0);
            cairo_line_to(cr, x + 60, h * 0.8);
            cairo_line_to(cr, x + 20, h * 0.8);
            cairo_close_path(cr);
        }
        // The shafts fade to nothing exactly at their lower end, h * 0.8, so they have no visible
        // bottom edge.
        setLinear(cr, 0, 0, 0, h * 0.8, {{0, rgb(255, 255, 255, 0.22)}, {1, rgb(255, 255, 255, 0)}});
        cairo_fill(cr);
        for (int i = 0; i < 14; ++i) {
            ellipse(cr, rnd.next() * w, rnd.next() * h * 0.7, 1.5 + rnd.next() * 2.5, 1.5 + rnd.next() * 2.5);
            setColor(cr, rgb(220, 240, 255, 0.5));
            cairo_fill(cr);
        }
    } else {
        if (n == "shamo" || n == "tianye" || n == "chitang") {
            ellipse(cr, w * 0.82, 46, 20, 20);
            // The gradient reaches out to 30 but the disc is cut at 20, two thirds of the way. The
            // fade has just begun there, about 0.83 alpha, so the sun keeps a clear rim.
            setRadial(cr, w * 0.82, 46, w * 0.82, 46, 30, {{0, rgb(255, 250, 200)}, {0.6, rgb(255, 220, 100)}, {1, rgb(255, 200, 80, 0)}});
            cairo_fill(cr);
        }
        for (int i = 0; i < 3; ++i) cloud(cr, 30 + rnd.next() * (w - 60), 30 + rnd.next() * 50, 10 + rnd.next() * 8);
    }
    // Far shore silhouette.
    double horizon = h * 0.62;
    Rgb far = mix(t.groundTop, t.skyBottom, 0.45);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, horizon);
    for (double x = 0; x <= w; x += 8) {
        // The two sines shape the hills and the random phase roughens them. One number is drawn
        // per 8-point step, 41 at w = 320, so another width or step also rearranges everything
        // placed later.
        double y = horizon - 14 - 12 * std::sin(x * 0.02 + rnd.next() * 0.2) - 6 * std::sin(x * 0.07);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColor(cr, far);
    cairo_fill(cr);
    if (n == "gongchang") {
        for (int i = 0; i < 3; ++i) {
            double x = 40 + i * 100 + rnd.next() * 30, ch = 50 + rnd.next() * 30;
            cairo_rectangle(cr, x, horizon - ch, 16, ch);
            setColor(cr, rgb(130, 120, 120));
            cairo_fill(cr);
            cairo_rectangle(cr, x, horizon - ch + 6, 16, 5);
            setColor(cr, rgb(220, 80, 60));
            cairo_fill(cr);
            for (int k = 0; k < 3; ++k) {
                // Successive puffs drift right, rise, grow and fade: alpha is 0.7, 0.55 and 0.4.
                ellipse(cr, x + 8 + k * 9, horizon - ch - 10 - k * 10, 8 + k * 3, 6 + k * 2);
                setColor(cr, rgb(240, 240, 240, 0.7 - k * 0.15));
                cairo_fill(cr);
            }
        }
    } else if (n == "haidifeixu") {
        // Sunken temple.
        double x = w * 0.3;
        cairo_move_to(cr, x, horizon);
        cairo_line_to(cr, x + 60, horizon - 40);
        cairo_line_to(cr, x + 120, horizon);
        cairo_close_path(cr);
        setColor(cr, rgb(60, 90, 130, 0.8));
        cairo_fill(cr);
        for (int i = 0; i < 5; ++i) {
            // At h = 210 the pillars run from about 130 to 160, while the water painted later
            // starts near 151 and hides their feet.
            cairo_rectangle(cr, x + 8 + i * 22, horizon, 10, 30);
        }
        setColor(cr, rgb(60, 90, 130, 0.8));
        cairo_fill(cr);
    } else if (n == "tianye") {
        // Farmhouse.
        double x = w * 0.18, y = horizon - 6;
        cairo_rectangle(cr, x, y - 22, 40, 22);
        setColor(cr, rgb(250, 236, 200));
        cairo_fill(cr);
        cairo_move_to(cr, x - 6, y - 22);
        cairo_line_to(cr, x + 20, y - 40);
        cairo_line_to(cr, x + 46, y - 22);
        cairo_close_path(cr);
        setColor(cr, rgb(200, 80, 60));
        cairo_fill(cr);
    } else if (n == "shuichi") {
        // The dam wall.
        cairo_rectangle(cr, 0, horizon - 26, w, 26);
        setColor(cr, rgb(190, 196, 204));
        cairo_fill(cr);
        for (double x = 0; x < w; x += 32) cairo_rectangle(cr, x, horizon - 26, 2, 26);
        setColor(cr, rgb(150, 156, 166));
        cairo_fill(cr);
    } else if (n == "zhaoze") {
        for (int i = 0; i < 4; ++i) {
            ellipse(cr, rnd.next() * w, horizon - 10 - rnd.next() * 20, 50, 8);
            setColor(cr, rgb(230, 230, 240, 0.35));
            cairo_fill(cr);
        }
    }
    // Far water surface at the foot of the backdrop.
    double wy = h * 0.72;
    // The bottom corners are added to this edge so the water fills everything below it down to the
    // frame's end.
    wavyTop(cr, w, wy, 1.5, 0.08, 0);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    setLinear(cr, 0, wy, 0, h, {{0, lighter(t.waterTop, 0.15)}, {1, t.waterBottom}});
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        double x = rnd.next() * w, y = wy + 6 + rnd.next() * (h - wy - 20);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 14 + rnd.next() * 12, y);
    }
    setColor(cr, rgb(255, 255, 255, 0.45));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace

// Strip 1 is the opaque backdrop; any other number is drawn as water over a bank with a
// transparent wavy top, meant to lie over the strip above. The outer save and restore keep line
// settings and colours from leaking to the caller.
void paintStrip(cairo_t* cr, double w, double h, const std::string& scenery, int strip) {
    const Theme& t = themeOf(scenery);
    Rnd rnd(seedOf(scenery, strip));
    cairo_save(cr);
    if (strip == 1) {
        backdrop(cr, t, w, h, rnd);
        cairo_restore(cr);
        return;
    }
    double phase = strip * 1.3;
    // The water line: a gently wavy top edge (never deeper than 5 points, well inside the overlap).
    cairo_new_path(cr);
    // The edge swings between y = 1 and 5. The rim at the end repeats these values exactly and the
    // shine uses them 2 points lower, so a change here must be made in all three calls.
    wavyTop(cr, w, 3, 2, 0.05 + strip * 0.01, phase);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_save(cr);
    // Everything up to the matching restore stays below the water line, which leaves the area
    // above it transparent. The path is then dropped, or the bank's outline would be added to it.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    // Water band.
    setLinear(cr, 0, 0, 0, 24, {{0, lighter(t.waterTop, 0.2)}, {1, t.waterBottom}});
    // Fills the whole clipped area; the bank then covers all but the band between the water line
    // and its own edge, which swings between 15 and 21.
    cairo_paint(cr);
    // The bank below, with its own wavy edge.
    double bankY = 18;
    wavyTop(cr, w, bankY, 3, 0.035 + strip * 0.007, phase * 2);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    setLinear(cr, 0, bankY, 0, h, {{0, t.groundTop}, {1, t.groundBottom}});
    cairo_fill(cr);
    // Only the bank's edge is outlined: the strip's sides and bottom meet the screen's edge or the
    // next strip, where a line would show as a seam.
    wavyTop(cr, w, bankY, 3, 0.035 + strip * 0.007, phase * 2);
    // This edge has to use the same numbers as the bank's fill above, or the line would drift off
    // the colour boundary.
    setColor(cr, darker(t.groundTop, 0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The bank's lit lip and the shade it throws just below.
    setLinear(cr, 0, bankY, 0, bankY + 16, {{0, rgb(255, 255, 255, 0.22)}, {0.3, rgb(0, 0, 0, 0.0)}, {0.55, rgb(0, 0, 0, 0.12)}, {1, rgb(0, 0, 0, 0)}});
    // Covers y = 14 to 34. The gradient also ends at 34, where its alpha is 0, so the rectangle's
    // lower side leaves no line.
    cairo_rectangle(cr, 0, bankY - 4, w, 20);
    cairo_fill(cr);
    // Grain.
    for (int i = 0; i < 30; ++i) {
        double x = rnd.next() * w, y = bankY + 8 + rnd.next() * (h - bankY - 10);
        ellipse(cr, x, y, 1 + rnd.next() * 2.5, 0.6 + rnd.next());
        setColor(cr, withAlpha(darker(t.groundBottom, 0.3), 0.3));
        cairo_fill(cr);
    }
    bankProps(cr, t, w, h, strip, rnd);
    // Ripples and the shine of the water line.
    for (int i = 0; i < 5; ++i) {
        double x = 20 + rnd.next() * (w - 40);
        // Centred at 11 and 2 high each way, the rings lie in the open water between the water
        // line, at most 5, and the bank's edge, at least 15.
        ellipse(cr, x, 11, 10 + rnd.next() * 8, 2);
        setColor(cr, rgb(255, 255, 255, 0.35));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    wavyTop(cr, w, 5, 2, 0.05 + strip * 0.01, phase);
    setColor(cr, rgb(255, 255, 255, 0.7));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // Lifts the clip before the rim is stroked: half of the line's width lies above the water line
    // and would be cut off.
    cairo_restore(cr);
    // Soft dark rim along the top edge.
    wavyTop(cr, w, 3, 2, 0.05 + strip * 0.01, phase);
    setColor(cr, withAlpha(darker(t.waterBottom, 0.45), 0.8));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The frame number enters only the motion. The seed is fixed, so each frame rebuilds the same 26
// bubbles and moves them on, which is what makes the frames an animation.
void paintBubbles(cairo_t* cr, double w, double h, int frame) {
    Rnd rnd(77);
    for (int i = 0; i < 26; ++i) {
        // All four numbers are drawn before the loop can skip a bubble, so the sequence stays in
        // step between frames. Speeds of 0.6 to 1.6 mean a rise of 7.2 to 19.2 points per frame.
        double x = rnd.next() * w, base = rnd.next() * h, r = 2 + rnd.next() * 5, speed = 0.6 + rnd.next();
        // Wraps a bubble that leaves at the top back in from the bottom. fmod keeps the sign of
        // its argument, so 4 h is added to keep it positive: with h = 170, base 10, speed 1 and
        // frame 2, 10 - 24 + 680 = 666 gives 156.
        double y = std::fmod(base - frame * 12 * speed + h * 4, h);
        // Leaves out a bubble that would be cut by the top or bottom edge in this frame; it
        // appears again in frames where it fits.
        if (y < r || y > h - r) continue;
        // Sways up to 3 points sideways; adding i gives each bubble its own phase so they do not
        // swing together.
        x += 3 * std::sin(frame * 1.5 + i);
        ellipse(cr, x, y, r, r);
        setRadial(cr, x - r * 0.3, y - r * 0.3, x, y, r, {{0, rgb(255, 255, 255, 0.15)}, {0.8, rgb(220, 245, 255, 0.3)}, {1, rgb(255, 255, 255, 0.85)}});
        cairo_fill(cr);
        ellipse(cr, x - r * 0.35, y - r * 0.35, r * 0.25, r * 0.2);
        setColor(cr, rgb(255, 255, 255, 0.9));
        cairo_fill(cr);
    }
}

// Adds 32 strips and 4 bubble frames to the catalog. Nothing is painted directly here; each entry
// carries a callback that paints when it is run.
void addSceneryFrames(Catalog& c) {
    // Strip heights (points): stacked with 16.5 (machine) or 16/17/16 (other screens) of overlap they
    // reach 480.5 or 481, so the screen is always filled.
    const double heights[5] = {0, 210, 95, 95, 130};
    struct S {
        const char* name;
        const char* sheet;
    };
    const S sceneries[] = {{"chitang", "Chitang_Resource"},  {"haidi", "Haidi_Resource"},
                           {"shamo", "Shamo_Resource"},      {"shuichi", "Shuichi_Resource"},
                           {"zhaoze", "Zhaoze_Resource"},    {"gongchang", "NewScene_Resource"},
                           {"haidifeixu", "NewScene_Resource"}, {"tianye", "NewScene_Resource"}};
    for (const S& s : sceneries) {
        // Strips count from 1, so heights has an unused 0 in front. The four add up to 530, and
        // three overlaps of 16.5 leave 480.5; a changed height has to keep that total.
        for (int strip = 1; strip <= 4; ++strip) {
            char name[64];
            std::snprintf(name, sizeof name, "background_%s%02d.png", s.name, strip);
            std::string scenery = s.name;
            // The callback captures the name and strip number by value, so it does not depend on
            // loop variables that are gone by the time it may run.
            c.add(s.sheet, name, 320, heights[strip],
                  [scenery, strip](cairo_t* cr, double w, double h) { paintStrip(cr, w, h, scenery, strip); });
        }
    }
    for (int f = 1; f <= 4; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "changjing_qipao_%02d.png", f);
        // These frames are 170 high, not a strip's height; paintBubbles takes both sizes as
        // arguments and spreads the bubbles over whatever it is given.
        c.add("Chitang_Resource", name, 320, 170, [f](cairo_t* cr, double w, double h) { paintBubbles(cr, w, h, f); });
    }
}

}  // namespace artgen
