/*
 * Turns drawing requests in screen units or sprite pixels into SDL calls or, in a signing pass,
 * into a running hash of those requests. The sprite methods build an affine map to output pixels
 * and hand it to DrawImage, which drops what is off the picture, picks a texture and passes it to
 * DrawTextureMapped, which chooses between blit, scaled, rotated and sheared copies. The thin
 * wrappers near the top are where drawing and signing part; CopyScaled also calls SDL directly,
 * but only after signing passes have left it. Tint, blend mode and draw colour persist in SDL's
 * objects, so they have to be set before the copy or fill that relies on them.
 */
#include "platform/render/render_context.h"

#include <algorithm>
#include <cmath>
#include "platform/data/resources.h"

namespace sf {

namespace {
// Clamping first keeps the cast within 0..255 for colours outside the 0..1 range; 0.5 gives 127.5,
// which rounds to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp(v, 0, 1) * 255.0f)); }

// Source pixels [0, n) laid from `origin` at `scale` output pixels each, over an output
// line [0, length): the cuts, in source pixels, between the pixels the line's start cuts
// through, those wholly on it and those its end cuts through. Pixels off the line are
// left out; any of the three parts may be empty.
struct Cuts {
    // Never decreasing and within [0, n]; part i runs from at[i] up to, but not including, at[i +
    // 1].
    int at[4];
};
// With origin -10, scale 4, n 100 and length 50 the cuts are {2, 3, 15, 15}: pixel 2 spans -2 to 2
// and is cut by the start, 3 to 14 lie wholly on the line, and nothing is cut by the end.
Cuts CutAxis(double origin, double scale, int n, double length) {
    // Clamps while still a double, so that a huge quotient cannot overflow the int.
    const auto pixel = [](double v, int lo, int hi) {
        return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
    };
    const int first = pixel(std::floor(-origin / scale), 0, n);
    const int end = pixel(std::ceil((length - origin) / scale), first, n);
    // Each inner cut is clamped to the cuts around it, which keeps the order even when one source
    // pixel spans the whole line: origin -10, scale 100, n 1, length 50 gives {0, 1, 1, 1}.
    const int inner = pixel(std::ceil(-origin / scale), first, end);
    const int innerEnd = pixel(std::floor((length - origin) / scale), inner, end);
    return {{first, inner, innerEnd, end}};
}

// Tags keep calls with the same bytes apart.
enum Call : uint8_t { kTint = 1, kCopy, kCopyF, kCopyExF, kGeometry, kBlend, kFill, kClip, kImage, kTextureFor };
}  // namespace

// Continues from the current signature, so the order of calls counts as well as their bytes. The
// unsigned multiplication wraps at 64 bits by design of the hash.
void RenderContext::Sign(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) _signature = (_signature ^ p[i]) * 1099511628211ull;
}

// SDL keeps the tint on the texture itself, where it lasts until the next change; a signing pass
// leaves the texture untouched.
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
        // A rectangle of -1s stands for a null source, so a whole-texture copy signs as many bytes
        // as a partial one and differs from any real source rectangle.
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
    // The null centre makes SDL turn the copy about the middle of dst, which the rotated case of
    // DrawTextureMapped relies on.
    SDL_RenderCopyExF(_renderer, t, source, &dst, angle, nullptr, flip);
}

void RenderContext::Geometry(SDL_Texture* t, const SDL_Vertex* v, int count, const int* indices, int indexCount) {
    if (_signing) {
        const Call call = kGeometry;
        SignValues(call, t, count, indexCount);
        // A negative count is raised to 0 before the cast, which would otherwise turn it into an
        // enormous size. The vertices are signed by content, so the caller's array may be a
        // temporary.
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
    // Recorded in signing passes too, because the cover test in DrawTextureMapped reads it: a
    // clipped image cannot cover the picture.
    _clipped = clip != nullptr;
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
    // The lower bound of 1 avoids dividing by an empty screen. A 2560 pixel wide drawable over
    // 1280 units gives 2 pixels per unit.
    _ppu = {pixelSize.x / std::max(1.0f, screenSize.x), pixelSize.y / std::max(1.0f, screenSize.y)};
    SDL_RendererInfo info{};
    // A null renderer or a failed query leaves this false, and CopyScaled then always uses the
    // ordinary copy.
    _software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void RenderContext::CopyScaled(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color tint,
                               bool opaque) {
    // SDL's software renderer blends a scaled copy pixel by pixel in plain C, several
    // times slower than its unscaled blend, and one that reaches past the picture's
    // edges it first scales whole into a temporary image as big as the destination (a
    // backdrop zoomed past the texture cap: a few screenfuls a frame). So a big one is
    // scaled, without blending and only as much of it as lands on the picture, into a
    // picture-sized image, and blended from there unscaled; an opaque one untinted
    // needs no blending at all. The source pixels that the picture's edges cut through
    // go in copies of their own, so that the rest lands wholly inside it.
    if (_signing || !_software || src.w <= 0 || src.h <= 0 || double(dst.w) * dst.h < kScratchPixels) {
        CopyF(t, &src, dst);
        return;
    }
    // Placed on whole pixels as SDL places the copy whole (its corner and size cut to
    // integers), so that the picture comes out the same.
    const double ox = std::trunc(double(dst.x)), oy = std::trunc(double(dst.y));
    const double kx = std::trunc(double(dst.w)) / src.w, ky = std::trunc(double(dst.h)) / src.h;
    const Cuts cx = CutAxis(ox, kx, src.w, _pixels.x), cy = CutAxis(oy, ky, src.h, _pixels.y);
    // Rounds a cut to a whole output pixel: at scale 2.5, cut 3 lies at 7.5 and becomes 8 past the
    // origin. Neighbouring parts compute their common edge from the same cut, so they meet without
    // gap or overlap.
    const auto edge = [](double origin, double scale, int at) { return origin + std::floor(at * scale + 0.5); };
    const int pw = static_cast<int>(_pixels.x), ph = static_cast<int>(_pixels.y);
    const int x0 = std::max(0, static_cast<int>(edge(ox, kx, cx.at[0])));
    const int y0 = std::max(0, static_cast<int>(edge(oy, ky, cy.at[0])));
    // The part of the picture that the copy reaches. The outermost cuts may lie outside it, as a
    // source pixel spanning -2 to 2 does, hence the limits to 0 and the picture size.
    const SDL_Rect shown{x0, y0, std::min(pw, static_cast<int>(edge(ox, kx, cx.at[3]))) - x0,
                         std::min(ph, static_cast<int>(edge(oy, ky, cy.at[3]))) - y0};
    if (shown.w <= 0 || shown.h <= 0) return;
    const bool plain = opaque && tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    Uint32 format = 0;
    SDL_Texture* scratch = nullptr;
    // The scratch image takes the texture's own pixel format. Both steps that can fail come before
    // any state is changed, so the fallback has nothing to undo and still finds the caller's tint
    // on the texture.
    if (!plain && (SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr) != 0 ||
                   !(scratch = _textures.Scratch(pw, ph, format)))) {
        CopyF(t, &src, dst);
        return;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &blend);
    // Without blending, the copies replace whatever the scratch image held, alpha included, so it
    // needs no clearing. The mode is put back after the loop because later draws use the same
    // texture.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    if (scratch) {
        SDL_SetRenderTarget(_renderer, scratch);
        // The pixels go into the scratch image untinted; the tint is applied once, in the final
        // blend.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    // At most nine copies, three bands by three columns, with the empty ones skipped.
    for (int j = 0; j < 3; ++j) {
        const int r0 = cy.at[j], r1 = cy.at[j + 1];
        const double top = edge(oy, ky, r0), bottom = edge(oy, ky, r1);
        // A band can hold source pixels and still round to no output: at scale 0.4 a single pixel
        // from 0 ends at floor(0.9), which is 0.
        if (r1 <= r0 || bottom <= top) continue;
        for (int i = 0; i < 3; ++i) {
            const int c0 = cx.at[i], c1 = cx.at[i + 1];
            const double left = edge(ox, kx, c0), right = edge(ox, kx, c1);
            if (c1 <= c0 || right <= left) continue;
            // The cuts count from the corner of src, not of the texture, so its offset is added
            // back.
            const SDL_Rect part{src.x + c0, src.y + r0, c1 - c0, r1 - r0};
            const SDL_FRect to{float(left), float(top), float(right - left), float(bottom - top)};
            SDL_RenderCopyF(_renderer, t, &part, &to);
        }
    }
    SDL_SetTextureBlendMode(t, blend);
    if (scratch) {
        // Returns to the default target, not to one set earlier, so this path requires that the
        // picture is being drawn there.
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_SetTextureBlendMode(scratch, blend);
        // Puts back the tint that the caller had set on the texture.
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_SetTextureColorMod(scratch, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(scratch, tint.a);
        // The scratch image shares the picture's coordinates, so the same rectangle serves as
        // source and destination and the blend is unscaled.
        SDL_RenderCopy(_renderer, scratch, &shown, &shown);
    }
}

// Flips y as well as scaling: on a screen 720 units high at 2 pixels per unit, (10, 700) becomes
// (20, 40).
SDL_FPoint RenderContext::ToPixels(Vec2 s) const { return {s.x * _ppu.x, (_screen.y - s.y) * _ppu.y}; }

SDL_FRect RenderContext::ToPixels(Rect s) const {
    // With y up, the top edge is y + h, and that corner becomes the origin of the pixel rectangle.
    SDL_FPoint topLeft = ToPixels(Vec2{s.x, s.y + s.h});
    return {topLeft.x, topLeft.y, s.w * _ppu.x, s.h * _ppu.y};
}

void RenderContext::FillQuadPixels(const SDL_FPoint (&p)[4], Color color) {
    if (color.a <= 0) return;
    const SDL_Color c = ToSdl(color);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {p[i], c, {0, 0}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, which is why the corners must
    // come in order around the quad.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    Geometry(nullptr, v, 4, kIndices, 6);
    ++_drawCalls;
}

void RenderContext::FillRect(Rect s, Color color) {
    if (color.a <= 0) return;
    const SDL_FRect r = ToPixels(s);
    const SDL_Color c = ToSdl(color);
    // The blend mode is the renderer's and may have been changed since, so it is set for each
    // fill; otherwise a translucent colour could overwrite instead of blend.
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
    // The unit normal of the band, by which each end is widened to both sides: from (0, 0) to (10,
    // 0) it is (0, 1). A zero normal gives no direction to widen in, so nothing is drawn.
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
    // A flip negates the scale and starts from the opposite edge: a 100 pixel wide sprite over
    // output x 20 to 220 maps x to 220 - 2x when flipped.
    Affine2 m{flipX ? -sx : sx, 0, 0, flipY ? -sy : sy, flipX ? r.x + r.w : r.x, flipY ? r.y + r.h : r.y};
    DrawImage(sprite, nullptr, m, color);
}

void RenderContext::DrawSpriteRegion(const Sprite& sprite, SDL_Rect source, Rect s, Color color) {
    if (source.w <= 0 || source.h <= 0) return;
    const SDL_FRect r = ToPixels(s);
    // Maps the region's own pixels, with (0, 0) at its corner, not the sprite's; DrawImage gets
    // the region separately to find it in the texture.
    Affine2 m{r.w / static_cast<float>(source.w), 0, 0, r.h / static_cast<float>(source.h), r.x, r.y};
    DrawImage(sprite, &source, m, color);
}

// Goes straight to the copy without DrawTextureMapped, so it never marks the picture as covered.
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
    // Rounds outward so that partly covered pixels stay inside the clip: x 10.4 and width 20.2
    // give 10 to 31.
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
    // Tests the bounding box of the mapped corners. This comes before signing, so a sprite moving
    // about outside the picture does not change the signature.
    if (maxX <= 0 || maxY <= 0 || minX >= _pixels.x || minY >= _pixels.y) return;

    const Vec2 col0{m.a, m.b}, col1{m.c, m.d};
    const float len0 = col0.Length(), len1 = col1.Length();
    // An axis of zero length flattens the image to a line, with nothing to draw.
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
        // The source is scaled by the size of the texture received, which need not be the size
        // asked for. With a 400 pixel wide image in a 100 pixel wide texture, a region at x 40 of
        // width 1 becomes x 10, and its width, rounded to 0, is raised to 1.
        const float kx = static_cast<float>(tex.width) / full.x, ky = static_cast<float>(tex.height) / full.y;
        const auto scaled = [](int v, float k) { return static_cast<int>(std::lround(static_cast<float>(v) * k)); };
        src = {scaled(region->x, kx), scaled(region->y, ky), std::max(1, scaled(region->w, kx)),
               std::max(1, scaled(region->h, ky))};
    }
    ++_drawCalls;
    // A whole sprite passes a null source, which the unscaled blit in DrawTextureMapped requires.
    DrawTextureMapped(tex.texture, tex.width, tex.height, region ? &src : nullptr, {w, h}, m, color, tex.opaque);
}

// Tries the cheapest placement first: upright, then rotated, then sheared. Only the upright case
// can mark the picture as covered; a turned opaque image is not counted even if it hides
// everything.
void RenderContext::DrawTextureMapped(SDL_Texture* texture, int texW, int texH, const SDL_Rect* source,
                                      Vec2 imageSize, const Affine2& m, Color color, bool opaque) {
    if (!texture || texW <= 0 || texH <= 0 || color.a <= 0) return;
    const float w = imageSize.x, h = imageSize.y;
    const Vec2 col0{m.a, m.b}, col1{m.c, m.d};
    const float len0 = col0.Length(), len1 = col1.Length();
    if (len0 <= 0 || len1 <= 0) return;
    const SDL_Rect src = source ? *source : SDL_Rect{0, 0, texW, texH};
    SetTextureTint(texture, ToSdl(color));

    const float scale = len0 + len1;
    // The tolerance is relative to the scale, so rounding noise in the matrix does not push an
    // upright image into the rotated path.
    if (std::fabs(m.b) <= 1e-5f * scale && std::fabs(m.c) <= 1e-5f * scale) {
        const Vec2 p0 = m.Apply({0, 0}), p1 = m.Apply({w, h});
        // A mirrored map puts p0 right of or below p1, so the rectangle is taken from the smaller
        // coordinates and the mirroring goes into the flip flags.
        const SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
        // Whole pixels as SDL takes them: corner and size cut to integers.
        if (opaque && color.a >= 1 && !_clipped && dst.x <= 0 && dst.y <= 0 &&
            static_cast<int>(dst.x) + static_cast<int>(dst.w) >= static_cast<int>(_pixels.x) &&
            static_cast<int>(dst.y) + static_cast<int>(dst.h) >= static_cast<int>(_pixels.y))
            _covered = true;
        if (flip) {
            CopyExF(texture, &src, dst, 0, static_cast<SDL_RendererFlip>(flip));
        } else if (!source && std::fabs(static_cast<float>(texW) - dst.w) <= 1.0f &&
                   std::fabs(static_cast<float>(texH) - dst.h) <= 1.0f) {
            // Unscaled on whole pixels: the cheap blit, and crisp.
            const SDL_Rect at{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), texW, texH};
            // The copy keeps the texture's size even if dst differs by up to a pixel: a 200x100
            // texture over 200.6x99.5 is drawn at 200x100.
            Copy(texture, nullptr, at);
        } else {
            CopyScaled(texture, src, dst, ToSdl(color), opaque);
        }
        return;
    }
    // Axes within about 0.06 degrees of a right angle count as perpendicular.
    if (std::fabs(Vec2::Dot(col0, col1)) <= 1e-3f * len0 * len1) {
        // Rotation (and maybe a mirror) of a scaled rectangle.
        const bool mirrored = m.a * m.d - m.b * m.c < 0;
        const float angle = std::atan2(mirrored ? -m.b : m.b, mirrored ? -m.a : m.a) * kRad2Deg;
        const Vec2 c = m.Apply({w * 0.5f, h * 0.5f});
        const float dw = len0 * w, dh = len1 * h;
        // The unrotated rectangle, centred where the middle of the image lands, since SDL turns it
        // about that point.
        const SDL_FRect dst{c.x - dw * 0.5f, c.y - dh * 0.5f, dw, dh};
        CopyExF(texture, &src, dst, angle, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    }
    // Sheared (a rotated child of a non-uniformly scaled parent): two triangles. The
    // vertex colour carries the tint; the texture's own would apply it twice.
    SetTextureTint(texture, SDL_Color{255, 255, 255, 255});
    const Vec2 p[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})};
    const float tw = static_cast<float>(texW), th = static_cast<float>(texH);
    // Texture coordinates are fractions of the texture: a source at x 50 of width 100 in a 200
    // pixel wide texture runs from 0.25 to 0.75.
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
