// Drawing helpers over cairo and pango: colours, gradients, soft outlines, text, panels and buttons.
#include "art/Paint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace artgen {

Rgb mix(Rgb x, Rgb y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// The white, like the black in darker, takes the alpha of c, so mixing changes the shade but
// leaves the opacity as it was.
Rgb lighter(Rgb c, double t) { return mix(c, Rgb{1, 1, 1, c.a}, t); }
Rgb darker(Rgb c, double t) { return mix(c, Rgb{0, 0, 0, c.a}, t); }
Rgb withAlpha(Rgb c, double a) { return {c.r, c.g, c.b, a}; }

void setColor(cairo_t* cr, Rgb c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

static void applyStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) cairo_pattern_add_color_stop_rgba(p, s.at, s.c.r, s.c.g, s.c.b, s.c.a);
}

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    applyStops(p, stops);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern once it is the source, so this drops only
    // the local one.
    cairo_pattern_destroy(p);
}

// The inner circle has radius 0 at (fx, fy), so stop 0 sits on that point and stop 1 on the circle
// of radius r around (cx, cy). Moving the focus off the centre shifts the highlight.
void setRadial(cairo_t* cr, double fx, double fy, double cx, double cy, double r, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, 0, cx, cy, r);
    applyStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side so that opposite corners cannot overlap: a 100
    // by 20 box asked for 30 gets 10, which makes a pill.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // A new sub-path stops cairo from drawing a line from the current point to the first arc.
    // Shapes already on the path stay there.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would give a matrix that cannot be inverted and put the context into an error
    // state, after which it draws nothing more.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path is not part of the saved state, so the ellipse survives the restore, while a later
    // stroke is free of the uneven scale and keeps an even width.
    cairo_restore(cr);
}

// Vertices alternate between outer and inner radius, 180 / points degrees apart: 5 points give 10
// vertices at 36 degree steps. The first is an outer tip at turnDeg, and as y grows downwards, -90
// points it up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = (turnDeg + i * 180.0 / points) * M_PI / 180;
        double r = (i % 2 == 0) ? outer : inner;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Strokes the current path twice, a faint wide line under the main one; width 2 gives a 3.8 halo
// showing 0.9 on each side. The path is kept, so callers must clear it before building another
// shape.
void softStroke(cairo_t* cr, Rgb c, double width) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, withAlpha(c, c.a * 0.25));
    cairo_set_line_width(cr, width * 1.9);
    cairo_stroke_preserve(cr);
    setColor(cr, withAlpha(c, c.a * 0.9));
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
}

void softShadow(cairo_t* cr, double dx, double dy, double spread, double alpha) {
    cairo_save(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_translate(cr, dx, dy);
    // The path was copied in user coordinates, so adding it back after the translate moves it by
    // (dx, dy).
    cairo_append_path(cr, path);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const int passes = 4;
    // Each stroke is centred on the edge, hence the doubled width. With spread 4 the widths are 8,
    // 6, 4 and 2, reaching 4, 3, 2 and 1 outwards, and the overlaps build up darkness towards the
    // shape.
    for (int i = passes; i >= 1; --i) {
        cairo_set_source_rgba(cr, 0, 0, 0, alpha / passes);
        cairo_set_line_width(cr, spread * i / passes * 2);
        cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
    // The fill used up the shifted path. With the old matrix back, the copy lands where the caller
    // had it, ready for the shape itself to be painted over the shadow.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// Runs draw once into a recording, measures the ink it left, then replays it on cr, shrunk about
// (ax, ay) if it crosses the margin. It never enlarges.
void paintInside(cairo_t* cr, double w, double h, double margin, double ax, double ay,
                 const std::function<void(cairo_t*)>& draw) {
    // Null extents make the recording unbounded, so ink outside the picture is measured too
    // instead of being cut off.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rc = cairo_create(rec);
    draw(rc);
    cairo_destroy(rc);
    double x0, y0, iw, ih;
    cairo_recording_surface_ink_extents(rec, &x0, &y0, &iw, &ih);
    // The scale that brings each side of the ink back inside, measured from the anchor.
    double s = 1;
    // The tightest side wins. With w 100, margin 5, ax 50 and ink starting at x = -10, the reach
    // is 60 and the room 45, so s becomes 0.75.
    auto limit = [&](double reach, double room) {
        if (reach > room && reach > 1e-9) s = std::min(s, std::max(0.0, room) / reach);
    };
    if (iw > 0 && ih > 0) {
        limit(ax - x0, ax - margin);
        limit(x0 + iw - ax, w - margin - ax);
        limit(ay - y0, ay - margin);
        limit(y0 + ih - ay, h - margin - ay);
    }
    cairo_save(cr);
    // These three steps scale about the anchor, which stays in place: at s = 0.75 and ax = 50, x =
    // -10 lands on 5.
    cairo_translate(cr, ax, ay);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -ax, -ay);
    cairo_set_source_surface(cr, rec, 0, 0);
    // Filling the ink's box rather than painting keeps the result's own extents bounded, so that a
    // drawing kept inside can itself be kept inside a larger one.
    cairo_rectangle(cr, x0 - 1, y0 - 1, iw + 2, ih + 2);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(rec);
}

const char* fontFamily(const std::string& family) {
    if (family == "round") return "Comfortaa";
    return "WenQuanYi Micro Hei";
}

// The caller owns the returned layout and must release it with g_object_unref.
static PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, fontFamily(style.family));
    pango_font_description_set_weight(fd, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Sizes are in user units (points of the picture); the surface scale turns them into pixels.
    pango_font_description_set_absolute_size(fd, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    return layout;
}

// Reports the logical box, which counts spaces and line height rather than just inked pixels, and
// leaves out any outline. Either output pointer may be null.
void measureText(cairo_t* cr, const std::string& utf8, const TextStyle& style, double* w, double* h) {
    PangoLayout* layout = makeLayout(cr, utf8, style);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    if (w) *w = logical.width / double(PANGO_SCALE);
    if (h) *h = logical.height / double(PANGO_SCALE);
    g_object_unref(layout);
}

double drawText(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style) {
    cairo_save(cr);
    PangoLayout* layout = makeLayout(cr, utf8, style);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double lw = logical.width / double(PANGO_SCALE);
    // Centre on the ink box vertically so that glyphs sit visually in the middle.
    double iy = ink.y / double(PANGO_SCALE), ih = ink.height / double(PANGO_SCALE);
    // Ink offsets count from the top of the layout: with iy 4, ih 10 and cy 50, y is 41 and the
    // ink spans 45 to 55. Horizontally the logical width is centred instead.
    double x = cx - lw / 2, y = cy - (iy + ih / 2);
    if (style.shadow.a > 0) {
        cairo_move_to(cr, x, y + style.shadowDy);
        pango_cairo_layout_path(cr, layout);
        setColor(cr, style.shadow);
        if (style.outlineWidth > 0) {
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (style.outlineWidth > 0) {
        setColor(cr, style.outline);
        // A stroke straddles the glyph edge and the fill painted afterwards covers its inner half,
        // so the width is doubled to leave outlineWidth visible outside.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, style.fill);
    cairo_fill(cr);
    g_object_unref(layout);
    cairo_restore(cr);
    return lw;
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    cairo_save(cr);
    roundRect(cr, x + w * 0.06, y + h * 0.06, w * 0.88, h * 0.42, r * 0.8);
    // The fade ends at half the height, just below the shape's lower edge at 0.48, so the
    // highlight dies out without a visible seam.
    setLinear(cr, 0, y, 0, y + h * 0.5, {{0, rgb(255, 255, 255, alpha)}, {1, rgb(255, 255, 255, 0)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void woodPanel(cairo_t* cr, double x, double y, double w, double h, double r, double frame) {
    cairo_save(cr);
    roundRect(cr, x + 1, y + 1, w - 2, h - 2, r);
    setLinear(cr, 0, y, 0, y + h, {{0, pal::woodLight}, {0.5, pal::wood}, {1, pal::woodDark}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::outline, 1.5);
    // softStroke keeps its path, which would otherwise be joined to the clip shape built next.
    cairo_new_path(cr);
    // Wood grain on the frame, kept within the panel's rounded corners.
    cairo_save(cr);
    roundRect(cr, x + 1, y + 1, w - 2, h - 2, r);
    cairo_clip(cr);
    cairo_set_line_width(cr, 0.6);
    for (int i = 0; i < 7; ++i) {
        // Spreads seven lines from 0.3 of the frame below the top to the same distance above the
        // bottom: h 100 and frame 10 give 3 to 97. The cream panel drawn later hides their middles
        // where they cross it.
        double gy = y + frame * 0.3 + i * (h - frame * 0.6) / 6.0;
        cairo_move_to(cr, x + 3, gy);
        cairo_curve_to(cr, x + w * 0.3, gy - 1.5, x + w * 0.7, gy + 1.5, x + w - 3, gy);
    }
    setColor(cr, rgb(90, 50, 20, 0.18));
    cairo_stroke(cr);
    cairo_restore(cr);
    double ir = std::max(2.0, r - frame * 0.6);
    roundRect(cr, x + frame, y + frame, w - 2 * frame, h - 2 * frame, ir);
    setLinear(cr, 0, y + frame, 0, y + h - frame, {{0, pal::cream}, {1, pal::creamDeep}});
    cairo_fill_preserve(cr);
    setColor(cr, rgb(120, 70, 36, 0.55));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void pillButton(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top, Rgb bottom,
                ButtonState state) {
    cairo_save(cr);
    if (state == ButtonState::Off) {
        auto grey = [](Rgb c) {
            // Weighted brightness gives the grey, and 15 percent of the original colour is kept so
            // that disabled buttons still differ in tint.
            double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            return mix(Rgb{l, l, l, c.a}, c, 0.15);
        };
        top = grey(top);
        bottom = grey(bottom);
    }
    double press = state == ButtonState::Pressed ? 1.5 : 0;
    if (state == ButtonState::Pressed) {
        top = darker(top, 0.12);
        bottom = darker(bottom, 0.12);
    }
    // The visible side is 8 percent of the height but at least 1.5, which matches the press
    // offset, so a pressed face never slides below its base. At h 40 the side is 3.2, and 1.7 when
    // pressed.
    double depth = std::max(1.5, h * 0.08);
    // Base (the button's side) then face.
    roundRect(cr, x + 1, y + 1 + depth, w - 2, h - 2 - depth, r);
    setColor(cr, darker(bottom, 0.35));
    cairo_fill(cr);
    double fy = y + 1 + press, fh = h - 2 - depth;
    roundRect(cr, x + 1, fy, w - 2, fh, r);
    setLinear(cr, 0, fy, 0, fy + fh, {{0, top}, {1, bottom}});
    cairo_fill_preserve(cr);
    softStroke(cr, darker(bottom, 0.5), 1.2);
    // gloss adds its shape to the current path and fills it, so the face left by softStroke must
    // be cleared first.
    cairo_new_path(cr);
    if (state != ButtonState::Off) gloss(cr, x + 1, fy, w - 2, fh, r, state == ButtonState::Pressed ? 0.25 : 0.5);
    cairo_restore(cr);
}

// Both control points of each curve coincide near the centre, pulling the sides inwards between
// four tips. For size 10 a side passes about 2.15 from the centre on each axis. Any path already
// on the context is discarded.
void sparkle(cairo_t* cr, double cx, double cy, double size, Rgb c) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - size);
    cairo_curve_to(cr, cx + size * 0.12, cy - size * 0.12, cx + size * 0.12, cy - size * 0.12, cx + size, cy);
    cairo_curve_to(cr, cx + size * 0.12, cy + size * 0.12, cx + size * 0.12, cy + size * 0.12, cx, cy + size);
    cairo_curve_to(cr, cx - size * 0.12, cy + size * 0.12, cx - size * 0.12, cy + size * 0.12, cx - size, cy);
    cairo_curve_to(cr, cx - size * 0.12, cy - size * 0.12, cx - size * 0.12, cy - size * 0.12, cx, cy - size);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artgen
