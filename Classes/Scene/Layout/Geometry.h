// Plain geometry for the layout tables: points of the virtual screen, origin bottom-left. No engine
// types, so that the package generator, which does not link the engine, reads the same tables.
#pragma once

namespace Layout {

struct Point {
    double x = 0, y = 0;
};

struct Size {
    double w = 0, h = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;  // lower-left corner and size
};

// The design screen every table is written for.
inline constexpr Size kScreen = {320, 480};
// The package's pictures are painted at this many pixels per point; sizes are always in points.
inline constexpr double kPixelsPerPoint = 2;

// The box a node covers: placed at `at` by its anchor (fractions of its size), drawn scaled.
constexpr Rect bounds(Point at, Size size, Point anchor = {}, double scale = 1) {
    const double w = size.w * scale, h = size.h * scale;
    return {at.x - anchor.x * w, at.y - anchor.y * h, w, h};
}

// Lower-left corner that centres `inner` in `outer`, relative to outer's lower-left corner.
constexpr Point centredIn(Size outer, Size inner) { return {(outer.w - inner.w) / 2, (outer.h - inner.h) / 2}; }

}  // namespace Layout
