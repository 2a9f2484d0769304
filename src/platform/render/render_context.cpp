#include "platform/render/render_context.h"

#include <algorithm>
#include <cmath>
#include "platform/data/resources.h"

namespace sf {

namespace {
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp(v, 0, 1) * 255.0f)); }

// Tags keep calls with the same bytes apart.
enum Call : uint8_t { kTint = 1, kCopy, kCopyF, kCopyExF, kGeometry, kBlend, kFill, kClip, kImage, kTextureFor };
}  // namespace

void RenderContext::Sign(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) _signature = (_signature ^ p[i]) * 1099511628211ull;
}

void RenderContext::SetTextureTint(SDL_Texture* t, SDL_Color c) {
    if (_signing) {
        const Call call = kTint;
        SignValues(call, t, c);
        return;
    }
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
}

void RenderContext::Copy(SDL_Texture* t, const SDL_Rect* source, const SDL_Rect& dst) {
    if (_signing) {
        const Call call = kCopy;
        const SDL_Rect src = source ? *source : SDL_Rect{-1, -1, -1, -1};
        SignValues(call, t, src, dst);
        return;
    }
    SDL_RenderCopy(_renderer, t, source, &dst);
}

void RenderContext::CopyF(SDL_Texture* t, const SDL_Rect* source, const SDL_FRect& dst) {
    if (_signing) {
        const Call call = kCopyF;
        const SDL_Rect src = source ? *source : SDL_Rect{-1, -1, -1, -1};
        SignValues(call, t, src, dst);
        return;
    }
    SDL_RenderCopyF(_renderer, t, source, &dst);
}

void RenderContext::CopyExF(SDL_Texture* t, const SDL_Rect* source, const SDL_FRect& dst, double angle,
                            SDL_RendererFlip flip) {
    if (_signing) {
        const Call call = kCopyExF;
        const SDL_Rect src = source ? *source : SDL_Rect{-1, -1, -1, -1};
        SignValues(call, t, src, dst, angle, flip);
        return;
    }
    SDL_RenderCopyExF(_renderer, t, source, &dst, angle, nullptr, flip);
}

void RenderContext::Geometry(SDL_Texture* t, const SDL_Vertex* v, int count, const int* indices, int indexCount) {
    if (_signing) {
        const Call call = kGeometry;
        SignValues(call, t, count, indexCount);
        Sign(v, sizeof(SDL_Vertex) * static_cast<size_t>(std::max(0, count)));
        if (indices) Sign(indices, sizeof(int) * static_cast<size_t>(std::max(0, indexCount)));
        return;
    }
    SDL_RenderGeometry(_renderer, t, v, count, indices, indexCount);
}

void RenderContext::SetDrawBlendMode(SDL_BlendMode mode) {
    if (_signing) {
        const Call call = kBlend;
        SignValues(call, mode);
        return;
    }
    SDL_SetRenderDrawBlendMode(_renderer, mode);
}

void RenderContext::FillRectF(const SDL_FRect& r, SDL_Color c) {
    if (_signing) {
        const Call call = kFill;
        SignValues(call, r, c);
        return;
    }
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(_renderer, &r);
}

void RenderContext::SetClipRect(const SDL_Rect* clip) {
    if (_signing) {
        const Call call = kClip;
        const SDL_Rect r = clip ? *clip : SDL_Rect{-1, -1, -1, -1};
        SignValues(call, r);
        return;
    }
    SDL_RenderSetClipRect(_renderer, clip);
}

SDL_Color RenderContext::ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

RenderContext::RenderContext(SDL_Renderer* renderer, TextureCache& textures, Vec2 screenSize, Vec2 pixelSize)
    : _renderer(renderer), _textures(textures), _screen(screenSize), _pixels(pixelSize) {
    _ppu = {pixelSize.x / std::max(1.0f, screenSize.x), pixelSize.y / std::max(1.0f, screenSize.y)};
}

SDL_FPoint RenderContext::ToPixels(Vec2 s) const { return {s.x * _ppu.x, (_screen.y - s.y) * _ppu.y}; }

SDL_FRect RenderContext::ToPixels(Rect s) const {
    SDL_FPoint topLeft = ToPixels(Vec2{s.x, s.y + s.h});
    return {topLeft.x, topLeft.y, s.w * _ppu.x, s.h * _ppu.y};
}

void RenderContext::FillQuadPixels(const SDL_FPoint (&p)[4], Color color) {
    if (color.a <= 0) return;
    const SDL_Color c = ToSdl(color);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {p[i], c, {0, 0}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    Geometry(nullptr, v, 4, kIndices, 6);
    ++_drawCalls;
}

void RenderContext::FillRect(Rect s, Color color) {
    if (color.a <= 0) return;
    const SDL_FRect r = ToPixels(s);
    const SDL_Color c = ToSdl(color);
    SetDrawBlendMode(SDL_BLENDMODE_BLEND);
    FillRectF(r, c);
    ++_drawCalls;
}

void RenderContext::FillQuad(const Vec2 (&corners)[4], Color color) {
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = ToPixels(corners[i]);
    FillQuadPixels(p, color);
}

void RenderContext::DrawLine(Vec2 a, Vec2 b, float widthA, float widthB, Color color) {
    const Vec2 n = Vec2{a.y - b.y, b.x - a.x}.Normalized();
    if (n == Vec2{}) return;
    const Vec2 corners[4] = {a + n * (widthA * 0.5f), b + n * (widthB * 0.5f), b - n * (widthB * 0.5f),
                             a - n * (widthA * 0.5f)};
    FillQuad(corners, color);
}

void RenderContext::DrawSprite(const Sprite& sprite, Rect s, Color color, bool flipX, bool flipY) {
    const SDL_FRect r = ToPixels(s);
    const float sx = r.w / static_cast<float>(std::max(1, sprite.width));
    const float sy = r.h / static_cast<float>(std::max(1, sprite.height));
    Affine2 m{flipX ? -sx : sx, 0, 0, flipY ? -sy : sy, flipX ? r.x + r.w : r.x, flipY ? r.y + r.h : r.y};
    DrawImage(sprite, nullptr, m, color);
}

void RenderContext::DrawSpriteRegion(const Sprite& sprite, SDL_Rect source, Rect s, Color color) {
    if (source.w <= 0 || source.h <= 0) return;
    const SDL_FRect r = ToPixels(s);
    Affine2 m{r.w / static_cast<float>(source.w), 0, 0, r.h / static_cast<float>(source.h), r.x, r.y};
    DrawImage(sprite, &source, m, color);
}

void RenderContext::DrawTexture(SDL_Texture* texture, Rect s, Color color, const SDL_Rect* source) {
    if (!texture || color.a <= 0) return;
    const SDL_FRect r = ToPixels(s);
    SetTextureTint(texture, ToSdl(color));
    CopyF(texture, source, r);
    ++_drawCalls;
}

SpriteTexture RenderContext::TextureFor(const Sprite& sprite, Vec2 pixels) {
    const int w = static_cast<int>(std::lround(pixels.x)), h = static_cast<int>(std::lround(pixels.y));
    if (_signing) {
        // The image and its size stand for the texture; the pass asks the cache for nothing.
        const Call call = kTextureFor;
        const Sprite* s = &sprite;
        SignValues(call, s, w, h);
        return {};
    }
    return _textures.Get(sprite, w, h);
}

void RenderContext::SetClip(Rect s) {
    const SDL_FRect r = ToPixels(s);
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SetClipRect(&clip);
}

void RenderContext::ClearClip() { SetClipRect(nullptr); }

void RenderContext::DrawSpriteMapped(const Sprite& sprite, const Affine2& imageToPixels, Color color) {
    DrawImage(sprite, nullptr, imageToPixels, color);
}

void RenderContext::DrawImage(const Sprite& sprite, const SDL_Rect* region, const Affine2& m, Color color) {
    if (color.a <= 0 || sprite.width <= 0 || sprite.height <= 0) return;
    const float w = static_cast<float>(region ? region->w : sprite.width);
    const float h = static_cast<float>(region ? region->h : sprite.height);
    const Vec2 p[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    if (maxX <= 0 || maxY <= 0 || minX >= _pixels.x || minY >= _pixels.y) return;

    const Vec2 col0{m.a, m.b}, col1{m.c, m.d};
    const float len0 = col0.Length(), len1 = col1.Length();
    if (len0 <= 0 || len1 <= 0) return;
    if (_signing) {
        const Call call = kImage;
        const Sprite* s = &sprite;
        const SDL_Rect r = region ? *region : SDL_Rect{-1, -1, -1, -1};
        SignValues(call, s, r, m, color);
        ++_drawCalls;
        return;
    }
    // The whole image at this scale, whatever part of it is drawn.
    const Vec2 full = sprite.PixelSize();
    const SpriteTexture tex = _textures.Get(sprite, static_cast<int>(std::lround(len0 * full.x)),
                                            static_cast<int>(std::lround(len1 * full.y)));
    if (!tex.texture) return;
    SDL_Rect src{0, 0, tex.width, tex.height};
    if (region) {
        const float kx = static_cast<float>(tex.width) / full.x, ky = static_cast<float>(tex.height) / full.y;
        const auto scaled = [](int v, float k) { return static_cast<int>(std::lround(static_cast<float>(v) * k)); };
        src = {scaled(region->x, kx), scaled(region->y, ky), std::max(1, scaled(region->w, kx)),
               std::max(1, scaled(region->h, ky))};
    }
    ++_drawCalls;
    DrawTextureMapped(tex.texture, tex.width, tex.height, region ? &src : nullptr, {w, h}, m, color);
}

void RenderContext::DrawTextureMapped(SDL_Texture* texture, int texW, int texH, const SDL_Rect* source,
                                      Vec2 imageSize, const Affine2& m, Color color) {
    if (!texture || texW <= 0 || texH <= 0 || color.a <= 0) return;
    const float w = imageSize.x, h = imageSize.y;
    const Vec2 col0{m.a, m.b}, col1{m.c, m.d};
    const float len0 = col0.Length(), len1 = col1.Length();
    if (len0 <= 0 || len1 <= 0) return;
    const SDL_Rect src = source ? *source : SDL_Rect{0, 0, texW, texH};
    SetTextureTint(texture, ToSdl(color));

    const float scale = len0 + len1;
    if (std::fabs(m.b) <= 1e-5f * scale && std::fabs(m.c) <= 1e-5f * scale) {
        const Vec2 p0 = m.Apply({0, 0}), p1 = m.Apply({w, h});
        const SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip) {
            CopyExF(texture, &src, dst, 0, static_cast<SDL_RendererFlip>(flip));
        } else if (!source && std::fabs(static_cast<float>(texW) - dst.w) <= 1.0f &&
                   std::fabs(static_cast<float>(texH) - dst.h) <= 1.0f) {
            // Unscaled on whole pixels: the cheap blit, and crisp.
            const SDL_Rect at{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), texW, texH};
            Copy(texture, nullptr, at);
        } else {
            CopyF(texture, &src, dst);
        }
        return;
    }
    if (std::fabs(Vec2::Dot(col0, col1)) <= 1e-3f * len0 * len1) {
        // Rotation (and maybe a mirror) of a scaled rectangle.
        const bool mirrored = m.a * m.d - m.b * m.c < 0;
        const float angle = std::atan2(mirrored ? -m.b : m.b, mirrored ? -m.a : m.a) * kRad2Deg;
        const Vec2 c = m.Apply({w * 0.5f, h * 0.5f});
        const float dw = len0 * w, dh = len1 * h;
        const SDL_FRect dst{c.x - dw * 0.5f, c.y - dh * 0.5f, dw, dh};
        CopyExF(texture, &src, dst, angle, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    }
    // Sheared (a rotated child of a non-uniformly scaled parent): two triangles. The
    // vertex colour carries the tint; the texture's own would apply it twice.
    SetTextureTint(texture, SDL_Color{255, 255, 255, 255});
    const Vec2 p[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})};
    const float tw = static_cast<float>(texW), th = static_cast<float>(texH);
    const float u0 = static_cast<float>(src.x) / tw, v0 = static_cast<float>(src.y) / th;
    const float u1 = static_cast<float>(src.x + src.w) / tw, v1 = static_cast<float>(src.y + src.h) / th;
    const SDL_Color tint = ToSdl(color);
    const SDL_Vertex v[4] = {{{p[0].x, p[0].y}, tint, {u0, v0}},
                             {{p[1].x, p[1].y}, tint, {u1, v0}},
                             {{p[2].x, p[2].y}, tint, {u1, v1}},
                             {{p[3].x, p[3].y}, tint, {u0, v1}}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    Geometry(texture, v, 4, kIndices, 6);
}

}  // namespace sf
