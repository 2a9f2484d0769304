#pragma once
// Draws a sprite at its object's world position, rotation and scale. The sprite's
// pivot sits at the object's position; ppu sets its size in world units.
#include "platform/render/renderer.h"
#include "platform/data/resources.h"

namespace sf {

class SpriteRenderer : public Renderer {
    SF_COMPONENT(SpriteRenderer, Renderer)
public:
    // ---- data fields ----
    const Sprite* sprite = nullptr;
    Color color = Color::White();
    bool flipX = false;  // mirrored about the pivot
    bool flipY = false;

    // The drawn sprite's box in world units; empty (at the object's position) without a sprite.
    Bounds WorldBounds() const override;
    void DrawWorld(RenderContext& ctx) override;
    // From the image's own pixels (y down from its top-left) to the object's local space.
    Affine2 ImageToLocal() const;
};

}  // namespace sf
