/*
 * Provides plain float types with no shared state, so a result depends on its arguments alone.
 * Affine2 ties them together: TRS builds a matrix from a position, rotation and scale, operator*
 * chains a child onto its parent, Apply maps points and Inverse maps them back. Angles are given
 * in degrees and become radians just before the trigonometry. Equality is exact on each float, so
 * values computed by different routes may compare unequal.
 */
#pragma once
// Small value types shared by every engine module: vectors, colours, rectangles
// and the 2D affine matrix used by scene nodes.
#include <cmath>
#include <algorithm>

namespace sf {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root where lengths are only compared with each other.
    constexpr float SqrLength() const { return x * x + y * y; }
    // The unit vector; a zero vector stays zero rather than becoming NaN.
    Vec2 Normalized() const { float l = Length(); return l > 1e-12f ? Vec2{x / l, y / l} : Vec2{}; }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and lands at z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // The unit vector; a zero vector stays zero rather than becoming NaN.
    Vec3 Normalized() const { float l = Length(); return l > 1e-12f ? Vec3{x / l, y / l, z / l} : Vec3{}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle: position is the lower-left corner (y up).
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const Rect&) const = default;
    // All four edges count as inside, so a point on the edge shared by two rectangles is in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// World bounds of something drawn or collided: centre and full size.
struct Bounds {
    Vec2 center, size;
    constexpr Vec2 Min() const { return center - size * 0.5f; }
    constexpr Vec2 Max() const { return center + size * 0.5f; }
};

// 2D affine transform [a c tx; b d ty].
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Scales first, then rotates counter-clockwise (y up), then translates.
    static Affine2 TRS(Vec2 t, float rotDeg, Vec2 s) {
        float r = rotDeg * kDeg2Rad;
        return TRS(t, std::cos(r), std::sin(r), s);
    }
    // The same from the cos and sin of the rotation, for callers that keep them.
    static constexpr Affine2 TRS(Vec2 t, float cs, float sn, Vec2 s) {
        // For 90 degrees, scale (2, 1) and translation (5, 0) this gives a = 0, b = 2, c = -1, d =
        // 0, so the point (1, 0) maps to (5, 2).
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves the translation out, for directions and offsets rather than points.
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The right-hand matrix applies first: (parent * child).Apply(p) equals
    // parent.Apply(child.Apply(p)), up to rounding.
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const {
        float det = a * d - b * c;
        // A zero scale on either axis makes the determinant zero; returning here avoids dividing
        // by it. The test uses fabs because mirrored transforms have a negative determinant and
        // can be inverted.
        if (std::fabs(det) < 1e-20f) return {0, 0, 0, 0, -tx, -ty};
        float id = 1.0f / det;
        Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
        // Needs the inverted linear part already in r. With scale 2 and translation (6, 4), r.a
        // and r.d are 0.5 and the translation becomes (-3, -2), so (8, 4) maps back to (1, 0).
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

// If lo is greater than hi, lo wins.
inline float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
// t is not limited to 0..1: Lerp(10, 20, 1.5) gives 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Normalises an angle in degrees to (-180, 180].
inline float WrapDegrees(float deg) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // 270 becomes -90, and -180 becomes 180.
    deg = std::fmod(deg, 360.0f);
    if (deg <= -180.0f) deg += 360.0f;
    if (deg > 180.0f) deg -= 360.0f;
    return deg;
}

}  // namespace sf
