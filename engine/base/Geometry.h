// Points, sizes, rectangles, 2D affine transforms and colours; units are points unless said.
#pragma once
#include <cstdint>

namespace eng {

// Plain value types carry the engine's geometry and colour arithmetic, mostly as constexpr inline
// code. A Rect is an origin Vec2 plus a Size, and its edges, hit tests and overlap tests are
// worked out from those two on each call, so changing a field needs no refresh. An AffineTransform
// maps points, vectors and rectangles, and transforms are chained with concat in the order they
// apply. Colours are stored as bytes or as floats with explicit conversions between the two. The
// == operators compare exactly, floats included.
struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor must not be zero; nothing here checks it.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison: values that went through different arithmetic can differ in the last bit,
    // which is what fuzzyEquals is for. A NaN coordinate makes a vector unequal even to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product; its sign tells the side. With y up it is positive when o
    // lies counter-clockwise of this vector: (1, 0) and (0, 1) give 1, swapped they give -1.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Needs no square root, so a distance test can compare it with the squared radius.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float length() const;
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Unit vector in the same direction; zero stays zero.
    Vec2 normalized() const;
    // True when both coordinates differ by at most the tolerance.
    bool fuzzyEquals(const Vec2& o, float tolerance) const;

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};
constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }
// Vec2 is still incomplete inside its own body, so its constants can only be declared there and
// get their values here. Being inline, they stay one object however many files include the header.
inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};

using Point = Vec2;

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0, 0};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    // Assumes a width of zero or more; a negative one would put the maximum left of the minimum.
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Points on the edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        // With both ends included, {0, 0, 10, 10} holds (10, 10), two rectangles sharing an edge
        // both hold its points, and a rectangle of zero size still holds its origin.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True when the rectangles overlap or touch.
    constexpr bool intersectsRect(const Rect& r) const {
        // Two rectangles are apart when one ends before the other starts on either axis. For {0,
        // 0, 10, 10} and {10, 0, 5, 5} the x test is 10 < 10, which is false, so touching edges
        // count.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity. The field order matters, because concat and IDENTITY fill
    // the struct by position: a, b, c, d, tx, ty.
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the linear part only (for sizes and directions).
    constexpr Vec2 applyVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // This transform followed by `then`: concat(then).apply(p) == then.apply(apply(p)).
    constexpr AffineTransform concat(const AffineTransform& then) const {
        // The translation goes through the linear part of `then` before that one's own translation
        // is added, so order matters. Moving by (10, 0) and then scaling by 2 gives tx = 10 * 2 +
        // 0 = 20; scaling first and then moving gives tx = 0 * 1 + 10 = 10.
        return {a * then.a + b * then.c,       a * then.b + b * then.d,
                c * then.a + d * then.c,       c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx, tx * then.b + ty * then.d + then.ty};
    }
    // The inverse; a singular transform inverts to the identity.
    AffineTransform invert() const;
    AffineTransform translated(float x, float y) const;
    AffineTransform scaled(float sx, float sy) const;
    // Rotated clockwise by degrees.
    AffineTransform rotated(float degrees) const;
    // Exact as well: a transform combined with its inverse may miss IDENTITY by rounding.
    constexpr bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }

    static const AffineTransform IDENTITY;
};
inline constexpr AffineTransform AffineTransform::IDENTITY{1, 0, 0, 1, 0, 0};

struct Color4B;
// Color4B has a constructor that takes a Color4F, which is defined only after it, so the name must
// be known first.
struct Color4F;

struct Color3B {
    // A default colour is white, not black.
    uint8_t r = 255, g = 255, b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    // Explicit, so a float colour does not turn into bytes by a silent conversion.
    explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, BLACK;
};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};

// Components 0..1.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // The float divisor matters: 51 / 255.f is 0.2, while integer division would give 0. A byte of
    // 255 becomes exactly 1.
    constexpr explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace eng
