/*
 * Places a sprite's image in the world through one matrix chain: image pixels to local space, then
 * the object's transform. Drawing and the bounds both build on ImageToLocal, so the box follows
 * the flips, pivot and scale that are drawn. Without a sprite nothing is drawn.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include "platform/render/render_context.h"

namespace sf {

SF_DEFINE_COMPONENT(SpriteRenderer) {
    type.Field("sprite", &SpriteRenderer::sprite);
    type.Field("color", &SpriteRenderer::color);
    type.Field("flipX", &SpriteRenderer::flipX);
    type.Field("flipY", &SpriteRenderer::flipY);
}

Affine2 SpriteRenderer::ImageToLocal() const {
    if (!sprite) return {};
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
    const float k = 1.0f / sprite->ppu;
    // The pivot counts up from the bottom while image rows count down, hence 1 - pivot.y. A 100x50
    // image at ppu 100 with a centred pivot has its top-left at (-0.5, 0.25), or (0.5, 0.25) with
    // flipX.
    return {fx * k, 0, 0, -fy * k, -fx * sprite->pivot.x * w * k, fy * (1.0f - sprite->pivot.y) * h * k};
}

Bounds SpriteRenderer::WorldBounds() const {
    const Object& o = GetObject();
    if (!sprite) return {o.Position().xy(), {}};
    const Affine2 m = o.LocalToWorld() * ImageToLocal();
    const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
    // All four corners count, as rotation can make any of them the outermost.
    const Vec2 p[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})};
    Vec2 lo = p[0], hi = p[0];
    for (const Vec2& q : p) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

void SpriteRenderer::DrawWorld(RenderContext& ctx) {
    if (!sprite) return;
    ctx.DrawSpriteMapped(*sprite, ctx.WorldToPixels() * GetObject().LocalToWorld() * ImageToLocal(), color);
}

}  // namespace sf
