#pragma once
// A line through its points (two for a band), drawn as flat quads whose width runs
// from startWidth at the first point to endWidth at the last. Colour = color x the
// material's colour.
#include <vector>
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace sf {

class LineRenderer : public Renderer {
    SF_COMPONENT(LineRenderer, Renderer)
public:
    // ---- data fields ----
    std::vector<Vec3> positions{Vec3{}, Vec3{}};
    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    Color color = Color::White();
    Material material;
    bool useWorldSpace = true;  // false: positions are in the object's local space

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (set) or give the origin (get).
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    // The points in world space, into `out` (its capacity is kept).
    void WorldPoints(std::vector<Vec2>& out) const;

    Bounds WorldBounds() const override;
    void DrawWorld(RenderContext& ctx) override;

private:
    std::vector<Vec2> _drawPoints;
};

}  // namespace sf
