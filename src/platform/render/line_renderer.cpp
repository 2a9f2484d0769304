/*
 * Draws a line through a list of points as one flat quad per segment, its width changing evenly
 * with the distance covered. DrawWorld takes the points from WorldPoints, builds the quads in
 * world units and turns their corners into pixels just before filling. WorldBounds applies the
 * same local-to-world rule to the points, so the box matches what is drawn.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>
#include "platform/render/render_context.h"

namespace sf {

SF_DEFINE_COMPONENT(LineRenderer) {
    type.Field("positions", &LineRenderer::positions);
    type.Field("startWidth", &LineRenderer::startWidth);
    type.Field("endWidth", &LineRenderer::endWidth);
    type.Field("color", &LineRenderer::color);
    type.Field("material", &LineRenderer::material);
    type.Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

// A negative count empties the line; points added by growing it start at the origin.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : Vec3{};
}

void LineRenderer::WorldPoints(std::vector<Vec2>& out) const {
    out.clear();
    const Affine2 m = useWorldSpace ? Affine2{} : GetObject().LocalToWorld();
    for (const Vec3& p : positions) out.push_back(m.Apply(p.xy()));
}

Bounds LineRenderer::WorldBounds() const {
    if (positions.empty()) return {GetObject().Position().xy(), {}};
    const Affine2 m = useWorldSpace ? Affine2{} : GetObject().LocalToWorld();
    Vec2 lo = m.Apply(positions[0].xy()), hi = lo;
    for (const Vec3& q : positions) {
        const Vec2 p = m.Apply(q.xy());
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Half the larger width on each side is enough for the whole line. Points (0,0) and (4,0) with
    // width 0.2 give the centre (2,0) and the size 4.2 by 0.2.
    const float pad = std::max(startWidth, endWidth) * 0.5f;
    return {(lo + hi) * 0.5f, hi - lo + Vec2{2 * pad, 2 * pad}};
}

void LineRenderer::DrawWorld(RenderContext& ctx) {
    WorldPoints(_drawPoints);
    const std::vector<Vec2>& pts = _drawPoints;
    if (pts.size() < 2) return;
    const Color c{color.r * material.color.r, color.g * material.color.g, color.b * material.color.b,
                  color.a * material.color.a};
    if (c.a <= 0) return;
    float total = 0;
    for (size_t i = 1; i < pts.size(); ++i) total += Vec2::Distance(pts[i - 1], pts[i]);
    const Affine2& toPixels = ctx.WorldToPixels();
    float run = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        const Vec2 a = pts[i - 1], b = pts[i];
        const float len = Vec2::Distance(a, b);
        // Widths follow length, not point count: with segments of 1 and 3 units and widths from
        // 0.4 to 0.8, the joint lies at 1/4 of the way and is 0.5 wide. Both quads meeting there
        // get the same width. A total of 0 would divide by zero.
        const float wa = total > 0 ? Lerp(startWidth, endWidth, run / total) : startWidth;
        run += len;
        const float wb = total > 0 ? Lerp(startWidth, endWidth, run / total) : endWidth;
        // The segment's direction turned a quarter to the left, at unit length. Two equal points
        // have no direction, so that segment is skipped.
        const Vec2 n = Vec2{a.y - b.y, b.x - a.x}.Normalized();
        if (n == Vec2{}) continue;
        const Vec2 q[4] = {a + n * (wa * 0.5f), b + n * (wb * 0.5f), b - n * (wb * 0.5f), a - n * (wa * 0.5f)};
        SDL_FPoint px[4];
        for (int k = 0; k < 4; ++k) {
            const Vec2 p = toPixels.Apply(q[k]);
            px[k] = {p.x, p.y};
        }
        ctx.FillQuadPixels(px, c);
    }
}

}  // namespace sf
