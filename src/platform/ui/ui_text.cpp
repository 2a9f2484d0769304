/*
 * Draws a label by asking the context's text cache for an image rendered at its on-screen pixel
 * size, then mapping that image back into the object's rectangle. Draw works out the scale and
 * fills the cache key, TextBox places the image by the alignment, and a local mapping turns image
 * pixels into output pixels. Shadow, outline and main text are drawn in that order, so each covers
 * the one before it.
 */
#include "platform/ui/ui_text.h"

#include <cmath>
#include "platform/render/render_context.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_text_cache.h"

namespace sf {

SF_DEFINE_COMPONENT(Text) {
    type.Field("text", &Text::text);
    type.Field("font", &Text::font);
    type.Field("fontSize", &Text::fontSize);
    type.Field("alignment", &Text::alignment);
    type.Field("wrap", &Text::wrap);
    type.Field("outlineWidth", &Text::outlineWidth);
    type.Field("outlineColor", &Text::outlineColor);
    type.Field("shadowOffset", &Text::shadowOffset);
    type.Field("shadowColor", &Text::shadowColor);
}

namespace {
int Column(TextAlign a) {
    switch (a) {
        case TextAlign::TopLeft: case TextAlign::Left: case TextAlign::BottomLeft: return 0;
        case TextAlign::Top: case TextAlign::Center: case TextAlign::Bottom: return 1;
        default: return 2;
    }
}
int Row(TextAlign a) {  // 0 top, 1 middle, 2 bottom
    switch (a) {
        case TextAlign::TopLeft: case TextAlign::Top: case TextAlign::TopRight: return 0;
        case TextAlign::Left: case TextAlign::Center: case TextAlign::Right: return 1;
        default: return 2;
    }
}
}  // namespace

Text::Text() { raycastTarget = false; }

// Local y points up, so the top row adds the leftover height and the bottom row adds none. For a
// 200 x 50 rectangle at the origin, k = 2 and a 100 x 40 image, the box is 50 x 20: centred it
// lands at (75, 15), at the top y is 30. An oversized image makes the leftover negative and hangs
// over the side opposite its alignment, or over both when centred.
Rect Text::TextBox(const Rect& rect, Vec2 k, int imageW, int imageH) const {
    const float w = static_cast<float>(imageW) / k.x, h = static_cast<float>(imageH) / k.y;
    const int col = Column(alignment), row = Row(alignment);
    const float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.w - w;
    const float y = row == 2 ? rect.y : row == 1 ? rect.y + (rect.h - h) * 0.5f : rect.y + rect.h - h;
    return {x, y, w, h};
}

void Text::Draw(UiDrawContext& ctx, const UiPlacement& placement) {
    if (text.empty() || fontSize <= 0) return;
    const Color main = DrawColor();
    if (main.a <= 0) return;
    const Affine2 toPixels = ScreenToPixels(ctx.render) * placement.localToScreen;
    // The lengths of the transformed x and y axes, so a rotated label keeps its text size and the
    // two scales may differ.
    const Vec2 k{Vec2{toPixels.a, toPixels.b}.Length(), Vec2{toPixels.c, toPixels.d}.Length()};
    // The negated tests also reject NaN; a zero scale would be divided by below.
    if (!(k.x > 0) || !(k.y > 0)) return;

    TextKey& key = _key;
    key.text = text;
    key.font = font;
    // Font size 32 at k.y = 1.5 asks for 48 pixels; a size that rounds to 0 draws nothing.
    key.pixelSize = static_cast<int>(std::lround(fontSize * k.y));
    if (key.pixelSize < 1) return;
    // Kept at 1 or more, because 0 in the key means no wrapping.
    key.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(placement.rect.w * k.x))) : 0;
    const int col = Column(alignment);
    key.align = col == 0 ? TextWrapAlign::Left : col == 1 ? TextWrapAlign::Center : TextWrapAlign::Right;
    const TextImage image = ctx.texts.Get(ctx.render.Sdl(), key);
    if (!image.texture) return;
    // A new text's texture may sit at a freed one's address.
    ctx.render.Sign(key.text);
    const Rect box = TextBox(placement.rect, k, image.width, image.height);

    // From the image's pixels (y down from its top-left) to output pixels, shifted by
    // `offset` local units.
    auto mapping = [&](Vec2 offset, float growPixels) {
        // Flips y and puts the image's origin at the box's top-left corner. An outline image has
        // an extra border, so growPixels moves the origin left and up by it: 3 pixels at k = 1.5
        // is 2 local units.
        const Affine2 imageToLocal{1 / k.x, 0, 0, -1 / k.y, box.x + offset.x - growPixels / k.x,
                                   box.y + box.h + offset.y + growPixels / k.y};
        return toPixels * imageToLocal;
    };
    if ((shadowOffset.x != 0 || shadowOffset.y != 0) && shadowColor.a > 0) {
        const Color c{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * main.a};
        DrawTextureMapped(ctx.render, image.texture, image.width, image.height, mapping(shadowOffset, 0), c);
    }
    if (outlineWidth > 0 && outlineColor.a > 0) {
        TextKey& outlined = _outlinedKey;
        outlined = key;
        // At least 1, since an outline of 0 would be the key of the plain text.
        outlined.outline = std::max(1, static_cast<int>(std::lround(outlineWidth * k.y)));
        // The outline widens every line by twice its width; wrap it at the same words.
        if (outlined.wrapWidth > 0) outlined.wrapWidth += 2 * outlined.outline;
        const TextImage o = ctx.texts.Get(ctx.render.Sdl(), outlined);
        if (o.texture) {
            const Color c{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * main.a};
            DrawTextureMapped(ctx.render, o.texture, o.width, o.height, mapping({0, 0}, float(outlined.outline)), c);
        }
    }
    DrawTextureMapped(ctx.render, image.texture, image.width, image.height, mapping({0, 0}, 0), main);
}

}  // namespace sf
