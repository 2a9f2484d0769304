/*
 * Draws a sprite or a plain colour rectangle, whole or partly filled. Draw first narrows the
 * object's rectangle with PictureRect, then maps it to pixels. A whole picture goes out as one
 * mapped sprite, rectangle or quad; a partial one takes its outline from FillPolygon in
 * unit-square coordinates, which give both the positions and the texture coordinates.
 */
#include "platform/ui/ui_image.h"

#include <cmath>
#include "platform/render/render_context.h"
#include "platform/ui/ui_draw.h"

namespace sf {

SF_DEFINE_COMPONENT(Image) {
    type.Field("sprite", &Image::sprite);
    type.Field("preserveAspect", &Image::preserveAspect);
    type.Field("imageType", &Image::imageType);
    type.Field("fillMethod", &Image::fillMethod);
    type.Field("fillOrigin", &Image::fillOrigin);
    type.Field("fillAmount", &Image::fillAmount);
    type.Field("fillClockwise", &Image::fillClockwise);
}

namespace {

// Scales the direction until its larger component is 0.5, so that it ends on the square's edge: at
// 30 degrees (0.87, 0.5) becomes (0.5, 0.29), giving (1, 0.79).
Vec2 BoundaryPoint(float degrees) {
    const float r = degrees * kDeg2Rad;
    const Vec2 d{std::cos(r), std::sin(r)};
    const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2{0.5f, 0.5f} + d * t;
}

// The corner of the unit square at 45 + 90k degrees, exactly.
Vec2 CornerAt(float degrees) {
    // At these angles both components are about 0.7 in size, so rounding cannot flip a sign.
    const float r = degrees * kDeg2Rad;
    return {std::cos(r) > 0 ? 1.0f : 0.0f, std::sin(r) > 0 ? 1.0f : 0.0f};
}

}  // namespace

std::vector<Vec2> FillPolygon(FillMethod method, FillOrigin origin, bool clockwise, float amount) {
    // The negated test also sends a NaN amount to the empty result.
    if (!(amount > 0)) return {};
    if (amount >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float a = amount;
    switch (method) {
        case FillMethod::Horizontal:
            if (origin == FillOrigin::Right) return {{1 - a, 0}, {1, 0}, {1, 1}, {1 - a, 1}};
            return {{0, 0}, {a, 0}, {a, 1}, {0, 1}};
        case FillMethod::Vertical:
            if (origin == FillOrigin::Top) return {{0, 1 - a}, {1, 1 - a}, {1, 1}, {0, 1}};
            return {{0, 0}, {1, 0}, {1, a}, {0, a}};
        case FillMethod::Radial: break;
    }
    const float start = origin == FillOrigin::Right    ? 0.0f
                        : origin == FillOrigin::Left   ? 180.0f
                        : origin == FillOrigin::Bottom ? 270.0f
                                                       : 90.0f;
    const float sweep = a * 360.0f;
    const float end = clockwise ? start - sweep : start + sweep;
    // From the top, clockwise, an amount of 0.25 sweeps from 90 to 0 degrees: the centre, (0.5,
    // 1), the corner (1, 1), then (1, 0.5).
    std::vector<Vec2> out{{0.5f, 0.5f}, BoundaryPoint(start)};
    if (clockwise) {
        float corner = 45.0f + 90.0f * std::floor((start - 45.0f) / 90.0f);
        if (corner >= start) corner -= 90.0f;
        // Takes only corners strictly inside the sweep; an end that falls on a corner is added
        // once, by the last BoundaryPoint.
        for (; corner > end; corner -= 90.0f) out.push_back(CornerAt(corner));
    } else {
        float corner = 45.0f + 90.0f * std::ceil((start - 45.0f) / 90.0f);
        if (corner <= start) corner += 90.0f;
        for (; corner < end; corner += 90.0f) out.push_back(CornerAt(corner));
    }
    out.push_back(BoundaryPoint(end));
    return out;
}

Rect Image::PictureRect(const Rect& rect) const {
    const Sprite* s = ActiveSprite();
    if (!preserveAspect || !s || s->width <= 0 || s->height <= 0 || rect.w <= 0 || rect.h <= 0) return rect;
    // The local origin is the pivot, so its fraction can be read back from the rectangle. Sharing
    // out the spare room by that fraction keeps the pivot in place: {-100, -50, 200, 100} with a
    // square sprite becomes {-50, -50, 100, 100}.
    const float pivotX = -rect.x / rect.w, pivotY = -rect.y / rect.h;
    const float spriteRatio = float(s->width) / float(s->height);
    Rect r = rect;
    if (rect.w / rect.h > spriteRatio) {
        r.w = rect.h * spriteRatio;
        r.x += (rect.w - r.w) * pivotX;
    } else {
        r.h = rect.w / spriteRatio;
        r.y += (rect.h - r.h) * pivotY;
    }
    return r;
}

void Image::Draw(UiDrawContext& ctx, const UiPlacement& placement) {
    const Color c = DrawColor();
    if (c.a <= 0) return;
    const Rect pr = PictureRect(placement.rect);
    if (pr.w <= 0 || pr.h <= 0) return;
    const Affine2 toPixels = ScreenToPixels(ctx.render) * placement.localToScreen;
    const Sprite* s = ActiveSprite();
    if (s && (s->width <= 0 || s->height <= 0)) return;

    if (imageType == ImageType::Simple || fillAmount >= 1) {
        if (s) {
            const Vec2 size = s->PixelSize();
            // Image rows run down while local y runs up, so the height is negated and image point
            // (0, 0) lands on the upper-left corner.
            const Affine2 imageToLocal{pr.w / size.x, 0, 0, -pr.h / size.y, pr.x, pr.y + pr.h};
            ctx.render.DrawSpriteMapped(*s, toPixels * imageToLocal, c);
            return;
        }
        const Affine2& m = placement.localToScreen;
        if (m.b == 0 && m.c == 0) {
            UiPlacement box{m, pr};
            ctx.render.FillRect(box.ScreenBounds(), c);
            return;
        }
        SDL_FPoint p[4];
        const Vec2 corners[4] = {{pr.x, pr.y}, {pr.x + pr.w, pr.y}, {pr.x + pr.w, pr.y + pr.h}, {pr.x, pr.y + pr.h}};
        for (int i = 0; i < 4; ++i) {
            const Vec2 q = toPixels.Apply(corners[i]);
            p[i] = {q.x, q.y};
        }
        ctx.render.FillQuadPixels(p, c);
        return;
    }

    const std::vector<Vec2> poly = FillPolygon(fillMethod, fillOrigin, fillClockwise, fillAmount);
    if (poly.empty()) return;
    std::vector<Vec2> pixels, uv;
    pixels.reserve(poly.size());
    uv.reserve(poly.size());
    for (const Vec2& q : poly) {
        pixels.push_back(toPixels.Apply({pr.x + q.x * pr.w, pr.y + q.y * pr.h}));
        uv.push_back({q.x, 1 - q.y});
    }
    SDL_Texture* texture = nullptr;
    if (s) {
        // The lengths of the matrix columns are pixels per local unit, so the texture is asked for
        // at its drawn size even when the image is turned.
        const Vec2 k{Vec2{toPixels.a, toPixels.b}.Length(), Vec2{toPixels.c, toPixels.d}.Length()};
        texture = ctx.render.TextureFor(*s, {pr.w * k.x, pr.h * k.y}).texture;
        if (!texture) return;
    }
    DrawPolygon(ctx.render, texture, pixels, uv, c);
}

}  // namespace sf
