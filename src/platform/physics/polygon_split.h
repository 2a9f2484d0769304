#pragma once
// A polygon collider's outline cut into pieces Box2D takes as they are.
#include <vector>
#include <box2d/b2_common.h>
#include "platform/core/math.h"

namespace sf {

// Box2D welds points closer than half a slop: a shape thinner than this is no shape.
constexpr float kMinPolygonExtent = 0.5f * b2_linearSlop;

namespace detail {
// Convex pieces (counter-clockwise, at most 8 points each, none degenerate for
// Box2D) covering a simple polygon.
std::vector<std::vector<Vec2>> ConvexPieces(std::vector<Vec2> outline);
}  // namespace detail

}  // namespace sf
