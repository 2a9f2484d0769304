#pragma once
// Base of the UI widgets that draw (images, texts). A graphic draws in its object's
// rectangle on the screen; its colour multiplies what it draws, and a button tints it
// on top of that. Only graphics under a shown canvas draw.
#include <cstdint>
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace sf {

class RenderContext;
class TextCache;

struct UiDrawContext {
    RenderContext& render;
    TextCache& texts;
};

inline Color MultiplyColors(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

class Graphic : public Component {
    SF_COMPONENT(Graphic, Component)
public:
    // ---- data fields ----
    Color color = Color::White();
    // Takes pointer hits: a hit on it goes to the nearest button at or above it, and
    // hides whatever lies below it from the pointer.
    bool raycastTarget = true;

    // Set by a button for its normal, pressed or disabled look; not saved.
    Color tint = Color::White();
    Color DrawColor() const { return MultiplyColors(color, tint); }

    virtual void Draw(UiDrawContext& ctx, const UiPlacement& placement) = 0;
};

}  // namespace sf
