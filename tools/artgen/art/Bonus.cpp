// The win screen, the treasure chest and whack-the-loach: victory pictures, trophy, chest, stamps,
// hammer and hit flashes.
#include "art/Art.h"

#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Draws n wedges, each half as wide as the spacing between them, so rays and gaps are equal: with
// n = 16 a ray spans 11.25 degrees and the next starts 22.5 degrees on. All wedges form one path
// and share one gradient, from a at the centre to b at radius r.
void rays(cairo_t* cr, double cx, double cy, double r, int n, double turn, Rgb a, Rgb b) {
    for (int i = 0; i < n; ++i) {
        double t = turn + i * 2 * M_PI / n;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, t, t + M_PI / n);
        cairo_close_path(cr);
    }
    setRadial(cr, cx, cy, cx, cy, r, {{0, a}, {1, b}});
    cairo_fill(cr);
}

// Scatters count small paper strips at pseudo-random places. The sequence depends on the seed
// alone, so the same arguments repeat the same picture on every run.
void confetti(cairo_t* cr, double w, double h, int seed, int count) {
    unsigned s = unsigned(seed) * 2654435761u + 7u;
    auto rnd = [&s] {
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on. The
        // lowest 8 bits are dropped, as they are the least random in a generator of this kind, and
        // the next 24 give a value from 0 up to but not including 1.
        s = s * 1664525u + 1013904223u;
        return ((s >> 8) & 0xFFFFFF) / double(0x1000000);
    };
    const Rgb colours[] = {rgb(255, 90, 90), rgb(255, 200, 60), rgb(90, 200, 120), rgb(80, 160, 250), rgb(220, 120, 250)};
    for (int i = 0; i < count; ++i) {
        // Each initialiser finishes before the next one, so the draws are taken in the order x, y,
        // angle. Half a turn is enough for the angle because a rectangle looks the same upside
        // down.
        double x = rnd() * w, y = rnd() * h, a = rnd() * M_PI;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        cairo_rectangle(cr, -3, -1.5, 6, 3);
        setColor(cr, colours[i % 5]);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Only the width is used, to centre the cup; heights are fixed and run from 8 down to 75, so the
// picture needs to be at least that tall.
void trophy(cairo_t* cr, double w, int frame) {
    double cx = w / 2;
    // Cup.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 24, 8);
    cairo_line_to(cr, cx + 24, 8);
    cairo_curve_to(cr, cx + 24, 36, cx + 12, 46, cx, 48);
    cairo_curve_to(cr, cx - 12, 46, cx - 24, 36, cx - 24, 8);
    cairo_close_path(cr);
    setLinear(cr, cx - 24, 0, cx + 24, 0, {{0, rgb(220, 150, 20)}, {0.35, rgb(255, 240, 150)}, {1, rgb(200, 120, 10)}});
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(130, 80, 10), 1.4);
    // Clears the outline kept by the preserving fill; otherwise it could be stroked again together
    // with the first handle.
    cairo_new_path(cr);
    // Handles.
    for (int side : {-1, 1}) {
        // The left arc runs from 90 to 270 degrees and the right one from -90 to 90, so both
        // handles bulge away from the cup.
        cairo_arc(cr, cx + side * 26, 20, 8, side < 0 ? M_PI / 2 : -M_PI / 2, side < 0 ? 3 * M_PI / 2 : M_PI / 2);
        setColor(cr, rgb(230, 170, 40));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
    // Stem and base.
    cairo_rectangle(cr, cx - 4, 47, 8, 12);
    roundRect(cr, cx - 16, 58, 32, 8, 2);
    roundRect(cr, cx - 20, 65, 40, 10, 3);
    // Stem and both base steps overlap by a point and are filled as one path, so a single gradient
    // from 47 to 75 runs through all three.
    setLinear(cr, 0, 47, 0, 75, {{0, rgb(250, 210, 90)}, {1, rgb(180, 110, 20)}});
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(130, 80, 10), 1.2);
    cairo_new_path(cr);
    star(cr, cx, 24, 9, 4, 5);
    setColor(cr, rgb(255, 255, 230));
    cairo_fill(cr);
    // The glint changes sides between the two frames, and frame 1 adds a second one near the base,
    // so alternating them makes the metal twinkle.
    sparkle(cr, frame == 0 ? cx - 14 : cx + 16, frame == 0 ? 14 : 30, frame == 0 ? 6 : 5, rgb(255, 255, 255));
    if (frame == 1) sparkle(cr, cx - 18, 60, 4, rgb(255, 255, 240));
}

// Derives rim, disc and text outline from the one colour c, and most sizes from w. In an 80 point
// box the disc has a radius of 27.2 and the character a size of 36.8.
void bigChar(cairo_t* cr, double w, double h, const std::string& ch, Rgb c) {
    double cx = w / 2, cy = h / 2;
    star(cr, cx, cy, w * 0.48, w * 0.36, 12, 0);
    setColor(cr, rgb(255, 250, 230));
    cairo_fill_preserve(cr);
    softStroke(cr, darker(c, 0.3), 2.5);
    cairo_new_path(cr);
    ellipse(cr, cx, cy, w * 0.34, h * 0.34);
    setRadial(cr, cx - 8, cy - 8, cx, cy, w * 0.34, {{0, lighter(c, 0.3)}, {1, c}});
    cairo_fill(cr);
    TextStyle t = label(w * 0.46, rgb(255, 255, 240), 2.2, darker(c, 0.5));
    drawText(cr, ch, cx, cy, t);
}

// Draws the hammer around the end of its grip: the origin moves to the lower right, so the
// rotation swings the head while the grip stays put. Frame 1 leans about 17 degrees to the right,
// the raised pose; other frames lean about 43 degrees to the left, the blow.
void hammer(cairo_t* cr, double w, double h, int frame) {
    cairo_save(cr);
    cairo_translate(cr, w * 0.7, h * 0.96);
    cairo_rotate(cr, frame == 1 ? 0.3 : -0.75);
    cairo_scale(cr, 0.8, 0.8);
    // Handle.
    roundRect(cr, -3, -38, 6, 40, 3);
    setLinear(cr, -3, 0, 3, 0, {{0, rgb(200, 140, 80)}, {1, rgb(140, 90, 40)}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::outline, 1);
    cairo_new_path(cr);
    // Squeaky head.
    roundRect(cr, -20, -54, 40, 22, 9);
    setLinear(cr, 0, -54, 0, -32, {{0, rgb(255, 120, 110)}, {1, rgb(220, 50, 50)}});
    cairo_fill_preserve(cr);
    softStroke(cr, rgb(120, 20, 20), 1.3);
    cairo_new_path(cr);
    // Bands at both ends of the 40 point head, each reaching one point past it above and below.
    for (double x : {-20.0, 16.0}) {
        roundRect(cr, x, -55, 4, 24, 2);
        setColor(cr, rgb(255, 230, 120));
        cairo_fill(cr);
    }
    roundRect(cr, -14, -51, 20, 5, 2.5);
    setColor(cr, rgb(255, 255, 255, 0.5));
    cairo_fill(cr);
    cairo_restore(cr);
    // Impact lines, drawn after the restore and so in box coordinates. In a 60 point box the
    // turned head is centred near (18.6, 32.4), and the lines fan out around (18, 33), from the
    // upper left to almost straight up. Changing the angle, scale or origin of the hammer means
    // moving this point as well.
    if (frame == 2) {
        for (int i = 0; i < 3; ++i) {
            double a = -2.6 + i * 0.5;
            cairo_move_to(cr, w * 0.3 + std::cos(a) * 14, h * 0.55 + std::sin(a) * 14);
            cairo_line_to(cr, w * 0.3 + std::cos(a) * 24, h * 0.55 + std::sin(a) * 24);
        }
        setColor(cr, rgb(255, 220, 80));
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// Expects frame 1 to 5, so t runs from 0.2 to 1 while the burst grows and fades. At 64 points wide
// the radius goes from about 14 to 32, and the opacity at the centre falls from 0.88 to 0.4.
void flash(cairo_t* cr, double w, double h, int frame) {
    double t = frame / 5.0, cx = w / 2, cy = h / 2;
    double r = w * (0.15 + 0.35 * t);
    star(cr, cx, cy, r, r * 0.45, 8, frame * 10);
    setRadial(cr, cx, cy, cx, cy, r, {{0, rgb(255, 255, 255, 1 - t * 0.6)}, {1, rgb(255, 210, 60, 0.9 - t * 0.6)}});
    cairo_fill(cr);
    // The ring is a tenth larger than the burst. In frame 5 it would reach 35.2, beyond the 32
    // points available, but its opacity is 0 by then; in frame 4 it still fits.
    ellipse(cr, cx, cy, r * 1.1, r * 1.1);
    setColor(cr, rgb(255, 240, 160, 0.8 * (1 - t)));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

}  // namespace

// Registers each picture with its sheet, file name, size in points and painter. The painters
// capture their loop number by copy, so they stay valid after the loop that made them has ended.
void addBonusFrames(Catalog& c) {
    // Win screen.
    const std::string s = "Succeed_Resource";
    for (int f = 0; f <= 2; ++f) {
        char n[48];
        std::snprintf(n, sizeof n, "changjing_shenglihuamian_%d.png", f);
        c.add(s, n, 320, 480, [f](cairo_t* cr, double w, double h) {
            setLinear(cr, 0, 0, 0, h, {{0, rgb(255, 200, 90)}, {1, rgb(255, 140, 60)}});
            cairo_paint(cr);
            // Each frame turns the rays by 7.5 degrees, a third of their 22.5 degree spacing, so
            // after three frames the pattern comes round to the first without a jump. The radius
            // of 432 reaches past the corners of the screen.
            rays(cr, w / 2, h * 0.55, h * 0.9, 16, f * (M_PI / 24), rgb(255, 250, 200, 0.85), rgb(255, 220, 120, 0.1));
            // A different seed per frame gives each one its own scatter.
            confetti(cr, w, h, 11 + f, 70);
            ribbon(cr, 30, 110, w - 60, 56, rgb(230, 60, 60));
            TextStyle t = label(30, rgb(255, 250, 230), 2.2, rgb(120, 20, 20));
            t.shadow = rgb(80, 10, 10, 0.4);
            t.shadowDy = 2;
            drawText(cr, "抓到啦！", w / 2, 133, t);
        });
    }
    // Continues the numbering of the loop above, but with pictures 200 points high instead of full
    // screens.
    for (int f = 3; f <= 5; ++f) {
        char n[48];
        std::snprintf(n, sizeof n, "changjing_shenglihuamian_%d.png", f);
        c.add(s, n, 320, 200, [f](cairo_t* cr, double w, double h) {
            // The gold plate the "+gold" label sits on, with sparkles that twinkle from frame to frame.
            double py = h - 85 - 30;  // label centre at 85 points above the bottom
            woodPanel(cr, 50, py, w - 100, 60, 18, 7);
            for (int i = 0; i < 6; ++i) {
                // The remainders spread the sparkles without a random source and keep x within 30
                // to 289 and y within 10 to 69, above the plate. For i = 2 and f = 4 this gives
                // (252, 32).
                double x = 30 + ((i * 53 + f * 29) % 260), y = 10 + ((i * 37 + f * 17) % 60);
                sparkle(cr, x, y, 4 + (i + f) % 3 * 2, rgb(255, 255, 230, 0.95));
            }
            // The coins shift 6 points to the right in odd frames, so the row sways as the frames
            // change.
            for (int i = 0; i < 5; ++i) iconCoin(cr, 40 + i * 60 + (f % 2) * 6, h - 22 - (i % 2) * 8, 11);
        });
    }
    for (int f = 0; f <= 1; ++f) {
        char n[48];
        std::snprintf(n, sizeof n, "changjing_jiangbei_%d.png", f);
        c.addInside(s, n, 70, 80, [f](cairo_t* cr, double w, double) { trophy(cr, w, f); });
    }
    // Treasure chest (pushed by the win screen, so its pictures live in the win screen's sheet).
    c.addInside(s, "ui_baoxiang_background.png", 300, 400, [](cairo_t* cr, double w, double h) {
        woodPanel(cr, 0, 0, w, h, 24, 10);
        roundRect(cr, 18, 60, w - 36, h - 90, 16);
        setRadial(cr, w / 2, h / 2, w / 2, h / 2, h * 0.6, {{0, rgb(120, 60, 140)}, {1, rgb(50, 20, 70)}});
        cairo_fill(cr);
        // The height of 50 keeps the confetti on the wooden border, above the inner field that
        // starts at 60.
        confetti(cr, w, 50, 3, 16);
    });
    // The outer colour has zero opacity at half the width, so the rays fade out before the
    // picture's edge and leave no visible cut.
    c.add(s, "beijingguang.png", 300, 300, [](cairo_t* cr, double w, double h) {
        rays(cr, w / 2, h / 2, w / 2, 14, 0, rgb(255, 250, 200, 0.9), rgb(255, 220, 100, 0));
    });
    c.addInside(s, "biaoti.png", 200, 50, [](cairo_t* cr, double w, double h) {
        ribbon(cr, 2, 4, w - 4, h - 6, rgb(230, 70, 60));
        drawText(cr, "打开宝箱", w / 2, h * 0.4, label(20, rgb(255, 250, 230), 1.8, rgb(120, 20, 20)));
    });
    for (int f = 1; f <= 3; ++f) {
        char n[32];
        std::snprintf(n, sizeof n, "xiangzi0%d.png", f);
        // File numbers start at 1 and the chest's states at 0, so the three files show it closed,
        // opening, and open and shining.
        c.add(s, n, 120, 110, [f](cairo_t* cr, double w, double h) { paintChestFrame(cr, w, h, f - 1); });
    }
    c.add(s, "baoxiangxing.png", 20, 20, [](cairo_t* cr, double w, double h) { sparkle(cr, w / 2, h / 2, w / 2 - 1, rgb(255, 250, 200)); });
    c.add(s, "ui_shouji_faguang.png", 100, 100, [](cairo_t* cr, double w, double h) {
        ellipse(cr, w / 2, h / 2, w / 2, h / 2);
        // The gradient ends at zero opacity exactly on the ellipse's border, so the glow has no
        // hard rim.
        setRadial(cr, w / 2, h / 2, w / 2, h / 2, w / 2, {{0, rgb(255, 255, 230, 0.95)}, {0.5, rgb(255, 230, 120, 0.6)}, {1, rgb(255, 200, 60, 0)}});
        cairo_fill(cr);
    });

    // Whack-the-loach.
    const std::string d = "Daniqiu_Resource";
    c.add(d, "daniqiu_weizi_da.png", 80, 80, [](cairo_t* cr, double w, double h) { bigChar(cr, w, h, "打", rgb(230, 70, 50)); });
    c.add(d, "daniqiu_weizi_ni.png", 80, 80, [](cairo_t* cr, double w, double h) { bigChar(cr, w, h, "泥", rgb(240, 150, 30)); });
    c.add(d, "daniqiu_weizi_qiu.png", 80, 80, [](cairo_t* cr, double w, double h) { bigChar(cr, w, h, "鳅", rgb(60, 160, 220)); });
    c.add(d, "daniqiu_xingxing_01.png", 260, 260, [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 10; ++i) {
            // Ten stars, 36 degrees apart, on a circle of radius 104. Odd ones are larger and
            // yellow, even ones smaller and orange; the largest reach 122 from the centre, inside
            // the 130 available.
            double a = i * M_PI / 5;
            double x = w / 2 + std::cos(a) * w * 0.4, y = h / 2 + std::sin(a) * h * 0.4;
            star(cr, x, y, 12 + (i % 2) * 6, 5 + (i % 2) * 2.5, 5);
            setColor(cr, i % 2 ? rgb(255, 220, 60) : rgb(255, 150, 80));
            cairo_fill_preserve(cr);
            softStroke(cr, rgb(170, 90, 10), 1);
            // Without this, a star left in the path could be filled again in the colour of the
            // next one.
            cairo_new_path(cr);
        }
    });
    c.add(d, "daniqiu_xingxing_02.png", 200, 200, [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4 + 0.3;
            sparkle(cr, w / 2 + std::cos(a) * w * 0.38, h / 2 + std::sin(a) * h * 0.38, 10, rgb(255, 255, 220));
        }
    });
    c.add(d, "daniqiu_guang.png", 320, 320, [](cairo_t* cr, double w, double h) {
        // Eighteen rays of 10 degrees with gaps of 10, fading to nothing at the edge.
        rays(cr, w / 2, h / 2, w / 2, 18, 0, rgb(255, 250, 210, 0.85), rgb(255, 210, 100, 0));
    });
    c.add(d, "shiti03.png", 24, 24, [](cairo_t* cr, double w, double h) {
        // The mark of a loach not to hit: a little purple bomb.
        ellipse(cr, w / 2, h / 2 + 2, 9, 9);
        setRadial(cr, w / 2 - 3, h / 2 - 1, w / 2, h / 2 + 2, 9, {{0, rgb(200, 140, 240)}, {1, rgb(90, 30, 130)}});
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(40, 10, 60), 1);
        cairo_new_path(cr);
        // Two separate strokes in one path make the white cross; the body's path was cleared first
        // so that its outline is not drawn white too. The round line cap set for the cross still
        // applies to the fuse below.
        cairo_move_to(cr, w / 2 - 4, h / 2 - 1);
        cairo_line_to(cr, w / 2 + 4, h / 2 + 6);
        cairo_move_to(cr, w / 2 + 4, h / 2 - 1);
        cairo_line_to(cr, w / 2 - 4, h / 2 + 6);
        setColor(cr, rgb(255, 255, 255));
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_move_to(cr, w / 2 + 5, 5);
        cairo_curve_to(cr, w / 2 + 7, 2, w / 2 + 10, 3, w / 2 + 10, 1);
        setColor(cr, rgb(120, 80, 40));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        sparkle(cr, w / 2 + 10, 2, 2.5, rgb(255, 200, 60));
    });
    for (int k = 0; k < 2; ++k) {
        char n[40];
        std::snprintf(n, sizeof n, "ui_daniqiu_tiaoguo0%d.png", k);
        c.add(d, n, 60, 30, [k](cairo_t* cr, double w, double h) {
            paintLabelPlate(cr, w, h, "跳过", k ? ButtonState::Pressed : ButtonState::Normal);
        });
    }
    for (int f = 1; f <= 2; ++f) {
        char n[32];
        std::snprintf(n, sizeof n, "chuizi%d.png", f);
        // Drawn for 60 points, its swing reaches past them: the frames, centred on the touch, are
        // grown on every side to hold it.
        c.addInside(d, n, 84, 84, [f](cairo_t* cr, double w, double h) {
            // Shifts by (84 - 60) / 2 = 12 points each way, so the hammer keeps its 60 point
            // proportions and the centre of the larger frame is still the centre of the original
            // box.
            cairo_translate(cr, (w - 60) / 2, (h - 60) / 2);
            hammer(cr, 60, 60, f);
        });
    }
    // The upper limit must match the divisor in flash, which treats frame 5 as the end of the
    // fade.
    for (int f = 1; f <= 5; ++f) {
        char n[32];
        std::snprintf(n, sizeof n, "guangxiao%02d.png", f);
        c.add(d, n, 64, 64, [f](cairo_t* cr, double w, double h) { flash(cr, w, h, f); });
    }
    c.addInside(d, "jiesuan01.png", 160, 40, [](cairo_t* cr, double w, double h) {
        ribbon(cr, 2, 4, w - 4, h - 6, rgb(230, 70, 60));
        drawText(cr, "本局结算", w / 2, h * 0.4, label(17, rgb(255, 246, 220), 1.5, rgb(120, 20, 20)));
    });
}

}  // namespace artgen
