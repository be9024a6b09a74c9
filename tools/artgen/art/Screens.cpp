// The screens' pictures: title screen, zone selection, settings and sharing, credits, collection book.
#include "art/Art.h"

#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Turns a loop index into a button look: 0 is normal, 1 pressed, 2 off, and a number outside these
// falls back to normal. The loops in this file pass 0 and 1, so the first picture of each pair is
// the resting one and the second the pressed one.
ButtonState st(int k) { return k == 1 ? ButtonState::Pressed : k == 2 ? ButtonState::Off : ButtonState::Normal; }

// A full-screen pond picture used behind the title and the zone map.
void pondBackdrop(cairo_t* cr, double w, double h, bool map) {
    // The stops at 0.45 and 0.46 lie so close together that sky turns to grass in a hard horizon.
    // At a height of 480 the change takes place between y 216 and 220.8. cairo_paint then covers
    // the whole picture, so this has to come before the other shapes.
    setLinear(cr, 0, 0, 0, h, {{0, rgb(150, 214, 250)}, {0.45, rgb(214, 240, 250)}, {0.46, rgb(150, 200, 110)}, {1, rgb(90, 150, 60)}});
    cairo_paint(cr);
    // Hills.
    cairo_move_to(cr, 0, h * 0.47);
    // The ridge is two joined curves that start at 0.47 of the height on the left and end at 0.4
    // on the right. The outline is closed down at half height, below the horizon, so no strip of
    // sky can show under the hills.
    cairo_curve_to(cr, w * 0.25, h * 0.36, w * 0.45, h * 0.42, w * 0.6, h * 0.4);
    cairo_curve_to(cr, w * 0.8, h * 0.37, w * 0.9, h * 0.42, w, h * 0.4);
    cairo_line_to(cr, w, h * 0.5);
    cairo_line_to(cr, 0, h * 0.5);
    cairo_close_path(cr);
    setColor(cr, rgb(120, 180, 100));
    cairo_fill(cr);
    // Pond.
    ellipse(cr, w * 0.5, h * (map ? 0.6 : 0.74), w * 0.62, h * 0.2);
    // The pond's half width is 0.62 of the picture's width, so the ellipse runs off both sides and
    // reads as a shore rather than a puddle. With map set its centre moves up from 0.74 to 0.6 of
    // the height, while this gradient keeps the same place in both pictures.
    setLinear(cr, 0, h * 0.5, 0, h * 0.95, {{0, rgb(130, 210, 220)}, {1, rgb(50, 140, 160)}});
    // The path has to survive the fill so that softStroke can outline the same shape. The
    // cairo_new_path after it drops whatever path is left, which would otherwise be joined to the
    // next shape. The same three steps recur throughout the drawing code.
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(200, 170, 110), 5);
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // The sine of i * 1.7 scatters the ripples up to 30 units above or below the pond's centre
        // without random numbers, so each run draws the same picture. Ripple 1 lands about 30
        // lower, ripple 2 about 8 higher and ripple 3 about 28 higher.
        double x = w * (0.12 + 0.08 * i), y = h * (map ? 0.6 : 0.74) + std::sin(i * 1.7) * 30;
        ellipse(cr, x, y, 12, 2.5);
        setColor(cr, rgb(255, 255, 255, 0.35));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // Clouds.
    for (int i = 0; i < 4; ++i) {
        // Clouds stand at x 40, 120, 200 and 280 with y alternating between 40 and 70. These are
        // fixed units meant for the 320 wide screens; the last cloud reaches x 312. The three
        // puffs are filled as one path, so the translucent white does not thicken where they
        // overlap.
        double x = 40 + i * 80, y = 40 + (i % 2) * 30;
        ellipse(cr, x, y, 22, 12);
        ellipse(cr, x + 16, y + 3, 16, 10);
        ellipse(cr, x - 16, y + 4, 14, 9);
        setColor(cr, rgb(255, 255, 255, 0.9));
        cairo_fill(cr);
    }
    // Reeds at the sides.
    for (int i = 0; i < 12; ++i) {
        // Reeds 0 to 5 stand at x 6 to 36 on the left, and reeds 6 to 11 from w - 40 to w - 10 on
        // the right. Their lengths cycle through 60, 80 and 100 so that the tops are uneven.
        double x = i < 6 ? 6 + i * 6 : w - 40 + (i - 6) * 6, base = h - 4, len = 60 + (i % 3) * 20;
        cairo_move_to(cr, x, base);
        cairo_curve_to(cr, x - 3, base - len * 0.5, x + 4, base - len * 0.8, x + 1, base - len);
        setColor(cr, rgb(70, 120, 50));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The seed head hangs on the upper part of the stalk, from 98% down to 76% of its length.
        // It is drawn after the stalk so that it covers it, leaving a short tip above.
        roundRect(cr, x - 2, base - len * 0.98, 5, len * 0.22, 2.5);
        setColor(cr, rgb(140, 90, 50));
        cairo_fill(cr);
    }
}

void logo(cairo_t* cr, double cx, double cy) {
    // "快乐捉泥鳅" on a wooden sign, with two loaches peeking over its top corners.
    cairo_save(cr);
    // The origin moves first and the turn follows, so the loach swings about the top left corner
    // of its 44 by 96 box. The negative angle brings its lower end in towards the middle and leans
    // its head outwards; the second loach mirrors this with a positive angle.
    cairo_translate(cr, cx - 112, cy - 96);
    cairo_rotate(cr, -0.25);
    paintLoach(cr, 44, 96, 31, Pose::Jump, 2);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + 66, cy - 108);
    cairo_rotate(cr, 0.25);
    paintLoach(cr, 44, 96, 3, Pose::Jump, 1);
    cairo_restore(cr);
    // The board is painted after the loaches on purpose. Its top edge lies 40 above cy while their
    // boxes reach further down, so it hides their lower bodies and they seem to look over it.
    roundRect(cr, cx - 120, cy - 40, 240, 80, 24);
    setLinear(cr, 0, cy - 40, 0, cy + 40, {{0, pal::woodLight}, {1, pal::woodDark}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::outline, 2.5);
    cairo_new_path(cr);
    // The cream plate is inset by 8 on each side, 112 against 120 and 32 against 40, which leaves
    // an even wooden rim. Change both rectangles together if the sign is resized.
    roundRect(cr, cx - 112, cy - 32, 224, 64, 18);
    setLinear(cr, 0, cy - 32, 0, cy + 32, {{0, pal::cream}, {1, pal::creamDeep}});
    cairo_fill(cr);
    TextStyle t = label(36, pal::darkRed, 2.4, rgb(255, 220, 120));
    t.shadow = rgb(90, 40, 20, 0.35);
    t.shadowDy = 2.5;
    drawText(cr, "快乐捉泥鳅", cx, cy - 2, t);
    sparkle(cr, cx + 104, cy - 30, 7, rgb(255, 255, 230));
    sparkle(cr, cx - 100, cy + 28, 5, rgb(255, 255, 230));
}

// The disc takes its radius from the shorter side: at 100 by 86 the centre is (50, 37.8) and the
// radius 34.4, so the disc ends near y 72. The name ribbon starts at y 58 and has to be drawn
// last, because it lies across the disc's lower edge.
void zoneIcon(cairo_t* cr, double w, double h, const std::string& name, int stars, int picture, Rgb tone) {
    // A round wooden sign with a loach and the zone's stars and name.
    double cx = w / 2, cy = h * 0.44, r = std::min(w, h) * 0.4;
    ellipse(cr, cx, cy + 3, r, r);
    setColor(cr, rgb(60, 30, 10, 0.35));
    cairo_fill(cr);
    ellipse(cr, cx, cy, r, r);
    setRadial(cr, cx - r * 0.3, cy - r * 0.3, cx, cy, r, {{0, lighter(tone, 0.4)}, {1, tone}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::woodDark, 3);
    cairo_new_path(cr);
    ellipse(cr, cx, cy, r - 6, r - 6);
    setColor(cr, rgb(255, 255, 255, 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_save(cr);
    // The ellipse is built again because the stroke before it used up the path. The clip is needed
    // since the loach is 70 tall and starts 8 below the disc's top, so at this icon's size it
    // would run out past the inner ring. cairo_restore lifts both the clip and the shift.
    ellipse(cr, cx, cy, r - 6, r - 6);
    cairo_clip(cr);
    cairo_translate(cr, cx - 16, cy - r + 8);
    paintLoach(cr, 32, 70, picture, Pose::Idle, 1);
    cairo_restore(cr);
    for (int i = 0; i < stars; ++i) {
        // Centres the row of stars for any count, 13 units apart. Four stars sit at -19.5, -6.5,
        // 6.5 and 19.5 from the middle, a single star sits exactly on it, and a count of 0 draws
        // none.
        double x = cx + (i - (stars - 1) / 2.0) * 13, y = cy - r + 2;
        star(cr, x, y, 6.5, 3, 5);
        setColor(cr, rgb(255, 210, 50));
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(170, 100, 10), 0.8);
        cairo_new_path(cr);
    }
    ribbon(cr, w * 0.08, h - 28, w * 0.84, 26, rgb(236, 90, 60));
    drawText(cr, name, w / 2, h - 18, label(14, rgb(255, 250, 235), 1.3, rgb(120, 30, 20)));
}

// Draws a note or a loudspeaker inside a square of side s centred on (cx, cy). All measures are
// fractions of s, so the icon scales freely. With off set the colour turns grey and a red stroke
// crosses it out.
void speakerIcon(cairo_t* cr, double cx, double cy, double s, bool music, bool off) {
    Rgb c = off ? rgb(150, 140, 136) : pal::darkRed;
    if (music) {
        ellipse(cr, cx - s * 0.22, cy + s * 0.25, s * 0.16, s * 0.12);
        ellipse(cr, cx + s * 0.2, cy + s * 0.18, s * 0.16, s * 0.12);
        setColor(cr, c);
        cairo_fill(cr);
        // One open line makes both stems and the beam: up from the left head, across, and down to
        // the right head. The heads were filled before, since filling this line as well would
        // close it into a solid shape.
        cairo_move_to(cr, cx - s * 0.08, cy + s * 0.25);
        cairo_line_to(cr, cx - s * 0.08, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.34, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.34, cy + s * 0.18);
        setColor(cr, c);
        cairo_set_line_width(cr, s * 0.08);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, cx - s * 0.4, cy - s * 0.14);
        cairo_line_to(cr, cx - s * 0.18, cy - s * 0.14);
        cairo_line_to(cr, cx + s * 0.08, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.08, cy + s * 0.38);
        cairo_line_to(cr, cx - s * 0.18, cy + s * 0.14);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.14);
        cairo_close_path(cr);
        setColor(cr, c);
        cairo_fill(cr);
        // A silent loudspeaker gets no sound waves. The path is then empty after the fill, so the
        // stroke that follows draws nothing.
        if (!off)
            for (int k = 1; k <= 2; ++k) {
                // The two waves have radii of 0.2 s and 0.34 s and open about 46 degrees to either
                // side. Without the new sub-path, cairo would draw a straight line from the end of
                // the first arc to the start of the second.
                cairo_arc(cr, cx + s * 0.1, cy, s * 0.14 * k + s * 0.06, -0.8, 0.8);
                cairo_new_sub_path(cr);
            }
        cairo_set_line_width(cr, s * 0.06);
        cairo_stroke(cr);
    }
    if (off) {
        cairo_move_to(cr, cx - s * 0.42, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.42);
        setColor(cr, rgb(220, 40, 40));
        cairo_set_line_width(cr, s * 0.1);
        // The round cap is set on the caller's context and stays set after the call. The sound and
        // music pictures draw the icon last, so nothing after it picks the cap up.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// Only the phone itself is tilted, so the turn is undone before the shaking marks are added and
// they stay level on both sides.
void phoneIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, 0.25);
    roundRect(cr, -s * 0.2, -s * 0.36, s * 0.4, s * 0.72, s * 0.06);
    setColor(cr, rgb(70, 80, 100));
    cairo_fill(cr);
    roundRect(cr, -s * 0.16, -s * 0.3, s * 0.32, s * 0.52, s * 0.03);
    setColor(cr, rgb(150, 220, 250));
    cairo_fill(cr);
    cairo_restore(cr);
    for (int side : {-1, 1}) {
        for (int k = 0; k < 2; ++k) {
            // The nearest arcs have a radius of 0.42 s. The phone's corners lie about 0.41 s from
            // the centre, so the arcs clear it at any tilt. The left pair is the right pair turned
            // by half a circle, and all four are stroked in one go.
            cairo_arc(cr, cx, cy, s * (0.42 + k * 0.1), side > 0 ? -0.5 : M_PI - 0.5, side > 0 ? 0.5 : M_PI + 0.5);
            cairo_new_sub_path(cr);
        }
    }
    setColor(cr, pal::darkRed);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// One painter serves all four mode pictures. The shake flag picks the phone or the patting palm
// with its caption, and chosen changes the background, the border and the corner tick, so the
// pictures of a pair differ only in that.
void modeButton(cairo_t* cr, double w, double h, bool shake, bool chosen) {
    roundRect(cr, 2, 2, w - 4, h - 4, 16);
    if (chosen) {
        setRadial(cr, w / 2, h / 2, w / 2, h / 2, w * 0.7, {{0, rgb(255, 250, 200)}, {1, rgb(255, 200, 80)}});
    } else {
        setLinear(cr, 0, 0, 0, h, {{0, pal::cream}, {1, pal::creamDeep}});
    }
    cairo_fill_preserve(cr);
    softStroke(cr, chosen ? rgb(220, 120, 20) : pal::wood, chosen ? 3 : 2);
    cairo_new_path(cr);
    if (shake) phoneIcon(cr, w / 2, h * 0.4, w * 0.5);
    else {
        // Palm patting with motion marks.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.42);
        // Four fingers side by side, the outer two starting 4.5 below the highest line and the
        // inner two 1.5, which gives a natural arch. Fingers, palm and thumb are gathered in one
        // path and share the fill and outline that follow.
        for (int i = 0; i < 4; ++i) roundRect(cr, -w * 0.18 + i * w * 0.09, -h * 0.26 + std::abs(i - 1.5) * 3, w * 0.08, h * 0.28, w * 0.04);
        ellipse(cr, 0, h * 0.05, w * 0.19, h * 0.16);
        roundRect(cr, w * 0.12, -h * 0.04, w * 0.18, h * 0.08, h * 0.04);
        setColor(cr, rgb(255, 212, 170));
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(150, 90, 60), 1.2);
        cairo_new_path(cr);
        cairo_restore(cr);
        for (int k = 0; k < 3; ++k) {
            // The spacing is 0.3 of the width at the lower end and 0.26 at the upper end, so the
            // marks lean towards the middle. On a 100 unit button they run from x 20 to 24, from
            // 50 to 50 and from 80 to 76.
            cairo_move_to(cr, w * 0.2 + k * w * 0.3, h * 0.7);
            cairo_line_to(cr, w * 0.24 + k * w * 0.26, h * 0.64);
        }
        setColor(cr, pal::darkRed);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    drawText(cr, shake ? "摇一摇" : "拍一拍", w / 2, h * 0.82, label(15));
    if (chosen) {
        // The tick's disc and strokes use fixed units measured from the top right corner, so they
        // keep their size on a larger button. They come last in order to lie over the border.
        ellipse(cr, w - 16, 16, 9, 9);
        setColor(cr, rgb(80, 180, 80));
        cairo_fill(cr);
        cairo_move_to(cr, w - 21, 16);
        cairo_line_to(cr, w - 17, 20);
        cairo_line_to(cr, w - 11, 12);
        setColor(cr, rgb(255, 255, 255));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void weiboIcon(cairo_t* cr, double w, double h, bool tencent) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
    ellipse(cr, cx, cy, r, r);
    Rgb c = tencent ? rgb(60, 150, 230) : rgb(230, 60, 50);
    // The gradient's inner centre is moved up and left by 0.3 of the radius, which puts the bright
    // spot off centre and makes the flat disc look domed.
    setRadial(cr, cx - r * 0.3, cy - r * 0.3, cx, cy, r, {{0, lighter(c, 0.35)}, {1, c}});
    cairo_fill_preserve(cr);
    softStroke(cr, darker(c, 0.5), 1.4);
    cairo_new_path(cr);
    drawText(cr, tencent ? "腾讯" : "新浪", cx, cy - 4, label(10, rgb(255, 255, 255)));
    drawText(cr, "微博", cx, cy + 7, label(8, rgb(255, 255, 255)));
}

void paintBookRow(cairo_t* cr, double w, double h) {
    roundRect(cr, 1, 1, w - 2, h - 2, 8);
    setLinear(cr, 0, 0, 0, h, {{0, rgb(255, 250, 236)}, {1, rgb(246, 230, 196)}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::wood, 1.4);
    cairo_new_path(cr);
    // The five card holes and the reward button bed.
    for (int i = 0; i < 5; ++i) {
        // The holes are 42 by 50, one unit larger on each side than the 40 by 48 cards, and start
        // every 44 units: 9, 53, 97, 141 and 185. A change to the card size has to be carried over
        // to these numbers.
        roundRect(cr, 10 + i * 44 - 1, 2, 42, 50, 5);
        setColor(cr, rgb(200, 170, 120, 0.35));
        cairo_fill(cr);
    }
    roundRect(cr, w - 60, 6, 58, h - 12, 8);
    setColor(cr, rgb(200, 170, 120, 0.25));
    cairo_fill(cr);
}

}  // namespace

// Each call gives the catalogue a sheet, a file name, a size in units and a painter that draws in
// a box from (0, 0) to (w, h). The file names are the link to whatever asks for the pictures, so a
// renamed picture is no longer found under its old name.
void addScreenFrames(Catalog& c) {
    // Title screen.
    const std::string s = "Start_Resource";
    c.add(s, "zhujiemian_5.png", 320, 480, [](cairo_t* cr, double w, double h) {
        pondBackdrop(cr, w, h, false);
        logo(cr, w / 2, 160);
    });
    // Each turn adds one look of five buttons: k = 0 writes the names ending in 1 at rest, k = 1
    // those ending in 2 pressed. The painters take k by value, so they do not depend on the loop's
    // locals.
    for (int k = 0; k < 2; ++k) {
        char n[40];
        std::snprintf(n, sizeof n, "zhujiemian_2_%d.png", k + 1);
        c.add(s, n, 160, 60, [k](cairo_t* cr, double w, double h) {
            pillButton(cr, 0, 0, w, h, 22, rgb(255, 170, 80), rgb(236, 100, 40), st(k));
            // The caption has to follow the pressed button by hand: k * 1.5 lowers it from y 28 to
            // 29.5 on this 60 high button. The other captions placed directly on pill buttons here
            // use the same shift.
            drawText(cr, "开始游戏", w / 2, h / 2 - 2 + k * 1.5, label(24, rgb(255, 252, 240), 2, rgb(140, 40, 20)));
        });
        std::snprintf(n, sizeof n, "zhujiemian_1_%d.png", k + 1);
        c.add(s, n, 160, 50, [k](cairo_t* cr, double w, double h) {
            pillButton(cr, 0, 0, w, h, 20, pal::cream, pal::creamDeep, st(k));
            drawText(cr, "游戏设置", w / 2, h / 2 - 2 + k * 1.5, label(20));
        });
        std::snprintf(n, sizeof n, "zhujiemian_3_%d.png", k + 1);
        c.add(s, n, 44, 44, [k](cairo_t* cr, double w, double h) {
            // sideButton draws the plate and the caption and calls the inner lambda with the
            // icon's centre and size. On a 44 unit square that is (22, 17.6) and 22, so the three
            // list lines lie 5.5 apart around the centre.
            sideButton(cr, w, h, st(k), "名单", [](cairo_t* cr, double x, double y, double sz) {
                for (int i = 0; i < 3; ++i) {
                    cairo_move_to(cr, x - sz * 0.35, y - sz * 0.25 + i * sz * 0.25);
                    cairo_line_to(cr, x + sz * 0.35, y - sz * 0.25 + i * sz * 0.25);
                }
                setColor(cr, pal::darkRed);
                cairo_set_line_width(cr, 2);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            });
        });
        std::snprintf(n, sizeof n, "xinxifankui_1_%d.png", k + 1);
        c.add(s, n, 40, 40, [k](cairo_t* cr, double w, double h) {
            sideButton(cr, w, h, st(k), "反馈", [](cairo_t* cr, double x, double y, double sz) {
                roundRect(cr, x - sz * 0.4, y - sz * 0.28, sz * 0.8, sz * 0.56, 2);
                setColor(cr, rgb(255, 255, 255));
                cairo_fill_preserve(cr);
                softStroke(cr, pal::darkRed, 1);
                cairo_new_path(cr);
                // The flap of the envelope is an open line from one top corner, down to just below
                // the centre, and up to the other corner. The outline's path is dropped first so
                // that it is not stroked a second time.
                cairo_move_to(cr, x - sz * 0.4, y - sz * 0.28);
                cairo_line_to(cr, x, y + sz * 0.05);
                cairo_line_to(cr, x + sz * 0.4, y - sz * 0.28);
                setColor(cr, pal::darkRed);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            });
        });
        std::snprintf(n, sizeof n, "ui_jifenqiang_0%d.png", k + 1);
        c.add(s, n, 40, 40, [k](cairo_t* cr, double w, double h) {
            sideButton(cr, w, h, st(k), "积分", [](cairo_t* cr, double x, double y, double sz) {
                star(cr, x, y, sz * 0.42, sz * 0.2, 5);
                setColor(cr, rgb(255, 200, 50));
                cairo_fill_preserve(cr);
                softStroke(cr, rgb(170, 100, 10), 1);
                cairo_new_path(cr);
            });
        });
    }
    for (int k = 0; k < 2; ++k)
        c.add(s, k == 0 ? "zhujiemian_4_2.png" : "zhujiemian_4_3.png", 150, 36, [k](cairo_t* cr, double w, double h) {
            // This pair is numbered 2 and 3, as number 1 is the empty plate added below; that is
            // why the names are chosen by k instead of being formatted. Coin and text both move
            // down by 1.5 when pressed, and the text is centred 12 to the right to leave the coin
            // room.
            pillButton(cr, 0, 0, w, h, 14, rgb(255, 220, 90), rgb(240, 160, 30), st(k));
            iconCoin(cr, 20, h / 2 - 2 + k * 1.5, 10);
            drawText(cr, "领取30金币", w / 2 + 12, h / 2 - 2 + k * 1.5, label(15));
        });
    c.addInside(s, "zhujiemian_4_1.png", 150, 36, [](cairo_t* cr, double w, double h) {
        creamPill(cr, w, h);
        iconCoin(cr, 18, h / 2 - 0.5, 10);
    });
    c.add(s, "ui_maohao.png", 8, 13, [](cairo_t* cr, double w, double h) {
        for (double y : {h * 0.3, h * 0.72}) {
            ellipse(cr, w / 2, y, 1.8, 1.8);
            setColor(cr, pal::darkRed);
            cairo_fill(cr);
        }
    });

    // Zone selection.
    const std::string b = "Beiqu_Resource";
    c.add(b, "ui_beijing.png", 320, 480, [](cairo_t* cr, double w, double h) {
        pondBackdrop(cr, w, h, true);
        // Dotted path joining the zones.
        cairo_move_to(cr, 75, h - 150);
        // Three curves share their end points and wind upwards through (75, 330), (220, 275), (80,
        // 160) and (225, 100) on a 480 high map. If a zone's place on the map changes, the
        // matching point has to move too.
        cairo_curve_to(cr, 150, h - 170, 200, h - 190, 220, h - 205);
        cairo_curve_to(cr, 180, h - 260, 100, h - 280, 80, h - 320);
        cairo_curve_to(cr, 120, h - 360, 200, h - 370, 225, h - 380);
        double dash[] = {4, 5};
        // The dashes are 4 long with gaps of 5, but the round caps add 1.5 at either end of a 3
        // wide line, so 7 are painted and 2 stay open.
        cairo_set_dash(cr, dash, 2, 0);
        setColor(cr, rgb(255, 250, 230, 0.9));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        // Dashes belong to the context, not to the path. Without this reset the ribbon's outline
        // below would be dashed as well.
        cairo_set_dash(cr, nullptr, 0, 0);
        ribbon(cr, 80, h - 44, 160, 34, rgb(236, 90, 60));
        drawText(cr, "选择场地", w / 2, h - 30, label(19, rgb(255, 250, 235), 1.5, rgb(120, 30, 20)));
    });
    struct Z {
        const char* name;
        const char* text;
        int stars, picture;
        Rgb tone;
    };
    const Z zones[] = {{"ui_xinshou.png", "新手区", 1, 1, rgb(140, 210, 120)},
                       {"ui_zhongji.png", "中级区", 2, 10, rgb(120, 190, 240)},
                       {"ui_gaoji.png", "高级区", 3, 21, rgb(200, 150, 240)},
                       {"ui_zhuanjia.png", "专家区", 4, 31, rgb(250, 190, 80)}};
    for (const Z& z : zones) {
        // The fields are copied into locals so that the lambda's [=] carries its own values and
        // does not lean on the table, which is gone once the function returns.
        std::string text = z.text;
        int stars = z.stars, pic = z.picture;
        Rgb tone = z.tone;
        c.addInside(b, z.name, 100, 86, [=](cairo_t* cr, double w, double h) { zoneIcon(cr, w, h, text, stars, pic, tone); });
    }
    c.add(b, "ui_xuanzhong.png", 110, 100, [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 12; ++i) {
            // Twelve rays stand 30 degrees apart, each about 14 degrees wide. Starting at the
            // centre makes every arc a closed wedge, and all of them are filled together with a
            // glow that fades to nothing at half the width.
            double a = i * M_PI / 6;
            cairo_move_to(cr, w / 2, h / 2);
            cairo_arc(cr, w / 2, h / 2, w / 2, a - 0.12, a + 0.12);
            cairo_close_path(cr);
        }
        setRadial(cr, w / 2, h / 2, w / 2, h / 2, w / 2, {{0, rgb(255, 250, 180, 0.9)}, {1, rgb(255, 220, 80, 0)}});
        cairo_fill(cr);
        ellipse(cr, w / 2, h / 2, w * 0.44, h * 0.44);
        // The first stop sits at 0.6, so the ring adds nothing in its inner part, is strongest at
        // 0.85 of the radius and fades again outside. At 110 wide that means clear up to about 30
        // units and brightest near 43.
        setRadial(cr, w / 2, h / 2, w / 2, h / 2, w * 0.46, {{0.6, rgb(255, 255, 200, 0)}, {0.85, rgb(255, 240, 120, 0.8)}, {1, rgb(255, 220, 60, 0)}});
        cairo_fill(cr);
    });
    c.addInside(b, "ui_peilvkuang.png", 110, 30, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 1, 1, w - 2, h - 2, 9);
        setLinear(cr, 0, 0, 0, h, {{0, rgb(150, 90, 50)}, {1, rgb(100, 56, 28)}});
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(60, 30, 14), 1.4);
        cairo_new_path(cr);
        roundRect(cr, 3, 3, w - 6, h * 0.4, 6);
        setColor(cr, rgb(255, 255, 255, 0.15));
        cairo_fill(cr);
    });

    // Settings, the control-mode chooser and sharing.
    const std::string t = "Settings_Resource";
    c.addInside(t, "niqiu_shezhi_1.png", 300, 400, [](cairo_t* cr, double w, double h) {
        woodPanel(cr, 0, 0, w, h, 22, 10);
        ribbon(cr, w / 2 - 60, 12, 120, 34, rgb(236, 90, 60));
        drawText(cr, "设置", w / 2, 26, label(19, rgb(255, 250, 235), 1.5, rgb(120, 30, 20)));
        // Captions under the sound and music buttons, and over the mode and share rows.
        drawText(cr, "音效", 95, h - 250 + 11, label(13));
        // These heights are counted up from the bottom edge and turned into cairo's downward y. At
        // a height of 400, h - 250 + 11 gives 161 and h - 55 + 14 gives 359.
        drawText(cr, "音乐", w - 95, h - 250 + 11, label(13));
        drawText(cr, "分享给好友", w / 2 + 15, h - 55 + 14, label(12));
    });
    c.addInside(t, "niqiu_shezhi_12.PNG", 290, 220, [](cairo_t* cr, double w, double h) {
        woodPanel(cr, 0, 0, w, h, 20, 9);
        drawText(cr, "请选择操作方式", w / 2, 38, label(18));
        drawText(cr, "（可在设置中更改）", w / 2, h - 24, label(10, rgb(140, 90, 70)));
    });
    c.add(t, "niqiu_shezhi_2.png", 100, 100, [](cairo_t* cr, double w, double h) { modeButton(cr, w, h, false, false); });
    c.add(t, "niqiu_shezhi_3.png", 100, 100, [](cairo_t* cr, double w, double h) { modeButton(cr, w, h, false, true); });
    // Mind the order here: for patting, 2 is the plain picture and 3 the chosen one, but for
    // shaking 5 is plain and 4 chosen.
    c.add(t, "niqiu_shezhi_5.png", 100, 100, [](cairo_t* cr, double w, double h) { modeButton(cr, w, h, true, false); });
    c.add(t, "niqiu_shezhi_4.png", 100, 100, [](cairo_t* cr, double w, double h) { modeButton(cr, w, h, true, true); });
    // Sound and music: the highlighted (pressed) picture means "off".
    for (int k = 0; k < 4; ++k) {
        char n[40];
        std::snprintf(n, sizeof n, "niqiu_shezhi_%d.png", 6 + k);
        // The index unfolds into two flags: 6 is sound on, 7 sound off, 8 music on and 9 music
        // off.
        bool music = k >= 2, off = k % 2 == 1;
        c.add(t, n, 70, 70, [music, off](cairo_t* cr, double w, double h) {
            double cx = w / 2, cy = h / 2, r = w / 2 - 3;
            ellipse(cr, cx, cy + 2, r, r);
            setColor(cr, rgb(90, 50, 20, 0.35));
            cairo_fill(cr);
            ellipse(cr, cx, cy, r, r);
            setRadial(cr, cx - r * 0.3, cy - r * 0.3, cx, cy, r, {{0, off ? rgb(230, 226, 220) : pal::cream}, {1, off ? rgb(190, 184, 176) : pal::creamDeep}});
            cairo_fill_preserve(cr);
            softStroke(cr, pal::wood, 3);
            cairo_new_path(cr);
            speakerIcon(cr, cx, cy, w * 0.6, music, off);
        });
    }
    c.add(t, "niqiu_shezhi_10.png", 40, 40, [](cairo_t* cr, double w, double h) { weiboIcon(cr, w, h, false); });
    c.add(t, "niqiu_shezhi_11.png", 40, 40, [](cairo_t* cr, double w, double h) { weiboIcon(cr, w, h, true); });
    c.addInside(t, "weibo_21.png", 300, 400, [](cairo_t* cr, double w, double h) {
        woodPanel(cr, 0, 0, w, h, 22, 10);
        roundRect(cr, 20, 26, w - 40, 150, 10);
        setColor(cr, rgb(255, 255, 255, 0.7));
        cairo_fill(cr);
        drawText(cr, "和朋友一起捉泥鳅吧！", w / 2, h - 120, label(15));
        cairo_save(cr);
        cairo_translate(cr, w / 2 - 22, h - 100);
        paintLoach(cr, 44, 96, 7, Pose::Jump, 1);
        cairo_restore(cr);
    });
    const char* weibo[] = {"weibo_10.png", "weibo_11.png", "weibo_12.png", "weibo_13.png", "weibo_14.png", "weibo_15.png"};
    for (int i = 0; i < 6; ++i) {
        // The first three names are the cancel button and the last three the send button. Within
        // each three, k = 2 is the pressed picture that both services share.
        bool send = i >= 3;
        int k = i % 3;  // 0 Tencent, 1 Sina, 2 pressed
        c.add(t, weibo[i], 64, 32, [send, k](cairo_t* cr, double w, double h) {
            Rgb top = k == 0 ? rgb(120, 190, 250) : k == 1 ? rgb(250, 120, 110) : rgb(200, 200, 200);
            Rgb bot = k == 0 ? rgb(50, 130, 220) : k == 1 ? rgb(220, 60, 50) : rgb(150, 150, 150);
            // Cancel drops the service's colour and is always cream, so weibo_10 and weibo_11 come
            // out alike. Only its pressed picture differs, through the button state and the
            // lowered caption.
            if (!send) {
                top = pal::cream;
                bot = pal::creamDeep;
            }
            pillButton(cr, 0, 0, w, h, 12, top, bot, k == 2 ? ButtonState::Pressed : ButtonState::Normal);
            drawText(cr, send ? "发送" : "取消", w / 2, h / 2 - 1.5 + (k == 2 ? 1.5 : 0),
                     send ? label(14, rgb(255, 255, 255), 1.2, darker(bot, 0.4)) : label(14));
        });
    }

    // Credits.
    c.add("Producer_Resource", "mingdan_1.png", 320, 480, [](cairo_t* cr, double w, double h) {
        pondBackdrop(cr, w, h, false);
        woodPanel(cr, 20, 70, w - 40, h - 110, 22, 10);
        ribbon(cr, w / 2 - 70, 56, 140, 36, rgb(236, 90, 60));
        drawText(cr, "制作名单", w / 2, 71, label(20, rgb(255, 250, 235), 1.5, rgb(120, 30, 20)));
        const char* lines[][2] = {{"游戏策划", "泥鳅工作室"}, {"程序开发", "泥鳅工作室"}, {"美术设计", "泥鳅工作室"},
                                  {"音乐音效", "泥鳅工作室"}, {"测试", "泥鳅工作室"}};
        double y = 130;
        for (auto& l : lines) {
            // Five pairs start at y 130 and advance by 50, with the name 20 below its role. The
            // loop leaves y at 380, so the closing line lands at 390. Another pair would push it
            // down by 50, towards the panel's lower edge at 440.
            drawText(cr, l[0], w / 2, y, label(13, rgb(160, 90, 60)));
            drawText(cr, l[1], w / 2, y + 20, label(17));
            y += 50;
        }
        drawText(cr, "感谢您的游玩！", w / 2, y + 10, label(16));
        cairo_save(cr);
        // The loach stands in the panel's lower right corner: its box starts at (236, 330) and is
        // 44 by 96, which keeps it within the panel. It is painted after the text and would cover
        // a line that reached this far.
        cairo_translate(cr, w - 84, h - 150);
        cairo_rotate(cr, 0.12);
        paintLoach(cr, 44, 96, 31, Pose::Idle, 1);
        cairo_restore(cr);
    });

    // Collection book.
    const std::string r = "Reward_Resource";
    c.addInside(r, "niqiu_jihuan_1.png", 300, 455, [](cairo_t* cr, double w, double h) {
        woodPanel(cr, 0, 0, w, h, 22, 10);
        ribbon(cr, w / 2 - 70, 12, 140, 36, rgb(236, 90, 60));
        drawText(cr, "泥鳅图鉴", w / 2, 27, label(19, rgb(255, 250, 235), 1.5, rgb(120, 30, 20)));
    });
    c.add(r, "niqiu_jihuan_4.png", 286, 55, [](cairo_t* cr, double w, double h) { paintBookRow(cr, w, h); });
    // The cards run from 01 to 35, and the two-digit format keeps the names equally long.
    // paintCard gives numbers above 30 its gold look, so the last five cards come out as rare
    // ones.
    for (int p = 1; p <= 35; ++p) {
        char n[40];
        std::snprintf(n, sizeof n, "ui_souji%02d.png", p);
        c.addInside(r, n, 40, 48, [p](cairo_t* cr, double w, double h) { paintCard(cr, w, h, p); });
    }
    c.addInside(r, "ui_souji_suo.png", 40, 48, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 1, 1, w - 2, h - 2, 5);
        setLinear(cr, 0, 0, 0, h, {{0, rgb(214, 206, 196)}, {1, rgb(176, 168, 158)}});
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(130, 120, 110), 1.4);
        cairo_new_path(cr);
        // Padlock.
        cairo_arc(cr, w / 2, h * 0.4, 7, M_PI, 2 * M_PI);
        // With y pointing down, the arc from pi to 2 pi is the upper half of the circle, which
        // makes the shackle. Its ends stop at the top of the lock's body, which is painted
        // afterwards and hides the cut ends.
        setColor(cr, rgb(120, 110, 100));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        roundRect(cr, w / 2 - 10, h * 0.4, 20, 15, 3);
        setLinear(cr, 0, h * 0.4, 0, h * 0.4 + 15, {{0, rgb(250, 210, 90)}, {1, rgb(200, 140, 30)}});
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(130, 80, 10), 1);
        cairo_new_path(cr);
        ellipse(cr, w / 2, h * 0.4 + 6, 2, 2);
        setColor(cr, rgb(90, 50, 10));
        cairo_fill(cr);
        drawText(cr, "?", w / 2, h - 8, label(9, rgb(110, 100, 90)));
    });
}

}  // namespace artgen
