// Drawing helpers over cairo and pango shared by every picture: colours, gradients, soft outlines, text.
#pragma once

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace artgen {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0-255 components.
constexpr Rgb rgb(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
Rgb mix(Rgb x, Rgb y, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black
Rgb withAlpha(Rgb c, double a);

// The game's palette.
namespace pal {
inline constexpr Rgb darkRed = rgb(97, 27, 45);
inline constexpr Rgb cream = rgb(255, 246, 222);
inline constexpr Rgb creamDeep = rgb(244, 222, 178);
inline constexpr Rgb wood = rgb(186, 120, 66);
inline constexpr Rgb woodDark = rgb(120, 70, 36);
inline constexpr Rgb woodLight = rgb(222, 164, 102);
inline constexpr Rgb outline = rgb(92, 50, 30);
inline constexpr Rgb gold = rgb(255, 200, 60);
inline constexpr Rgb goldDeep = rgb(214, 140, 20);
inline constexpr Rgb white = rgb(255, 255, 255);
}  // namespace pal

// Clear points kept between a drawing's ink and its frame's edge, so that no edge cuts it flat.
inline constexpr double kInkMargin = 1.0;

struct Stop {
    double at;
    Rgb c;
};

void setColor(cairo_t* cr, Rgb c);
// Sets a linear gradient from (x0, y0) to (x1, y1) as the source.
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
// Sets a radial gradient (inner circle at (cx, cy) radius 0 to outer radius r, focus offset fx, fy).
void setRadial(cairo_t* cr, double fx, double fy, double cx, double cy, double r, std::initializer_list<Stop> stops);

// Path helpers (they start a new sub-path and leave the path for the caller).
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg = -90);

// Strokes the current path (preserving it) with a soft outline: a wide faint pass, then the line.
void softStroke(cairo_t* cr, Rgb c, double width);
// A blurred-looking drop shadow of the current path (preserved), offset by (dx, dy).
void softShadow(cairo_t* cr, double dx, double dy, double spread, double alpha);

// Runs draw, scaled about (ax, ay) no more than needed for its ink to keep `margin` points from every
// edge of the w x h picture; the anchor stays put, so a face or a base keeps its place. A drawing
// already inside is drawn as it is.
void paintInside(cairo_t* cr, double w, double h, double margin, double ax, double ay,
                 const std::function<void(cairo_t*)>& draw);

// Text drawn with pango. family "cjk" is the Chinese font, "round" the rounded Latin one.
struct TextStyle {
    std::string family = "cjk";
    double size = 16;  // points
    bool bold = true;
    Rgb fill = pal::darkRed;
    Rgb outline = pal::cream;
    double outlineWidth = 0;  // 0 = none
    Rgb shadow = rgb(0, 0, 0, 0);
    double shadowDy = 0;
};
// Draws text centred on (cx, cy); returns its width in points.
double drawText(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style);
// Width and height of the text in points.
void measureText(cairo_t* cr, const std::string& utf8, const TextStyle& style, double* w, double* h);
// The font family name a style family resolves to.
const char* fontFamily(const std::string& family);

// Ready-made interface pieces in the game's warm cream and wood look.
// A wood-framed cream panel filling (x, y, w, h).
void woodPanel(cairo_t* cr, double x, double y, double w, double h, double r, double frame);
// A rounded button; pressed shifts it down and darkens it, off greys it.
enum class ButtonState { Normal, Pressed, Off };
void pillButton(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top, Rgb bottom,
                ButtonState state);
// A gloss highlight across the upper part of a rounded rectangle.
void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha);
// A four-point sparkle.
void sparkle(cairo_t* cr, double cx, double cy, double size, Rgb c);

}  // namespace artgen
