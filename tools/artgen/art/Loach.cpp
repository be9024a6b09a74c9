// The loaches: a slender wavy body built along a spine curve, with fins, barbels, eyes and a pattern.
#include "art/Art.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace artgen {

namespace {

// Draws a loach from a picture number, a pose and a frame, and enters the finished frames in the
// catalog. lookOf supplies colours and pattern, and makeSpine turns pose and frame into a centre
// line with normals and half widths. The helpers place nearly everything on that spine, t running
// from head to tail and side from edge to edge, so marks and fins bend with the body. drawLoach
// layers it from back to front: fins, body, pattern, face, extras. paintLoach fits the result into
// its frame, paintLoachPortrait crops it to a box, and addLoachFrames walks through the picture
// numbers.
enum class Pattern { Plain, Spots, Bands, Stripe, Mottle, Dots, Saddles, Chevrons, Freckles, Tiger };
enum class Shine { None, Gold, Silver, Rainbow, Rose, Pearl };

// The tables below fill this by position and may stop after the pattern; shine, thickness and boss
// then take their defaults. A new field without a default belongs before those, with a value added
// to each row.
struct Look {
    Rgb back, belly, mark, fin;
    Pattern pattern;
    Shine shine = Shine::None;
    double thickness = 1.0;  // relative body width
    bool boss = false;
};

// One entry per picture number 1-35: every loach has its own colours and pattern.
const Look kLooks[35] = {
    {rgb(168, 128, 76), rgb(246, 222, 170), rgb(110, 74, 40), rgb(200, 160, 100), Pattern::Spots},
    {rgb(120, 140, 80), rgb(228, 236, 180), rgb(70, 86, 40), rgb(160, 180, 110), Pattern::Mottle},
    {rgb(214, 150, 60), rgb(255, 232, 170), rgb(150, 90, 30), rgb(240, 190, 110), Pattern::Stripe},
    {rgb(150, 104, 80), rgb(240, 214, 190), rgb(90, 56, 40), rgb(190, 140, 110), Pattern::Bands},
    {rgb(96, 120, 140), rgb(214, 228, 236), rgb(50, 66, 84), rgb(140, 166, 186), Pattern::Dots},
    {rgb(190, 92, 64), rgb(252, 210, 180), rgb(120, 46, 30), rgb(230, 140, 100), Pattern::Saddles},
    {rgb(140, 150, 60), rgb(238, 240, 170), rgb(84, 92, 30), rgb(186, 196, 90), Pattern::Freckles},
    {rgb(226, 176, 96), rgb(255, 240, 200), rgb(170, 110, 50), rgb(246, 206, 130), Pattern::Chevrons},
    {rgb(104, 88, 70), rgb(220, 206, 180), rgb(60, 46, 34), rgb(150, 130, 104), Pattern::Tiger},
    {rgb(230, 120, 60), rgb(255, 220, 170), rgb(160, 60, 26), rgb(255, 160, 90), Pattern::Spots},
    {rgb(78, 130, 120), rgb(200, 236, 220), rgb(36, 80, 72), rgb(120, 176, 160), Pattern::Stripe},
    {rgb(180, 150, 110), rgb(250, 236, 210), rgb(120, 60, 40), rgb(214, 186, 140), Pattern::Bands},
    {rgb(230, 200, 80), rgb(255, 248, 200), rgb(110, 150, 60), rgb(246, 226, 120), Pattern::Mottle},
    {rgb(160, 80, 110), rgb(246, 200, 214), rgb(96, 40, 66), rgb(206, 130, 160), Pattern::Dots},
    {rgb(120, 100, 150), rgb(226, 214, 244), rgb(70, 54, 100), rgb(170, 150, 204), Pattern::Chevrons},
    {rgb(96, 150, 190), rgb(220, 240, 255), rgb(40, 90, 140), rgb(150, 196, 230), Pattern::Saddles},
    {rgb(200, 110, 100), rgb(255, 226, 214), rgb(250, 240, 220), rgb(236, 150, 140), Pattern::Freckles},
    {rgb(90, 110, 60), rgb(210, 220, 160), rgb(200, 170, 60), rgb(140, 160, 90), Pattern::Tiger},
    {rgb(240, 150, 40), rgb(255, 236, 180), rgb(60, 50, 40), rgb(255, 190, 90), Pattern::Bands},
    {rgb(70, 70, 90), rgb(200, 200, 220), rgb(230, 200, 90), rgb(120, 120, 150), Pattern::Spots},
    {rgb(180, 60, 60), rgb(255, 200, 190), rgb(255, 230, 200), rgb(230, 110, 100), Pattern::Stripe},
    {rgb(110, 170, 90), rgb(226, 250, 200), rgb(50, 110, 50), rgb(160, 210, 130), Pattern::Chevrons},
    {rgb(200, 170, 130), rgb(255, 246, 226), rgb(150, 70, 40), rgb(226, 200, 160), Pattern::Tiger},
    {rgb(60, 110, 160), rgb(196, 226, 250), rgb(250, 250, 255), rgb(110, 160, 210), Pattern::Freckles},
    {rgb(130, 90, 50), rgb(236, 206, 160), rgb(230, 160, 60), rgb(176, 130, 80), Pattern::Saddles},
    {rgb(220, 90, 130), rgb(255, 210, 226), rgb(140, 40, 80), rgb(250, 150, 180), Pattern::Mottle},
    {rgb(90, 160, 160), rgb(210, 250, 246), rgb(240, 140, 60), rgb(140, 206, 206), Pattern::Bands},
    {rgb(150, 130, 200), rgb(236, 226, 255), rgb(255, 220, 120), rgb(190, 176, 236), Pattern::Dots},
    {rgb(40, 40, 50), rgb(150, 150, 170), rgb(220, 80, 60), rgb(90, 90, 110), Pattern::Chevrons},
    {rgb(250, 220, 200), rgb(255, 250, 244), rgb(230, 110, 80), rgb(255, 210, 190), Pattern::Spots},
    // The rare ones gleam.
    {rgb(236, 176, 40), rgb(255, 240, 150), rgb(200, 120, 10), rgb(255, 214, 90), Pattern::Plain, Shine::Gold},
    {rgb(170, 180, 196), rgb(250, 252, 255), rgb(110, 120, 140), rgb(210, 220, 236), Pattern::Plain, Shine::Silver},
    {rgb(120, 110, 220), rgb(220, 250, 255), rgb(255, 120, 200), rgb(140, 220, 240), Pattern::Plain, Shine::Rainbow},
    {rgb(226, 140, 120), rgb(255, 226, 210), rgb(190, 90, 80), rgb(250, 190, 170), Pattern::Plain, Shine::Rose},
    {rgb(210, 236, 230), rgb(255, 255, 255), rgb(150, 210, 220), rgb(236, 250, 250), Pattern::Plain, Shine::Pearl},
};

// Pictures 50 to 52, in that order. Shine::None is spelled out because thickness and boss can only
// be reached by position after it.
const Look kBosses[3] = {
    {rgb(150, 30, 40), rgb(250, 150, 120), rgb(40, 10, 20), rgb(90, 20, 30), Pattern::Tiger, Shine::None, 1.15, true},
    {rgb(80, 40, 130), rgb(200, 160, 240), rgb(255, 200, 60), rgb(50, 20, 90), Pattern::Chevrons, Shine::None, 1.15, true},
    {rgb(40, 80, 90), rgb(150, 220, 210), rgb(250, 120, 40), rgb(20, 50, 60), Pattern::Saddles, Shine::None, 1.15, true},
};

// Picture numbers start at 1 and the table at 0, so picture 7 reads kLooks[6]. Numbers outside 1
// to 35 and 50 to 52, such as 0 or 36, fall back to the first loach instead of reading past the
// table. The reference stays valid because both tables live as long as the program.
const Look& lookOf(int picture) {
    if (picture >= 50 && picture <= 52) return kBosses[picture - 50];
    if (picture < 1 || picture > 35) return kLooks[0];
    return kLooks[picture - 1];
}

struct Pt {
    double x, y;
};

// A small deterministic generator so that every picture keeps its pattern from run to run.
struct Rand {
    unsigned s;
    // Unsigned arithmetic wraps by definition, so a large product is no error here. The scrambling
    // keeps neighbouring picture numbers from starting with neighbouring states.
    explicit Rand(unsigned seed) : s(seed * 2654435761u + 12345u) {}
    double next() {
        s = s * 1664525u + 1013904223u;
        // Keeps 24 of the upper bits, since the low bits of such a generator repeat after short
        // cycles. Dividing by 2^24 gives a value from 0 up to but not including 1.
        return ((s >> 8) & 0xFFFFFF) / double(0x1000000);
    }
};

// The spine of a pose, from the head (t = 0) to the tail tip (t = 1), inside a w x h frame.
struct Spine {
    std::vector<Pt> p;    // centre line
    std::vector<Pt> n;    // unit normals
    std::vector<double> r;  // half widths
};

// Gives 65 points, with normals and half widths in step, so one index serves all three vectors. It
// depends on its arguments alone: paintLoach relies on that when it calls this a second time to
// learn where drawLoach will put the head.
Spine makeSpine(double w, double h, Pose pose, int frame, const Look& look) {
    const int N = 64;
    Spine s;
    // The base half width follows the frame's width: an idle loach 44 wide gets 11, an idle boss
    // 110 wide gets 110 * 0.19 * 1.15, about 24.
    double R = w * (look.boss ? 0.19 : 0.25) * look.thickness;
    // The second frame mirrors the sideways wave, so alternating the two makes the body wriggle.
    double sign = frame == 1 ? 1 : -1;
    // The tail fin reaches about 1.4 R past the spine's end: the spine stops short to leave it room.
    const double tailRoom = R * 1.4;
    for (int i = 0; i <= N; ++i) {
        double t = double(i) / N;
        double x = w / 2, y = 0;
        switch (pose) {
            case Pose::Idle: {
                // The top 12 points stay clear for the value badge that sits over the loach's head.
                double top = R * 0.95 + 12, len = h - top - 2 - tailRoom;
                // In a 44 by 96 frame top is 22.45 and tailRoom 15.4, so the spine runs from y =
                // 22.45 to about 78.6 and the fin takes the rest.
                y = top + t * len;
                // The last factor grows from 0 to 1 over the first third of the body. It pins the
                // head to the middle of the frame and leaves the swing to the rest, so the face
                // does not jump between frames.
                x = w / 2 + sign * w * 0.12 * std::sin(t * 5.2 + 0.3) * std::min(1.0, t * 3);
                break;
            }
            case Pose::Jump: {
                double top = R + 12, len = h - top - 4 - tailRoom;
                y = top + t * len;
                x = w / 2 + sign * w * 0.18 * std::sin(t * 6.0) * std::min(1.0, t * 2.5);
                break;
            }
            case Pose::Drop: {
                double top = R + 2, len = h - top - 4 - tailRoom;
                // The only pose measured from the bottom: the head is at h - top and the tail
                // above it, so the loach falls head first and the spine's direction is reversed.
                y = h - top - t * len;
                x = w / 2 + sign * w * 0.17 * std::sin(t * 5.5 + 0.5) * std::min(1.0, t * 2.5);
                break;
            }
            case Pose::Held:
            case Pose::Gloved: {
                double top = R + 2, len = h - top - 4 - tailRoom;
                y = top + t * len;
                double bend = std::sin(t * M_PI * 0.95);
                // One broad bow plus a small quick ripple. Taking 0.45 off the bow spreads it to
                // both sides of the middle: the head starts 0.072 w to one side and the belly
                // swings about 0.088 w to the other. No fade is applied here, so the head moves
                // with the frame.
                x = w / 2 + sign * w * 0.16 * (bend - 0.45) + sign * w * 0.06 * std::sin(t * 9);
                break;
            }
        }
        s.p.push_back({x, y});
        // Head round, body long and even, tapering into the tail.
        double prof;
        // The factor rises from 0.78 at the snout to 1 at t = 0.1, eases to about 0.93 at t = 0.55
        // and drops to 0.33 at the tail tip. The pieces have to meet closely at 0.1 and 0.55, or
        // the outline shows a step.
        if (t < 0.1) prof = 0.78 + 0.22 * std::sin(t / 0.1 * M_PI / 2);
        else if (t < 0.55) prof = 1.0 - (t - 0.1) * 0.15;
        else prof = 0.93 - (t - 0.55) / 0.45 * 0.6;
        s.r.push_back(R * prof);
    }
    for (int i = 0; i <= N; ++i) {
        // The direction comes from the neighbours on both sides, or from the one neighbour at
        // either end, which smooths the normals along the curve.
        Pt a = s.p[i > 0 ? i - 1 : 0], b = s.p[i < N ? i + 1 : N];
        double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
        // Coinciding neighbours would divide by zero; with l set to 1 they give a normal of nearly
        // zero length, and the body has no width at that point.
        if (l < 1e-9) l = 1;
        // The direction turned by a quarter. With the head on top the spine runs down and the
        // normal points to the picture's left, so side +1 is left there; in the Drop pose it is
        // right.
        s.n.push_back({-dy / l, dx / l});
    }
    return s;
}

// The body outline: one side down, the tail, the other side back, and a round head cap.
void bodyPath(cairo_t* cr, const Spine& s, double scale = 1.0) {
    // The scale narrows the body about its centre line but leaves its length as it is, which is
    // how the belly patch is made from the same outline.
    size_t N = s.p.size() - 1;
    cairo_new_path(cr);
    for (size_t i = 0; i <= N; ++i) {
        double r = s.r[i] * scale;
        double x = s.p[i].x + s.n[i].x * r, y = s.p[i].y + s.n[i].y * r;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    for (size_t k = 0; k <= N; ++k) {
        // Counts up in k and mirrors the index, because an unsigned i counted down would wrap
        // below zero and never fail a test of i >= 0.
        size_t i = N - k;
        double r = s.r[i] * scale;
        cairo_line_to(cr, s.p[i].x - s.n[i].x * r, s.p[i].y - s.n[i].y * r);
    }
    // Head cap: a half circle ahead of the first point.
    Pt d{s.p[0].x - s.p[1].x, s.p[0].y - s.p[1].y};
    double l = std::hypot(d.x, d.y);
    d = {d.x / l, d.y / l};
    double r0 = s.r[0] * scale;
    double a0 = std::atan2(-s.n[0].y, -s.n[0].x);
    double mid = std::atan2(d.y, d.x);
    // Arc from the "-n" side over the snout to the "+n" side.
    double a1 = a0 + M_PI;
    // A half circle from a0 can go round either way, and the test picks the one that passes the
    // snout. With the head on top a0 is 0 and mid is -90°, so the cosine is -1 and the arc runs
    // backward from 0 to -180°, over the top. The wrong way would bend the cap into the body.
    if (std::cos(mid - (a0 + M_PI / 2)) >= 0) cairo_arc(cr, s.p[0].x, s.p[0].y, r0 * 1.02, a0, a1);
    else cairo_arc_negative(cr, s.p[0].x, s.p[0].y, r0 * 1.02, a0, a0 - M_PI);
    cairo_close_path(cr);
}

// Snaps t to the nearest of the 65 points: 0.3 becomes 19.2 and then index 19. Side 0 is the
// centre line, 1 and -1 the edges, and larger values lie outside the body. There is no range
// check, so t has to stay within 0 and 1, offsets included.
Pt at(const Spine& s, double t, double side) {
    size_t i = size_t(std::lround(t * (s.p.size() - 1)));
    return {s.p[i].x + s.n[i].x * s.r[i] * side, s.p[i].y + s.n[i].y * s.r[i] * side};
}

// Only sets the source; the caller fills. Gold, silver and rainbow are laid across the whole
// frame, while Rose and Pearl share the default, a side-to-side shade of the look's back colour
// centred on a point a third of the way down the body.
void setBodyFill(cairo_t* cr, const Look& look, double w, double h, const Spine& s) {
    switch (look.shine) {
        case Shine::Rainbow:
            setLinear(cr, 0, 0, w * 0.4, h, {{0, rgb(255, 140, 200)}, {0.25, rgb(255, 220, 120)}, {0.5, rgb(140, 240, 200)},
                                              {0.75, rgb(120, 180, 255)}, {1, rgb(200, 140, 255)}});
            break;
        case Shine::Gold:
            setLinear(cr, 0, 0, w, h * 0.3, {{0, rgb(255, 236, 140)}, {0.45, rgb(240, 180, 40)}, {0.55, rgb(255, 226, 110)}, {1, rgb(196, 120, 10)}});
            break;
        case Shine::Silver:
            setLinear(cr, 0, 0, w, h * 0.3, {{0, rgb(255, 255, 255)}, {0.4, rgb(170, 180, 196)}, {0.6, rgb(236, 240, 250)}, {1, rgb(120, 130, 150)}});
            break;
        default: {
            Pt c = s.p[s.p.size() / 3];
            setLinear(cr, c.x - w * 0.3, 0, c.x + w * 0.3, 0, {{0, darker(look.back, 0.15)}, {0.5, look.back}, {1, darker(look.back, 0.25)}});
        }
    }
}

void drawPattern(cairo_t* cr, const Look& look, const Spine& s, int picture) {
    // The seed leaves out pose and frame, so a loach keeps its spots at the same places on its
    // body in every picture. Adding or dropping a call to next() moves the marks that come after
    // it.
    Rand rnd(unsigned(picture) * 7u + 3u);
    Rgb m = look.mark;
    auto blob = [&](double t, double side, double rad, double alpha) {
        Pt c = at(s, t, side);
        // The height is random as well, from 0.75 to 1.15 of the radius, so each blob takes one
        // more number from the generator than its caller shows.
        ellipse(cr, c.x, c.y, rad, rad * (0.75 + 0.4 * rnd.next()));
        setColor(cr, withAlpha(m, alpha));
        cairo_fill(cr);
    };
    double R = s.r[s.r.size() / 3];
    switch (look.pattern) {
        case Pattern::Plain: break;
        case Pattern::Spots:
            for (int i = 0; i < 16; ++i) blob(0.18 + rnd.next() * 0.75, rnd.next() * 1.6 - 0.8, R * (0.18 + 0.12 * rnd.next()), 0.75);
            break;
        case Pattern::Dots:
            for (int i = 0; i < 40; ++i) {
                Pt c = at(s, 0.16 + rnd.next() * 0.8, rnd.next() * 1.8 - 0.9);
                ellipse(cr, c.x, c.y, R * 0.08, R * 0.08);
                setColor(cr, withAlpha(lighter(m, 0.6), 0.85));
                cairo_fill(cr);
            }
            break;
        case Pattern::Freckles:
            for (int i = 0; i < 60; ++i) blob(0.14 + rnd.next() * 0.84, rnd.next() * 1.8 - 0.9, R * 0.07, 0.8);
            break;
        case Pattern::Mottle:
            for (int i = 0; i < 22; ++i) blob(0.15 + rnd.next() * 0.8, rnd.next() * 2 - 1, R * (0.25 + 0.25 * rnd.next()), 0.35 + 0.3 * rnd.next());
            break;
        case Pattern::Bands:
        case Pattern::Saddles:
        case Pattern::Tiger: {
            int n = look.pattern == Pattern::Bands ? 6 : look.pattern == Pattern::Saddles ? 4 : 9;
            for (int i = 0; i < n; ++i) {
                // Puts each band in the middle of its share of the stretch from 0.2 to 0.95. With
                // six bands they sit at 0.2625, 0.3875 and so on to 0.8875, which leaves head and
                // tail bare.
                double t = 0.2 + (0.75 * (i + 0.5)) / n;
                double half = look.pattern == Pattern::Saddles ? 0.05 : look.pattern == Pattern::Tiger ? 0.018 : 0.028;
                // Sides of -1.3 and 1.3 overshoot the body on purpose. drawLoach has clipped to
                // the outline by then, so the bands end exactly at the edge.
                Pt a = at(s, t - half, -1.3), b = at(s, t + half, -1.3);
                // For the tiger one corner slips 0.03 farther tailward, so its stripes widen
                // toward that side instead of running parallel like the bands.
                Pt c = at(s, t + half + (look.pattern == Pattern::Tiger ? 0.03 : 0), 1.3), d = at(s, t - half, 1.3);
                cairo_move_to(cr, a.x, a.y);
                cairo_line_to(cr, b.x, b.y);
                cairo_line_to(cr, c.x, c.y);
                cairo_line_to(cr, d.x, d.y);
                cairo_close_path(cr);
                setColor(cr, withAlpha(m, 0.7));
                cairo_fill(cr);
            }
            break;
        }
        case Pattern::Stripe: {
            for (double side : {-0.45, 0.45}) {
                // Starts at index 8, behind the face, and ends two points before the tail tip,
                // where the body is too narrow for two lines this thick.
                for (size_t i = s.p.size() / 8; i < s.p.size() - 2; ++i) {
                    Pt c{s.p[i].x + s.n[i].x * s.r[i] * side, s.p[i].y + s.n[i].y * s.r[i] * side};
                    if (i == s.p.size() / 8) cairo_move_to(cr, c.x, c.y);
                    else cairo_line_to(cr, c.x, c.y);
                }
                setColor(cr, withAlpha(m, 0.75));
                cairo_set_line_width(cr, R * 0.28);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
            break;
        }
        case Pattern::Chevrons:
            for (int i = 0; i < 7; ++i) {
                double t = 0.22 + i * 0.1;
                // The middle point lies 0.04 nearer the tail than the ends, so the V points
                // tailward in every pose.
                Pt a = at(s, t, -1.2), b = at(s, t + 0.04, 0), c = at(s, t, 1.2);
                cairo_move_to(cr, a.x, a.y);
                cairo_line_to(cr, b.x, b.y);
                cairo_line_to(cr, c.x, c.y);
                setColor(cr, withAlpha(m, 0.7));
                cairo_set_line_width(cr, R * 0.22);
                cairo_stroke(cr);
            }
            break;
    }
}

// The path starts and ends at 0.7 of the half width, inside the body, so that the body painted
// over it later hides the root. The t range has to stay within 0 and 1, as for at().
void finPath(cairo_t* cr, const Spine& s, double t0, double t1, double side, double height) {
    const int n = 16;
    cairo_new_path(cr);
    Pt a = at(s, t0, side * 0.7);
    cairo_move_to(cr, a.x, a.y);
    for (int i = 0; i <= n; ++i) {
        double t = t0 + (t1 - t0) * i / n;
        size_t k = size_t(std::lround(t * (s.p.size() - 1)));
        // Half a sine wave lifts the fin from nothing at t0 and back to nothing at t1. The second
        // factor ripples the edge by up to 15 percent, so it does not look like a plain arch.
        double bump = std::sin(double(i) / n * M_PI) * (1 + 0.15 * std::sin(i * 1.7));
        double r = s.r[k] * (0.7 + 0.0) + height * bump;
        cairo_line_to(cr, s.p[k].x + s.n[k].x * r * side, s.p[k].y + s.n[k].y * r * side);
    }
    Pt b = at(s, t1, side * 0.7);
    cairo_line_to(cr, b.x, b.y);
    cairo_close_path(cr);
}

void tailFin(cairo_t* cr, const Spine& s, double size) {
    size_t N = s.p.size() - 1;
    // Takes the direction from four points back, which evens out the bend at the very end. The
    // spine therefore needs at least five points.
    Pt e = s.p[N], q = s.p[N - 4];
    double dx = e.x - q.x, dy = e.y - q.y, l = std::hypot(dx, dy);
    dx /= l;
    dy /= l;
    double nx = -dy, ny = dx;
    cairo_new_path(cr);
    // The root lies half a size up inside the body and the tip 1.1 sizes beyond the end. At the
    // size drawLoach passes, 1.25 R, that is about 1.4 R, the room makeSpine holds back; a larger
    // fin needs a larger tailRoom.
    cairo_move_to(cr, e.x - dx * size * 0.5, e.y - dy * size * 0.5);
    cairo_curve_to(cr, e.x + nx * size, e.y + ny * size, e.x + dx * size * 1.3 + nx * size * 0.6,
                   e.y + dy * size * 1.3 + ny * size * 0.6, e.x + dx * size * 1.1, e.y + dy * size * 1.1);
    cairo_curve_to(cr, e.x + dx * size * 1.3 - nx * size * 0.6, e.y + dy * size * 1.3 - ny * size * 0.6,
                   e.x - nx * size, e.y - ny * size, e.x - dx * size * 0.5, e.y - dy * size * 0.5);
    cairo_close_path(cr);
}

void eye(cairo_t* cr, double x, double y, double r, Pose pose, bool boss, double lookX, int side) {
    // Shut eyes return at once, so they get neither the white nor a pupil.
    if (pose == Pose::Held) {
        // Squeezed shut: ">" and "<".
        cairo_new_path(cr);
        double d = side < 0 ? 1 : -1;
        cairo_move_to(cr, x - d * r * 0.8, y - r * 0.7);
        cairo_line_to(cr, x + d * r * 0.6, y);
        cairo_line_to(cr, x - d * r * 0.8, y + r * 0.7);
        setColor(cr, rgb(40, 20, 20));
        cairo_set_line_width(cr, r * 0.45);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        return;
    }
    ellipse(cr, x, y, r, r * 1.1);
    setColor(cr, rgb(255, 255, 255));
    cairo_fill_preserve(cr);
    setColor(cr, rgb(60, 30, 20, 0.8));
    cairo_set_line_width(cr, r * 0.18);
    cairo_stroke(cr);
    if (pose == Pose::Gloved) {
        // Dizzy swirl.
        cairo_new_path(cr);
        for (int i = 0; i <= 40; ++i) {
            // Angle and radius grow together: 40 steps of 0.45 make 18 radians, nearly three
            // turns, ending at 0.8 of the eye's radius and so within the white.
            double a = i * 0.45, rr = r * 0.8 * i / 40.0;
            double px = x + rr * std::cos(a), py = y + rr * std::sin(a);
            if (i == 0) cairo_move_to(cr, px, py);
            else cairo_line_to(cr, px, py);
        }
        setColor(cr, rgb(40, 20, 20));
        cairo_set_line_width(cr, r * 0.2);
        cairo_stroke(cr);
        return;
    }
    // Smaller pupils in the fall leave more white showing and make the loach look startled.
    double pr = pose == Pose::Drop ? r * 0.38 : r * 0.6;
    ellipse(cr, x + lookX * r * 0.25, y + r * 0.1, pr, pr * 1.05);
    setColor(cr, boss ? rgb(200, 20, 20) : rgb(30, 20, 20));
    cairo_fill(cr);
    if (boss) {
        // A narrow dark slit, about a third as wide as the red pupil, at the same offset so that
        // it follows the gaze.
        ellipse(cr, x + lookX * r * 0.25, y + r * 0.1, pr * 0.35, pr * 0.9);
        setColor(cr, rgb(20, 0, 0));
        cairo_fill(cr);
    }
    ellipse(cr, x + lookX * r * 0.25 - pr * 0.35, y - pr * 0.3, pr * 0.35, pr * 0.35);
    setColor(cr, rgb(255, 255, 255));
    cairo_fill(cr);
}

// Everything of one loach at the frame's own size; paintLoach keeps it inside the frame.
void drawLoach(cairo_t* cr, double w, double h, int picture, Pose pose, int frame) {
    const Look& look = lookOf(picture);
    Spine s = makeSpine(w, h, pose, frame, look);
    // A working width from a third of the way down, slightly under the base half width in
    // makeSpine. Fins, strokes and streaks are sized by it and so grow with the frame.
    double R = s.r[s.r.size() / 3];
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Rgb outline = darker(look.back, 0.55);
    Rgb finC = look.fin;

    // Fins behind the body: tail, dorsal (along one side), a small anal fin on the other.
    tailFin(cr, s, R * 1.25);
    setLinear(cr, 0, 0, w, h, {{0, lighter(finC, 0.2)}, {1, darker(finC, 0.1)}});
    cairo_fill_preserve(cr);
    softStroke(cr, outline, look.boss ? 1.6 : 1.0);
    cairo_new_path(cr);
    double finH = look.boss ? R * 0.9 : R * 0.75;
    finPath(cr, s, 0.3, 0.7, 1, finH);
    setColor(cr, withAlpha(finC, 0.92));
    cairo_fill_preserve(cr);
    softStroke(cr, outline, 0.9);
    cairo_new_path(cr);
    // Fin rays.
    for (int i = 1; i < 8; ++i) {
        double t = 0.3 + 0.4 * i / 8;
        // at() counts sideways in half widths, so the fin's height in points is divided by the
        // local half width first. With a fin of 8 on a half width of 10 the ray ends at side 1 +
        // 0.8 * 0.8 = 1.64. The floor of 1 keeps the quotient small where the body is very thin.
        Pt a = at(s, t, 0.8), b = at(s, t + 0.02, 1.0 + finH / std::max(1.0, s.r[size_t(t * (s.p.size() - 1))]) * 0.8);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
    }
    setColor(cr, withAlpha(outline, 0.35));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    finPath(cr, s, 0.62, 0.8, -1, R * 0.45);
    setColor(cr, withAlpha(finC, 0.9));
    cairo_fill_preserve(cr);
    softStroke(cr, outline, 0.8);
    cairo_new_path(cr);
    // Pectoral fins just behind the head, one on each side.
    for (int side : {-1, 1}) {
        Pt base = at(s, 0.16, side * 0.8);
        size_t k = size_t(0.16 * (s.p.size() - 1));
        Pt out{s.n[k].x * side, s.n[k].y * side};
        // The tailward direction is measured over four points from index 10; together with the
        // outward normal it gives the fin its own axes, so the same curve fits both sides and all
        // poses.
        Pt back{s.p[k + 4].x - s.p[k].x, s.p[k + 4].y - s.p[k].y};
        double bl = std::hypot(back.x, back.y);
        back = {back.x / bl, back.y / bl};
        double fl = R * (look.boss ? 1.0 : 0.95);
        cairo_move_to(cr, base.x - back.x * fl * 0.2, base.y - back.y * fl * 0.2);
        cairo_curve_to(cr, base.x + out.x * fl * 0.9, base.y + out.y * fl * 0.9,
                       base.x + out.x * fl * 0.8 + back.x * fl * 0.9, base.y + out.y * fl * 0.8 + back.y * fl * 0.9,
                       base.x + back.x * fl * 0.7, base.y + back.y * fl * 0.7);
        cairo_close_path(cr);
        setColor(cr, withAlpha(lighter(finC, 0.1), 0.95));
        cairo_fill_preserve(cr);
        softStroke(cr, outline, 0.8);
        cairo_new_path(cr);
    }
    if (look.boss) {
        // Spikes along the back.
        for (int i = 0; i < 6; ++i) {
            double t = 0.2 + i * 0.1;
            // The negative side is the one opposite the dorsal fin. The base at -0.9 lies just
            // inside the body, which covers it, while the tip stands out to 1.9 half widths.
            Pt a = at(s, t - 0.025, -0.9), b = at(s, t + 0.025, -0.9), c = at(s, t, -1.9);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, c.x, c.y);
            cairo_line_to(cr, b.x, b.y);
            cairo_close_path(cr);
        }
        setColor(cr, rgb(240, 230, 210));
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(40, 20, 20), 1);
        cairo_new_path(cr);
    }

    // Body.
    bodyPath(cr, s);
    setBodyFill(cr, look, w, h, s);
    // The path is kept because the clip below needs the same outline.
    cairo_fill_preserve(cr);
    // A cairo clip can be narrowed but not widened again, so it sits between its own save and
    // restore. The patterns reach past the body and depend on it.
    cairo_save(cr);
    cairo_clip(cr);
    // Lighter belly down the middle, then the pattern, then a soft highlight.
    bodyPath(cr, s, 0.55);
    // Shiny loaches get a fainter belly, 0.35 instead of 0.55, so that their metal gradient shows
    // through.
    setColor(cr, withAlpha(look.belly, look.shine == Shine::None ? 0.55 : 0.35));
    cairo_fill(cr);
    drawPattern(cr, look, s, picture);
    if (look.shine != Shine::None) {
        for (int i = 0; i < 5; ++i) {
            double t = 0.15 + i * 0.17;
            Pt a = at(s, t, -0.6), b = at(s, t + 0.08, 0.6);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
        }
        setColor(cr, rgb(255, 255, 255, 0.55));
        cairo_set_line_width(cr, R * 0.18);
        cairo_stroke(cr);
    }
    // Shading toward one edge gives the body its roundness.
    cairo_new_path(cr);
    for (size_t i = 0; i < s.p.size(); ++i) {
        Pt c{s.p[i].x - s.n[i].x * s.r[i] * 0.5, s.p[i].y - s.n[i].y * s.r[i] * 0.5};
        if (i == 0) cairo_move_to(cr, c.x, c.y);
        else cairo_line_to(cr, c.x, c.y);
    }
    setColor(cr, rgb(255, 255, 255, 0.28));
    cairo_set_line_width(cr, R * 0.35);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The outline is stroked after the clip is lifted; inside it the outer half of the line would
    // be cut off. It also lies over the ends of the pattern.
    bodyPath(cr, s);
    softStroke(cr, outline, look.boss ? 1.8 : 1.2);
    cairo_new_path(cr);

    // Face: head point and its local axes.
    Pt head = s.p[3];
    // The forward axis spans six segments, which keeps the face steady although the spine bends.
    // The whole face is placed by fwd and nrm, so it turns with the head and needs no case for
    // each pose.
    Pt fwd{s.p[0].x - s.p[6].x, s.p[0].y - s.p[6].y};
    double fl = std::hypot(fwd.x, fwd.y);
    fwd = {fwd.x / fl, fwd.y / fl};
    Pt nrm = s.n[3];
    double hr = s.r[3];
    double eyeR = hr * (look.boss ? 0.36 : 0.4);
    // The eyes sit 0.48 hr from the middle with a radius of 0.4 hr, or 0.36 for bosses, so they
    // leave a narrow gap between them and stay within the head's width.
    Pt eL{head.x + nrm.x * hr * 0.48 + fwd.x * hr * 0.1, head.y + nrm.y * hr * 0.48 + fwd.y * hr * 0.1};
    Pt eR{head.x - nrm.x * hr * 0.48 + fwd.x * hr * 0.1, head.y - nrm.y * hr * 0.48 + fwd.y * hr * 0.1};
    // Mouth lies below the eyes (toward the tail in the upright poses, we read the face front-on).
    Pt mouth{head.x - fwd.x * hr * 0.75, head.y - fwd.y * hr * 0.75};

    // Barbels: three pairs curling out from the mouth corners.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        for (int k = 0; k < 3; ++k) {
            double len = hr * (1.0 + 0.25 * k) * (look.boss ? 0.8 : 1.0);
            Pt o{mouth.x + nrm.x * side * hr * 0.35, mouth.y + nrm.y * side * hr * 0.35};
            // Each further pair is longer and turned more toward the tail, by 0.25, 0.55 and 0.85
            // radians, so the three fan out instead of overlapping.
            double spread = 0.25 + 0.3 * k;
            Pt dir{nrm.x * side * std::cos(spread) - fwd.x * std::sin(spread),
                   nrm.y * side * std::cos(spread) - fwd.y * std::sin(spread)};
            // Changes sign with the frame and bends the barbels forward, then back, so they sway
            // in the animation.
            double wig = (frame == 1 ? 1 : -1) * 0.35;
            cairo_move_to(cr, o.x, o.y);
            cairo_curve_to(cr, o.x + dir.x * len * 0.5 + fwd.x * len * wig, o.y + dir.y * len * 0.5 + fwd.y * len * wig,
                           o.x + dir.x * len * 0.8, o.y + dir.y * len * 0.8 - len * 0.1,
                           o.x + dir.x * len - fwd.x * len * 0.2, o.y + dir.y * len - fwd.y * len * 0.2);
            setColor(cr, withAlpha(outline, 0.85));
            cairo_set_line_width(cr, (look.boss ? 2.6 : 1.1) * (1 - k * 0.2));
            cairo_stroke(cr);
        }
    }
    // Mouth.
    cairo_new_path(cr);
    double mw = hr * 0.45;
    Pt m0{mouth.x + nrm.x * mw, mouth.y + nrm.y * mw}, m1{mouth.x - nrm.x * mw, mouth.y - nrm.y * mw};
    bool dazed = pose == Pose::Gloved;
    // This case must come before the plain boss case, which would otherwise give the dizzy boss a
    // snarl.
    if (look.boss && dazed) {
        // Knocked silly by the glove: a loose wavy mouth instead of the snarl.
        cairo_move_to(cr, m0.x, m0.y);
        for (int i = 1; i <= 8; ++i) {
            // u runs from 0.75 to -1 across the mouth while the wave changes sign at each step,
            // which makes the zigzag.
            double u = 1 - 2.0 * i / 8, wave = (i % 2 ? 1 : -1) * hr * 0.12;
            cairo_line_to(cr, mouth.x + nrm.x * mw * u - fwd.x * (hr * 0.15 + wave),
                          mouth.y + nrm.y * mw * u - fwd.y * (hr * 0.15 + wave));
        }
        setColor(cr, rgb(30, 0, 10));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else if (look.boss) {
        // A snarl with teeth.
        cairo_move_to(cr, m0.x, m0.y);
        cairo_curve_to(cr, mouth.x - fwd.x * hr * 0.4, mouth.y - fwd.y * hr * 0.4, mouth.x - fwd.x * hr * 0.4,
                       mouth.y - fwd.y * hr * 0.4, m1.x, m1.y);
        cairo_close_path(cr);
        setColor(cr, rgb(60, 10, 20));
        cairo_fill_preserve(cr);
        softStroke(cr, rgb(30, 0, 10), 1);
        cairo_new_path(cr);
        for (int i = 0; i < 4; ++i) {
            // The teeth stand at -0.75, -0.25, 0.25 and 0.75 of the mouth's half width. Each is
            // 0.36 wide at its base, so a small gap remains between neighbours.
            double u = -0.75 + i * 0.5;
            Pt b{mouth.x + nrm.x * mw * u, mouth.y + nrm.y * mw * u};
            cairo_move_to(cr, b.x + nrm.x * mw * 0.18, b.y + nrm.y * mw * 0.18);
            cairo_line_to(cr, b.x - fwd.x * hr * 0.22, b.y - fwd.y * hr * 0.22);
            cairo_line_to(cr, b.x - nrm.x * mw * 0.18, b.y - nrm.y * mw * 0.18);
            cairo_close_path(cr);
        }
        setColor(cr, rgb(255, 255, 240));
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, m0.x, m0.y);
        bool open = pose == Pose::Jump || pose == Pose::Drop;
        double depth = open ? 0.5 : 0.25;
        cairo_curve_to(cr, mouth.x - fwd.x * hr * depth + nrm.x * mw * 0.4, mouth.y - fwd.y * hr * depth + nrm.y * mw * 0.4,
                       mouth.x - fwd.x * hr * depth - nrm.x * mw * 0.4, mouth.y - fwd.y * hr * depth - nrm.y * mw * 0.4,
                       m1.x, m1.y);
        // An open mouth is closed along the top and filled before the outline is stroked. The
        // resting mouth stays an open curve, since closing it would draw a straight line across
        // the smile.
        if (open) {
            cairo_close_path(cr);
            setColor(cr, rgb(150, 40, 50));
            cairo_fill_preserve(cr);
        }
        setColor(cr, withAlpha(outline, 0.9));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
        // Cheeks.
        for (int side : {-1, 1}) {
            Pt c{head.x + nrm.x * side * hr * 0.75 - fwd.x * hr * 0.35, head.y + nrm.y * side * hr * 0.75 - fwd.y * hr * 0.35};
            ellipse(cr, c.x, c.y, hr * 0.2, hr * 0.13);
            setColor(cr, rgb(255, 120, 130, 0.45));
            cairo_fill(cr);
        }
    }
    double lookX = frame == 1 ? 0.4 : -0.4;
    eye(cr, eL.x, eL.y, eyeR, pose, look.boss, lookX, 1);
    eye(cr, eR.x, eR.y, eyeR, pose, look.boss, lookX, -1);
    if (look.boss && pose != Pose::Held && pose != Pose::Gloved) {
        // Angry brows over open eyes; squeezed shut or dizzy, the eyes say it alone.
        for (int side : {-1, 1}) {
            Pt e = side > 0 ? eL : eR;
            // The outer end lies 1.3 eye radii forward and the inner end 0.7, so each brow slopes
            // down toward the middle as a frown.
            Pt a{e.x + fwd.x * eyeR * 1.3 + nrm.x * side * eyeR * 1.1, e.y + fwd.y * eyeR * 1.3 + nrm.y * side * eyeR * 1.1};
            Pt b{e.x + fwd.x * eyeR * 0.7 - nrm.x * side * eyeR * 1.0, e.y + fwd.y * eyeR * 0.7 - nrm.y * side * eyeR * 1.0};
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
        }
        setColor(cr, rgb(30, 10, 10));
        cairo_set_line_width(cr, eyeR * 0.55);
        cairo_stroke(cr);
    }
    if (look.boss) {
        // A scar across the body.
        Pt a = at(s, 0.42, -0.8), b = at(s, 0.5, 0.7);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        setColor(cr, rgb(255, 230, 220, 0.8));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }

    // Pose extras.
    if (look.shine != Shine::None) {
        sparkle(cr, w * 0.18, h * (frame == 1 ? 0.22 : 0.4), 4.5, rgb(255, 255, 230, 0.95));
        sparkle(cr, w * 0.85, h * (frame == 1 ? 0.5 : 0.3), 3.5, rgb(255, 255, 230, 0.9));
        sparkle(cr, w * 0.7, h * 0.12, 2.5, rgb(255, 255, 255, 0.9));
    }
    if (pose == Pose::Jump || pose == Pose::Drop) {
        // A generator of its own, seeded with the frame too, so the splash changes between frames
        // without disturbing the pattern.
        Rand rnd(unsigned(picture * 13 + frame));
        for (int i = 0; i < 5; ++i) {
            // The drops gather where the loach has come from: in the lowest quarter of the frame
            // for a jump, in the top quarter for a fall.
            double x = w * (0.1 + 0.8 * rnd.next()), y = pose == Pose::Jump ? h * (0.75 + 0.22 * rnd.next()) : h * (0.05 + 0.2 * rnd.next());
            double r = 1.2 + rnd.next() * 1.6;
            cairo_move_to(cr, x, y - r * 1.6);
            cairo_curve_to(cr, x + r, y - r * 0.3, x + r, y + r, x, y + r);
            cairo_curve_to(cr, x - r, y + r, x - r, y - r * 0.3, x, y - r * 1.6);
            setColor(cr, rgb(170, 220, 255, 0.85));
            cairo_fill_preserve(cr);
            setColor(cr, rgb(60, 120, 170, 0.7));
            cairo_set_line_width(cr, 0.5);
            cairo_stroke(cr);
        }
    }
    if (pose == Pose::Held) {
        // Sweat drop of the struggle.
        double x = frame == 1 ? w * 0.82 : w * 0.16, y = hr * 1.2;
        cairo_move_to(cr, x, y - 3.5);
        cairo_curve_to(cr, x + 2.2, y, x + 2.2, y + 2.2, x, y + 2.2);
        cairo_curve_to(cr, x - 2.2, y + 2.2, x - 2.2, y, x, y - 3.5);
        setColor(cr, rgb(150, 210, 255, 0.95));
        cairo_fill(cr);
    }
    if (pose == Pose::Gloved) {
        for (int i = 0; i < 3; ++i) {
            // Steps of 2.1 radians are close to a third of a turn, so three stars circle evenly;
            // the second frame turns the ring by 0.6.
            double a = (frame == 1 ? 0.0 : 0.6) + i * 2.1;
            // The ring is about three times as wide as it is high, so it seems to lie flat around
            // the head. A star reaches 3.2 from its centre, so the floor of 4 keeps it below the
            // frame's top edge.
            star(cr, head.x + std::cos(a) * hr * 1.6, std::max(4.0, head.y - hr * 0.6 + std::sin(a) * hr * 0.5), 3.2, 1.4, 5);
            setColor(cr, rgb(255, 220, 60));
            cairo_fill_preserve(cr);
            softStroke(cr, rgb(180, 110, 10), 0.6);
            cairo_new_path(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

void paintLoach(cairo_t* cr, double w, double h, int picture, Pose pose, int frame) {
    // Tails, fins, barbels and spikes would reach past the frame in some poses: the loach is drawn
    // just small enough to stay inside, about its head, so that the face keeps its place under the
    // value badge and in the hand.
    const Spine s = makeSpine(w, h, pose, frame, lookOf(picture));
    // The first spine point is the fixed point of the shrinking. In an idle frame of 44 by 96 that
    // is (22, 22.45), the same place drawLoach reaches from the same arguments.
    paintInside(cr, w, h, kInkMargin, s.p[0].x, s.p[0].y,
                [&](cairo_t* rc) { drawLoach(rc, w, h, picture, pose, frame); });
}

// The scale fits 38 of the loach's 44 points to the box's width, so 3 are cut off on each side,
// and the shift hides the top 9. A box 76 wide gives a scale of 2. The box's height does not
// affect the scale; it just decides how far down the body shows.
void paintLoachPortrait(cairo_t* cr, double x, double y, double w, double h, int picture) {
    // The idle loach scaled to the box's width, its clear top margin lifted out of view.
    double s = w / 38.0;
    cairo_save(cr);
    // The clip is set before moving and scaling, so the box is taken in the caller's coordinates.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x + w / 2 - 22 * s, y - 9 * s);
    cairo_scale(cr, s, s);
    paintLoach(cr, 44, 96, picture, Pose::Idle, 1);
    cairo_restore(cr);
}

namespace {

// Frame sizes in points: normal loaches, then bosses (which stand 80 points higher and are far bigger).
void addPicture(Catalog& c, const std::string& sheet, const std::string& shoutaoSheet, int p, bool boss) {
    struct F {
        const char* fmt;
        Pose pose;
        double w, h, bw, bh;
        bool gloveSheet;
    };
    const F formats[] = {{"daiji_%d_%d.png", Pose::Idle, 44, 96, 110, 160, false},
                         {"daiji2_%d_%d.png", Pose::Jump, 56, 100, 130, 170, false},
                         {"tiaoxia_%d_%d.png", Pose::Drop, 56, 100, 130, 170, false},
                         {"zhua_%d_%d.png", Pose::Held, 48, 100, 120, 170, false},
                         {"shoutao_%d_%d.png", Pose::Gloved, 48, 100, 120, 170, true}};
    for (const F& f : formats) {
        for (int frame = 1; frame <= 2; ++frame) {
            char name[64];
            std::snprintf(name, sizeof name, f.fmt, p, frame);
            double w = boss ? f.bw : f.w, h = boss ? f.bh : f.h;
            // Copied to a local so that the lambda can hold it by value and needs neither the
            // table nor the loop variable later on.
            Pose pose = f.pose;
            c.add(f.gloveSheet ? shoutaoSheet : sheet, name, w, h,
                  [p, pose, frame](cairo_t* cr, double w, double h) { paintLoach(cr, w, h, p, pose, frame); });
        }
    }
}

}  // namespace

void addLoachFrames(Catalog& c) {
    const char* sheets[] = {"NiqiuMove_Resource",  "NiqiuMove_Resource2", "NiqiuMove_Resource3",
                            "NiqiuMove_Resource4", "NiqiuMove_Resource5", "NiqiuMove_Resource6"};
    // Five loaches to a sheet: pictures 1 to 5 use index 0 and 26 to 30 index 5. Picture 31 would
    // read past the six names, so the rare ones have a loop and a sheet of their own.
    for (int p = 1; p <= 30; ++p) addPicture(c, sheets[(p - 1) / 5], "NiqiuMove_ResourceShoutao", p, false);
    for (int p = 31; p <= 35; ++p) addPicture(c, "NiqiuMove_ResourceXiyou", "NiqiuMove_ResourceShoutao", p, false);
    addPicture(c, "Boss_Resource", "NiqiuMove_ResourceShoutao", 50, true);
    addPicture(c, "Boss_Resource", "NiqiuMove_ResourceShoutao", 51, true);
    addPicture(c, "Boss1_Resource", "NiqiuMove_ResourceShoutao", 52, true);
}

}  // namespace artgen
