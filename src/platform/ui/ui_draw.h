#pragma once
// Drawing helpers of the UI: textures and polygons under any placement, in the
// render context's output pixels.
#include <vector>
#include "platform/core/math.h"
#include "platform/render/render_context.h"

namespace sf {

// Screen units (y up) to output pixels (y down) for this context.
Affine2 ScreenToPixels(const RenderContext& ctx);

// A whole texture of texW x texH pixels through `texToPixels` (texture pixels, y down
// from its top-left, to output pixels). An unscaled, unturned texture lands on whole
// pixels, so text stays sharp (RenderContext::DrawTextureMapped, as world sprites).
void DrawTextureMapped(RenderContext& ctx, SDL_Texture* texture, int texW, int texH, const Affine2& texToPixels,
                       Color color);

// A convex polygon (or one fanned from its first point) in output pixels, textured
// with `uv` per point (0..1, v down) or filled with the colour when texture is null.
void DrawPolygon(RenderContext& ctx, SDL_Texture* texture, const std::vector<Vec2>& pixels,
                 const std::vector<Vec2>& uv, Color color);

}  // namespace sf
