// A polygon outline cut into convex pieces Box2D takes: every piece valid, the whole
// area covered.
#include <gtest/gtest.h>
#include <box2d/box2d.h>
#include <cmath>
#include <vector>
#include "platform/core/math.h"
#include "platform/physics/polygon_split.h"

using namespace sf;

namespace {

// Hands outlines to detail::ConvexPieces and judges the pieces by geometry, not by an expected
// list, so a different but valid cut still passes. Corner counts, turn direction and signed area
// are checked piece by piece, and the summed area is compared with the outline's, which exposes
// gaps and overlaps.
TEST(ConvexPiecesTest, CoverTheOutlineWithValidPieces) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        float area;
        // A lower bound: twenty corners make 18 triangles and an eight-corner piece holds 6 of
        // them, hence 3.
        size_t minPieces;
    };
    std::vector<Vec2> circle;
    for (int i = 0; i < 20; ++i) {
        const float angle = static_cast<float>(i) * kPi / 10;
        circle.push_back({std::cos(angle), std::sin(angle)});
    }
    float circleArea = 0.5f * 20 * std::sin(kPi / 10);
    const Case cases[] = {
        {"triangle_clockwise", {{0, 0}, {0, 1}, {1, 0}}, 0.5f, 1},
        {"square_with_repeats_and_a_straight_point", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
        {"twenty_sided", circle, circleArea, 3},
        {"l_shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3, 2},
        {"line", {{0, 0}, {1, 0}, {2, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = detail::ConvexPieces(c.outline);
        EXPECT_GE(pieces.size(), c.minPieces);
        float total = 0;
        for (auto& p : pieces) {
            ASSERT_GE(p.size(), 3u);
            ASSERT_LE(p.size(), size_t(b2_maxPolygonVertices));
            float a = 0;
            for (size_t i = 0; i < p.size(); ++i) {
                Vec2 u = p[i], v = p[(i + 1) % p.size()], w = p[(i + 2) % p.size()];
                // Shoelace term: the sum is twice the signed area, positive when
                // counter-clockwise.
                a += u.x * v.y - u.y * v.x;
                // Cross product of two successive edges; the small negative allowance absorbs
                // float rounding.
                EXPECT_GE((v - u).x * (w - v).y - (v - u).y * (w - v).x, -1e-6f) << "convex, counter-clockwise";
            }
            total += 0.5f * a;
        }
        EXPECT_NEAR(total, c.area, 1e-4);
    }
}

}  // namespace
