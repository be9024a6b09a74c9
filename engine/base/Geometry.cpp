// Geometry helpers that need the maths library.
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Implements the vector, rectangle, transform and colour operations that need square roots,
// trigonometry, rounding or min and max. The functions return new values and leave their operands
// unchanged. The transform builders each make an elementary transform and combine it with the
// current one through concat.
float Vec2::length() const { return std::sqrt(lengthSquared()); }

Vec2 Vec2::normalized() const {
    float len = length();
    // A zero vector comes back as zero, avoiding a division by zero.
    return len == 0 ? Vec2{} : Vec2{x / len, y / len};
}

bool Vec2::fuzzyEquals(const Vec2& o, float tolerance) const {
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
}

Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

// Returns the upright box around the four moved corners, so a rotated rectangle grows: a unit
// square turned 45 degrees gives a box about 1.41 on each side.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2{r.getMinX(), r.getMinY()}), apply(Vec2{r.getMaxX(), r.getMinY()}),
                 apply(Vec2{r.getMinX(), r.getMaxY()}), apply(Vec2{r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the caller gets the identity and no
    // other sign of it.
    if (det == 0) return IDENTITY;
    float k = 1 / det;
    // For scale 2 with tx 10, det is 4 and k is 0.25, giving scale 0.5 and tx -5: 3 maps to 16,
    // and 16 maps back to 3.
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

AffineTransform AffineTransform::translated(float x, float y) const {
    // The new step is the left operand here and in scaled and rotated; swapping the operands would
    // generally give a different transform.
    return AffineTransform{1, 0, 0, 1, x, y}.concat(*this);
}

AffineTransform AffineTransform::scaled(float sx, float sy) const {
    return AffineTransform{sx, 0, 0, sy, 0, 0}.concat(*this);
}

AffineTransform AffineTransform::rotated(float degrees) const {
    // Clockwise in a y-up system is a negative mathematical angle.
    float rad = -degrees * 3.14159265358979f / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    // For 90 degrees cs is about 0 and sn is -1, so the point (1, 0) goes to (0, -1), a clockwise
    // turn with y up.
    return AffineTransform{cs, sn, -sn, cs, 0, 0}.concat(*this);
}

Color4B::Color4B(const Color4F& c)
    : r(static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.f, 1.f) * 255))),
      g(static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.f, 1.f) * 255))),
      b(static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.f, 1.f) * 255))),
      a(static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.f, 1.f) * 255))) {}

}  // namespace eng
