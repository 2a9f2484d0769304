#include "platform/ui/ui_draw.h"

#include <cmath>

namespace sf {

Affine2 ScreenToPixels(const RenderContext& ctx) {
    const Vec2 k = ctx.PixelsPerUnit();
    return {k.x, 0, 0, -k.y, 0, ctx.ScreenSize().y * k.y};
}

void DrawTextureMapped(RenderContext& ctx, SDL_Texture* texture, int texW, int texH, const Affine2& m, Color color) {
    if (!texture || texW <= 0 || texH <= 0 || color.a <= 0) return;
    ctx.SetTextureTint(texture, RenderContext::ToSdl(color));
    const float w = static_cast<float>(texW), h = static_cast<float>(texH);
    const Vec2 col0{m.a, m.b}, col1{m.c, m.d};
    const float len0 = col0.Length(), len1 = col1.Length();
    if (len0 <= 0 || len1 <= 0) return;
    const float scale = len0 + len1;
    if (std::fabs(m.b) <= 1e-5f * scale && std::fabs(m.c) <= 1e-5f * scale) {
        const Vec2 p0 = m.Apply({0, 0}), p1 = m.Apply({w, h});
        const SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip) {
            ctx.CopyExF(texture, nullptr, dst, 0, static_cast<SDL_RendererFlip>(flip));
        } else if (std::fabs(dst.w - w) <= 0.5f && std::fabs(dst.h - h) <= 0.5f) {
            const SDL_Rect at{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), texW, texH};
            ctx.Copy(texture, nullptr, at);
        } else {
            ctx.CopyF(texture, nullptr, dst);
        }
        return;
    }
    if (std::fabs(Vec2::Dot(col0, col1)) <= 1e-3f * len0 * len1) {
        const bool mirrored = m.a * m.d - m.b * m.c < 0;
        const float angle = std::atan2(mirrored ? -m.b : m.b, mirrored ? -m.a : m.a) * kRad2Deg;
        const Vec2 centre = m.Apply({w * 0.5f, h * 0.5f});
        const float dw = len0 * w, dh = len1 * h;
        const SDL_FRect dst{centre.x - dw * 0.5f, centre.y - dh * 0.5f, dw, dh};
        ctx.CopyExF(texture, nullptr, dst, angle, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    }
    DrawPolygon(ctx, texture, {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})},
                {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, color);
}

void DrawPolygon(RenderContext& ctx, SDL_Texture* texture, const std::vector<Vec2>& pixels,
                 const std::vector<Vec2>& uv, Color color) {
    const size_t n = pixels.size();
    if (n < 3 || color.a <= 0 || (texture && uv.size() != n)) return;
    const SDL_Color c = RenderContext::ToSdl(color);
    std::vector<SDL_Vertex> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = {{pixels[i].x, pixels[i].y}, c, texture ? SDL_FPoint{uv[i].x, uv[i].y} : SDL_FPoint{0, 0}};
    std::vector<int> indices;
    indices.reserve((n - 2) * 3);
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
