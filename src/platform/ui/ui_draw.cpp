/*
 * Maps UI geometry to output pixels and hands it to the render context. ScreenToPixels supplies
 * the transform, and the two draw functions expect coordinates that are already in pixels.
 */
#include "platform/ui/ui_draw.h"

#include <cmath>

namespace sf {

Affine2 ScreenToPixels(const RenderContext& ctx) {
    const Vec2 k = ctx.PixelsPerUnit();
    // Flips y: with a height of 720 and 2 pixels per unit, y 720 lands on 0 and y 0 on 1440.
    return {k.x, 0, 0, -k.y, 0, ctx.ScreenSize().y * k.y};
}

void DrawTextureMapped(RenderContext& ctx, SDL_Texture* texture, int texW, int texH, const Affine2& m, Color color) {
    ctx.DrawTextureMapped(texture, texW, texH, nullptr, {static_cast<float>(texW), static_cast<float>(texH)}, m, color);
}

void DrawPolygon(RenderContext& ctx, SDL_Texture* texture, const std::vector<Vec2>& pixels,
                 const std::vector<Vec2>& uv, Color color) {
    const size_t n = pixels.size();
    // Points and uv must pair up when textured; without a texture uv is ignored and may be empty.
    if (n < 3 || color.a <= 0 || (texture && uv.size() != n)) return;
    const SDL_Color c = RenderContext::ToSdl(color);
    std::vector<SDL_Vertex> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = {{pixels[i].x, pixels[i].y}, c, texture ? SDL_FPoint{uv[i].x, uv[i].y} : SDL_FPoint{0, 0}};
    std::vector<int> indices;
    indices.reserve((n - 2) * 3);
    // Fans n - 2 triangles from point 0: five points give 0-1-2, 0-2-3 and 0-3-4, nine indices.
    for (size_t i = 1; i + 1 < n; ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    // The vertex colour carries the tint; a mod left on the texture would apply twice.
    if (texture) ctx.SetTextureTint(texture, {255, 255, 255, 255});
    else ctx.SetDrawBlendMode(SDL_BLENDMODE_BLEND);
    ctx.Geometry(texture, v.data(), static_cast<int>(n), indices.data(), static_cast<int>(indices.size()));
}

}  // namespace sf
