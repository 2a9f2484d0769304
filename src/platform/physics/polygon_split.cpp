/*
 * Turns a polygon outline into convex, counter-clockwise pieces that fit Box2D's vertex limit. The
 * outline is first stripped of repeated and straight-through points and turned counter-clockwise,
 * which the later tests rely on. A convex outline is then kept whole or cut into a fan, and a
 * concave one is clipped ear by ear. Each piece has to pass Solid before it is returned, so an
 * outline with too little area gives an empty result.
 */
#include "platform/physics/polygon_split.h"

#include <algorithm>
#include <cmath>
#include <box2d/b2_settings.h>

namespace sf {

namespace {

constexpr float kMinArea = 1e-5f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// Shoelace formula, positive for counter-clockwise order: the unit square from (0, 0) sums to 2
// and gives 1.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return 0.5f * a;
}

// A piece Box2D's polygon set-up takes without tripping on degenerate input.
bool Solid(const std::vector<Vec2>& piece) {
    if (piece.size() < 3 || piece.size() > b2_maxPolygonVertices) return false;
    for (size_t i = 0; i < piece.size(); ++i)
        for (size_t j = i + 1; j < piece.size(); ++j)
            if ((piece[i] - piece[j]).SqrLength() < 4 * kMinPolygonExtent * kMinPolygonExtent) return false;
    return SignedArea(piece) > kMinArea;
}

// Expects a counter-clockwise triangle. Points on an edge count as inside, so an ear that touches
// another vertex is refused.
bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

}  // namespace

namespace detail {

std::vector<std::vector<Vec2>> ConvexPieces(std::vector<Vec2> p) {
    std::vector<std::vector<Vec2>> out;
    // Drop repeated points (Box2D would weld them) and straight-through points.
    auto weld = [&] {
        bool changed = true;
        while (changed && p.size() >= 3) {
            changed = false;
            for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
                Vec2 prev = p[(i + p.size() - 1) % p.size()], next = p[(i + 1) % p.size()];
                bool repeated = (p[i] - next).SqrLength() < 4 * kMinPolygonExtent * kMinPolygonExtent;
                // The dot product keeps a spike that doubles back on itself from counting as
                // straight.
                bool straight = std::fabs(Cross(p[i] - prev, next - p[i])) < 1e-9f && Vec2::Dot(p[i] - prev, next - p[i]) > 0;
                if (repeated || straight) {
                    p.erase(p.begin() + static_cast<long>(i));
                    changed = true;
                    // Removing a point changes its neighbours' corners, so the scan starts again.
                    break;
                }
            }
        }
    };
    weld();
    if (p.size() < 3) return out;
    float area = SignedArea(p);
    if (std::fabs(area) <= kMinArea) return out;
    if (area < 0) std::reverse(p.begin(), p.end());

    bool convex = true;
    for (size_t i = 0; i < p.size() && convex; ++i)
        if (Cross(p[(i + 1) % p.size()] - p[i], p[(i + 2) % p.size()] - p[(i + 1) % p.size()]) < 0) convex = false;

    if (convex) {
        if (p.size() <= b2_maxPolygonVertices) {
            if (Solid(p)) out.push_back(p);
            return out;
        }
        // A fan from the first point, each piece as large as Box2D allows.
        for (size_t i = 1; i + 1 < p.size();) {
            // With 10 points and a limit of 8, the first piece is point 0 with 1 to 7, the second
            // point 0 with 7 to 9. They share the edge from 0 to 7.
            size_t end = std::min(i + b2_maxPolygonVertices - 2, p.size() - 1);
            std::vector<Vec2> piece{p[0]};
            piece.insert(piece.end(), p.begin() + static_cast<long>(i), p.begin() + static_cast<long>(end) + 1);
            if (Solid(piece)) out.push_back(std::move(piece));
            i = end;
        }
        return out;
    }

    // Ear clipping: cut off a convex corner with no other point inside, repeat.
    std::vector<Vec2> rest = p;
    while (rest.size() > 3) {
        bool cut = false;
        for (size_t i = 0; i < rest.size(); ++i) {
            size_t n = rest.size();
            Vec2 a = rest[(i + n - 1) % n], b = rest[i], c = rest[(i + 1) % n];
            // Reflex and flat corners are not ears.
            if (Cross(b - a, c - b) <= 0) continue;
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                if (PointInTriangle(rest[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            std::vector<Vec2> tri{a, b, c};
            if (Solid(tri)) out.push_back(std::move(tri));
            // The corner goes even if its triangle was too thin to keep; otherwise the same ear
            // would be found forever.
            rest.erase(rest.begin() + static_cast<long>(i));
            cut = true;
            break;
        }
        if (!cut) break;  // not a simple polygon; keep what was found
    }
    // If clipping stopped early, more than three points remain and that remainder is left out.
    if (rest.size() == 3 && Solid(rest)) out.push_back(rest);
    return out;
}

}  // namespace detail

}  // namespace sf
