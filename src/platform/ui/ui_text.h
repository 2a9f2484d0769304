#pragma once
// A text label in its object's rectangle. Sizes are reference pixels; the text is
// rendered at the size it appears on the screen, so it stays sharp at any scale.
// Lines wrap at the rectangle's width unless `wrap` is off; a line longer than the
// rectangle (or more lines than fit) spills over it, placed by the alignment.
// A text takes no pointer hits unless raycastTarget is set.
#include <string>
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_named_enum.h"
#include "platform/ui/ui_text_cache.h"

namespace sf {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

template <>
struct FieldTraits<TextAlign> : NamedEnumTraits<TextAlign> {
    static constexpr NamedValue<TextAlign> kNames[] = {
        {"top-left", TextAlign::TopLeft},       {"top", TextAlign::Top},       {"top-right", TextAlign::TopRight},
        {"left", TextAlign::Left},              {"center", TextAlign::Center}, {"right", TextAlign::Right},
        {"bottom-left", TextAlign::BottomLeft}, {"bottom", TextAlign::Bottom}, {"bottom-right", TextAlign::BottomRight}};
};

class Text : public Graphic {
    SF_COMPONENT(Text, Graphic)
public:
    Text();

    // ---- data fields ----
    std::string text;
    UiFont font = UiFont::Body;
    float fontSize = 32;
    TextAlign alignment = TextAlign::Center;
    bool wrap = true;
    float outlineWidth = 0;  // 0: no outline
    Color outlineColor = Color::Black();
    Vec2 shadowOffset{0, 0};  // [0, 0]: no shadow; y up
    Color shadowColor{0, 0, 0, 0.5f};

    void Draw(UiDrawContext& ctx, const UiPlacement& placement) override;

    // Where the text's image lands in the object's local space at the given pixels per
    // local unit, for an image of imageW x imageH pixels.
    Rect TextBox(const Rect& rect, Vec2 pixelsPerUnit, int imageW, int imageH) const;

private:
    // The cache keys of the last draw, refilled in place so that an unchanged text is
    // looked up without building a string.
    TextKey _key, _outlinedKey;
};

}  // namespace sf
