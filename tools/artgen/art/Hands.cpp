// The grabbing hands: a fist that holds the loaches between its back (upper part) and its curled
// fingers (lower part), one look per owner, the glove, the annoyed fists and the grab buttons.
#include "art/Art.h"

#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Paints cartoon fists with cairo and enters them in the catalog, along with round buttons that
// carry such a fist as their icon. lookOf turns an owner into one set of colours and switches, and
// that set drives both halves of the fist: fistBack for arm, block and knuckles, fistFront for
// fingers and thumb. paintHand draws one half or, for the annoyed picture, both with extras around
// them; paintGrabButton draws both shrunk. The halves share no state and line up because their
// callers pass the same centre. Later fills cover earlier ones, so the order of drawing matters.
struct HandLook {
    Rgb skin, skinShade, sleeve, cuff, nail;
    bool wrinkles, nails, bracelet, glossy;
    double fingerWidth;
};

// The braces fill HandLook by position, so a bool added or moved in the struct must move in each
// row here too, or the switches silently trade places. An owner without a case of its own gets the
// normal look through default.
HandLook lookOf(Owner o) {
    switch (o) {
        case Owner::OldMan:
            return {rgb(226, 180, 136), rgb(176, 128, 90), rgb(132, 96, 62), rgb(196, 170, 130), rgb(236, 206, 170), true, false, false, false, 1.05};
        case Owner::Woman:
            return {rgb(255, 226, 204), rgb(236, 180, 160), rgb(238, 120, 164), rgb(255, 236, 244), rgb(222, 36, 80), false, true, true, false, 0.85};
        case Owner::Glove:
            return {rgb(255, 206, 50), rgb(214, 150, 20), rgb(96, 116, 150), rgb(250, 170, 30), rgb(255, 226, 120), false, false, false, true, 1.1};
        case Owner::Normal:
        default:
            return {rgb(255, 212, 170), rgb(226, 160, 120), rgb(76, 128, 200), rgb(240, 244, 250), rgb(255, 226, 210), false, false, false, false, 1.0};
    }
}

// Works on the path the caller has just built. The gradient runs between two absolute heights, not
// the shape's own bounds, so y0 and y1 must follow the shape when it moves. The path is dropped at
// the end, which lets the next shape start with nothing left over.
void fillSkin(cairo_t* cr, const HandLook& l, double y0, double y1) {
    setLinear(cr, 0, y0, 0, y1, {{0, lighter(l.skin, 0.12)}, {1, l.skinShade}});
    cairo_fill_preserve(cr);
    softStroke(cr, darker(l.skinShade, 0.45), 1.4);
    cairo_new_path(cr);
}

// The back of the fist, the wrist and the forearm in its sleeve; fist centre at (cx, cy).
void fistBack(cairo_t* cr, const HandLook& l, double cx, double cy, double bottom, int frame, bool arm) {
    // Frame 2 is the tighter grip: the block below loses 2 points on each side, going from 112
    // wide to 108, and so keeps its centre.
    double squeeze = frame == 2 ? 2 : 0;
    if (arm) {
        // Forearm.
        cairo_new_path(cr);
        // The forearm begins at cy + 40 while the block drawn later reaches down to cy + 50, so
        // the last 10 points of the fist hide the joint.
        cairo_move_to(cr, cx - 30, cy + 40);
        cairo_curve_to(cr, cx - 34, cy + 90, cx - 40, bottom - 60, cx - 42, bottom);
        cairo_line_to(cr, cx + 42, bottom);
        cairo_curve_to(cr, cx + 40, bottom - 60, cx + 34, cy + 90, cx + 30, cy + 40);
        cairo_close_path(cr);
        fillSkin(cr, l, cy, bottom);
        // Sleeve.
        double sy = bottom - 70;
        // The sleeve ends 2 points below bottom. Where bottom is the frame's height, that puts the
        // hem's outline outside the picture and the arm seems to run on past the edge.
        cairo_move_to(cr, cx - 52, bottom + 2);
        cairo_line_to(cr, cx - 48, sy);
        cairo_curve_to(cr, cx - 20, sy - 8, cx + 20, sy - 8, cx + 48, sy);
        cairo_line_to(cr, cx + 52, bottom + 2);
        cairo_close_path(cr);
        setLinear(cr, cx - 50, 0, cx + 50, 0, {{0, darker(l.sleeve, 0.2)}, {0.45, lighter(l.sleeve, 0.15)}, {1, darker(l.sleeve, 0.25)}});
        cairo_fill_preserve(cr);
        softStroke(cr, darker(l.sleeve, 0.5), 1.4);
        cairo_new_path(cr);
        // Cuff.
        cairo_move_to(cr, cx - 49, sy + 12);
        cairo_curve_to(cr, cx - 20, sy + 4, cx + 20, sy + 4, cx + 49, sy + 12);
        cairo_line_to(cr, cx + 48, sy);
        cairo_curve_to(cr, cx + 20, sy - 8, cx - 20, sy - 8, cx - 48, sy);
        cairo_close_path(cr);
        setColor(cr, l.cuff);
        cairo_fill_preserve(cr);
        softStroke(cr, darker(l.cuff, 0.4), 1);
        cairo_new_path(cr);
        if (l.bracelet) {
            // The bracelet hangs on sy, the sleeve's top edge, and sits about 16 to 20 points
            // above it on bare skin. That is why it belongs inside the arm branch.
            cairo_move_to(cr, cx - 32, sy - 16);
            cairo_curve_to(cr, cx - 10, sy - 22, cx + 10, sy - 22, cx + 32, sy - 16);
            setColor(cr, rgb(250, 200, 60));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            for (int i = -2; i <= 2; ++i) {
                // The beads follow the band's arc: the middle one (i = 0) is raised by 2.4 to sy -
                // 21.4, while the outer ones (i = -2 and 2) stay at sy - 19.
                ellipse(cr, cx + i * 12, sy - 19 - (2 - std::abs(i)) * 1.2, 2.4, 2.4);
            }
            setColor(cr, rgb(120, 220, 255));
            cairo_fill(cr);
        }
    }
    // Back of the fist: a broad rounded block behind the loaches.
    roundRect(cr, cx - 56 + squeeze, cy - 46, 112 - 2 * squeeze, 96, 34);
    fillSkin(cr, l, cy - 46, cy + 50);
    // Knuckles of the back fingers peeking above the front ones.
    for (int i = 0; i < 4; ++i) {
        // At finger width 1.0 the knuckles stand at -39, -13, 13 and 39 from the centre. The
        // squeeze moves the left two right and the right two left, so the fist closes toward its
        // middle.
        double x = cx - 39 + i * 26 * l.fingerWidth + squeeze * (i < 2 ? 1 : -1);
        ellipse(cr, x, cy - 40, 13 * l.fingerWidth, 11);
        fillSkin(cr, l, cy - 52, cy - 28);
    }
    if (l.glossy) {
        ellipse(cr, cx - 24, cy - 18, 14, 6);
        setColor(cr, rgb(255, 255, 255, 0.5));
        cairo_fill(cr);
    }
}

// The curled fingers and the thumb in front of the loaches.
void fistFront(cairo_t* cr, const HandLook& l, double cx, double cy, int frame) {
    double squeeze = frame == 2 ? 3 : 0;
    double fw = 25 * l.fingerWidth;
    for (int i = 0; i < 4; ++i) {
        // Four fingers of width fw are laid out around cx: at width 1.0 they span cx - 50 to cx +
        // 50. The squeeze shifts each pair 1.5 points inward in frame 2.
        double x = cx - 2 * fw + i * fw + (i < 2 ? squeeze : -squeeze) * 0.5;
        // The outer fingers start 4 points lower than the inner ones, at cy - 8 against cy - 12.
        // Their height shrinks by the same term, 38 against 42, so in frame 1 the four lower ends
        // meet the line cy + 30. Change the factor 4 here and in the height together.
        double y = cy - 14 + std::abs(i - 1.5) * 4 + squeeze * 0.5;
        roundRect(cr, x + 1, y, fw - 2, 44 - std::abs(i - 1.5) * 4, fw * 0.45);
        fillSkin(cr, l, y, y + 44);
        // Finger joint creases.
        cairo_move_to(cr, x + 6, y + 16);
        cairo_curve_to(cr, x + fw * 0.4, y + 19, x + fw * 0.6, y + 19, x + fw - 6, y + 16);
        setColor(cr, withAlpha(darker(l.skinShade, 0.4), 0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (l.wrinkles) {
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, x + 5, y + 24 + k * 3);
                cairo_curve_to(cr, x + fw * 0.4, y + 26 + k * 3, x + fw * 0.6, y + 26 + k * 3, x + fw - 5, y + 24 + k * 3);
            }
            setColor(cr, withAlpha(darker(l.skinShade, 0.3), 0.55));
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
            ellipse(cr, x + fw * 0.3, y + 8, 2, 1.6);
            setColor(cr, rgb(170, 110, 70, 0.5));
            cairo_fill(cr);
        }
        if (l.nails) {
            roundRect(cr, x + fw * 0.22, y + 31, fw * 0.56, 9, 4);
            setLinear(cr, 0, y + 31, 0, y + 40, {{0, lighter(l.nail, 0.25)}, {1, l.nail}});
            cairo_fill_preserve(cr);
            softStroke(cr, darker(l.nail, 0.4), 0.6);
            cairo_new_path(cr);
            ellipse(cr, x + fw * 0.38, y + 33.5, 1.4, 1);
            setColor(cr, rgb(255, 255, 255, 0.8));
            cairo_fill(cr);
        }
        if (l.glossy) {
            roundRect(cr, x + 5, y + 4, fw * 0.3, 14, 3);
            setColor(cr, rgb(255, 255, 255, 0.45));
            cairo_fill(cr);
        }
    }
    // Thumb across the front from the left.
    cairo_new_path(cr);
    // The thumb comes after the fingers because it has to cover their lower ends. In frame 2 it
    // slides down by the full squeeze of 3, twice as far as the fingers.
    double ty = cy + 22 + squeeze;
    cairo_move_to(cr, cx - 58, ty + 30);
    cairo_curve_to(cr, cx - 60, ty + 4, cx - 40, ty - 6, cx - 6, ty - 2);
    cairo_curve_to(cr, cx + 8, ty, cx + 10, ty + 14, cx - 4, ty + 16);
    cairo_curve_to(cr, cx - 26, ty + 18, cx - 36, ty + 26, cx - 40, ty + 38);
    cairo_close_path(cr);
    fillSkin(cr, l, ty - 6, ty + 38);
    if (l.nails) {
        ellipse(cr, cx - 6, ty + 6, 6, 5);
        setColor(cr, l.nail);
        cairo_fill(cr);
    }
    if (l.wrinkles) {
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, cx - 34 - k * 3, ty + 2 + k * 2);
            cairo_line_to(cr, cx - 30 - k * 3, ty + 12 + k * 2);
        }
        setColor(cr, withAlpha(darker(l.skinShade, 0.3), 0.5));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}

void angerMark(cairo_t* cr, double x, double y, double s) {
    // Four bulging vein arcs, each bowed toward the centre.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The white pass must finish its four arcs before the red one begins. Red is narrower, 0.17 s
    // against 0.32 s, which leaves a white rim of 0.075 s on either side, about 2 points at s =
    // 26.
    for (int pass = 0; pass < 2; ++pass) {
        for (int q = 0; q < 4; ++q) {
            double a = q * M_PI / 2 + M_PI / 4;
            double ox = x + std::cos(a) * s * 0.85, oy = y + std::sin(a) * s * 0.85;
            double back = a + M_PI;
            // Without a fresh sub-path cairo would join the end of one arc to the start of the
            // next with a straight line.
            cairo_new_sub_path(cr);
            // The arc's own centre lies 0.85 s out on a diagonal and its radius is 0.5 s, so the
            // nearest point of the vein is 0.35 s from the middle of the mark, 9.1 points at s =
            // 26.
            cairo_arc(cr, ox, oy, s * 0.5, back - 0.42, back + 0.42);
        }
        setColor(cr, pass == 0 ? rgb(255, 255, 255) : rgb(230, 30, 40));
        cairo_set_line_width(cr, pass == 0 ? s * 0.32 : s * 0.17);
        cairo_stroke(cr);
    }
}

}  // namespace

// The outer save and restore keep line caps, widths and colours from leaking to the caller. A part
// that is neither Upper nor Lower is drawn as the annoyed fist.
void paintHand(cairo_t* cr, double w, double h, Owner owner, HandPart part, int frame) {
    HandLook l = lookOf(owner);
    cairo_save(cr);
    double cx = w / 2;
    if (part == HandPart::Upper) {
        // The centre height 96 has to equal the one passed to fistFront below, since the two
        // halves are separate pictures that close around the loach when laid over each other.
        fistBack(cr, l, cx, 96, h, frame, true);
    } else if (part == HandPart::Lower) {
        fistFront(cr, l, cx, 96, frame);
    } else {
        // Annoyed: a shaking fist with an anger mark and shake lines.
        double tilt = (frame == 1 ? -7 : 7) * M_PI / 180;
        cairo_save(cr);
        // Moving to the bottom centre, turning and moving back makes the arm swing about its lower
        // end, so the fist travels farthest and the sleeve hardly at all.
        cairo_translate(cr, cx, h);
        cairo_rotate(cr, tilt);
        cairo_translate(cr, -cx, -h);
        // The arm is drawn 10 points longer than the frame because the tilt lifts one sleeve
        // corner. That corner, 52 out and 12 below the pivot, ends 12 cos 7° - 52 sin 7°, about
        // 5.6 points, below the edge; without the extra length it would rise into view.
        fistBack(cr, l, cx, 90, h + 10, frame, true);
        // The fingers get frame 2 whatever the frame is, so the angry fist stays clenched while it
        // shakes.
        fistFront(cr, l, cx, 90, 2);
        cairo_restore(cr);
        angerMark(cr, frame == 1 ? w - 34 : w - 40, 30, 26);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int side : {-1, 1}) {
            for (int k = 0; k < 3; ++k) {
                double x = cx + side * (70 + k * 2), y = 70 + k * 18;
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + side * 10, y - 4);
            }
        }
        setColor(cr, rgb(120, 60, 40, 0.8));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        // Steam puffs of anger.
        for (int k = 0; k < 2; ++k) {
            ellipse(cr, 26 + k * 14, 36 - k * 12 + (frame == 2 ? -4 : 0), 8 - k * 2, 6 - k);
            setColor(cr, rgb(255, 255, 255, 0.85));
            cairo_fill_preserve(cr);
            softStroke(cr, rgb(150, 150, 160), 0.8);
            cairo_new_path(cr);
        }
    }
    cairo_restore(cr);
}

void paintGrabButton(cairo_t* cr, double w, double h, Owner owner, bool pressed) {
    HandLook l = lookOf(owner);
    cairo_save(cr);
    // Pressing lowers the face by 1.5 but leaves the shadow at h / 2 + 2.5, so the visible step
    // shrinks from 2.5 to 1 and the button looks pushed in.
    double cx = w / 2, cy = h / 2 + (pressed ? 1.5 : 0), r = std::min(w, h) / 2 - 2;
    ellipse(cr, cx, h / 2 + 2.5, r, r);
    setColor(cr, rgb(120, 30, 30, 0.6));
    cairo_fill(cr);
    ellipse(cr, cx, cy, r, r);
    Rgb top = owner == Owner::Woman ? rgb(255, 140, 170) : owner == Owner::OldMan ? rgb(236, 170, 90) : rgb(255, 120, 80);
    if (pressed) top = darker(top, 0.15);
    setRadial(cr, cx - r * 0.3, cy - r * 0.4, cx, cy, r, {{0, lighter(top, 0.35)}, {0.7, top}, {1, darker(top, 0.3)}});
    cairo_fill_preserve(cr);
    softStroke(cr, darker(top, 0.6), 2);
    cairo_new_path(cr);
    ellipse(cr, cx, cy, r - 5, r - 5);
    setColor(cr, rgb(255, 255, 255, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The owner's fist as the icon.
    cairo_save(cr);
    // Read from the last call up: the hand's point (90, 110) goes to the origin, is shrunk to 0.36
    // and lands 4 points above the button's centre. The sleeve's corners then lie about 35 from
    // that centre, inside the radius of 42 of an 88-point button.
    cairo_translate(cr, cx, cy - 4);
    cairo_scale(cr, 0.36, 0.36);
    cairo_translate(cr, -90, -110);
    fistBack(cr, l, 90, 96, 200, 1, true);
    fistFront(cr, l, 90, 96, 1);
    cairo_restore(cr);
    // Gloss.
    ellipse(cr, cx - r * 0.25, cy - r * 0.55, r * 0.5, r * 0.22);
    setColor(cr, rgb(255, 255, 255, pressed ? 0.25 : 0.5));
    cairo_fill(cr);
    cairo_restore(cr);
}

void addHandFrames(Catalog& c) {
    struct H {
        const char* name;
        Owner owner;
        const char* sheet;
    };
    const H hands[] = {{"normal", Owner::Normal, "Hand_Resource"},
                       {"laoren", Owner::OldMan, "Hand_Resource"},
                       {"nvren", Owner::Woman, "Hand_Resource1"}};
    char n[96];
    for (const H& hand : hands) {
        Owner o = hand.owner;
        for (int f = 1; f <= 2; ++f) {
            std::snprintf(n, sizeof n, "%s_shou_zhua_%d.png", hand.name, f);
            // The lambda holds owner and frame by value, so it does not depend on the loop
            // variables being alive when it runs. Upper and Lower share one frame size, 180 by
            // 290, as their common fist centre requires.
            c.add(hand.sheet, n, 180, 290, [o, f](cairo_t* cr, double w, double h) { paintHand(cr, w, h, o, HandPart::Upper, f); });
            std::snprintf(n, sizeof n, "%s_shou_zhua_%d_1.png", hand.name, f);
            c.add(hand.sheet, n, 180, 290, [o, f](cairo_t* cr, double w, double h) { paintHand(cr, w, h, o, HandPart::Lower, f); });
            std::snprintf(n, sizeof n, "%s_shou_aonao_%d.png", hand.name, f);
            c.add(hand.sheet, n, 180, 260, [o, f](cairo_t* cr, double w, double h) { paintHand(cr, w, h, o, HandPart::Angry, f); });
        }
        std::snprintf(n, sizeof n, "%s_niqiu_youxi_02_1.png", hand.name);
        c.addInside(hand.sheet, n, 88, 88, [o](cairo_t* cr, double w, double h) { paintGrabButton(cr, w, h, o, false); });
        std::snprintf(n, sizeof n, "%s_niqiu_youxi_02_2.png", hand.name);
        c.addInside(hand.sheet, n, 88, 88, [o](cairo_t* cr, double w, double h) { paintGrabButton(cr, w, h, o, true); });
    }
    // The glove has no buttons, and its names follow another scheme, with U and D for the two
    // halves, so it cannot simply join the table above.
    for (int f = 1; f <= 2; ++f) {
        std::snprintf(n, sizeof n, "shou_shoutao_U_%d.png", f);
        c.add("Shoutao_Resource", n, 180, 290, [f](cairo_t* cr, double w, double h) { paintHand(cr, w, h, Owner::Glove, HandPart::Upper, f); });
        std::snprintf(n, sizeof n, "shou_shoutao_D_%d.png", f);
        c.add("Shoutao_Resource", n, 180, 290, [f](cairo_t* cr, double w, double h) { paintHand(cr, w, h, Owner::Glove, HandPart::Lower, f); });
        std::snprintf(n, sizeof n, "shou_aonao_r_%d.png", f);
        c.add("Shoutao_Resource", n, 180, 260, [f](cairo_t* cr, double w, double h) { paintHand(cr, w, h, Owner::Glove, HandPart::Angry, f); });
    }
}

}  // namespace artgen
