#pragma once
// A picture in its object's rectangle: a sprite (stretched over the rectangle, or kept
// in shape with preserveAspect and placed by the pivot), or without a sprite a plain
// rectangle of the colour. A filled image shows only part of itself: fillAmount 0..1
// of it from one side (horizontal: "left" or "right", vertical: "bottom" or "top") or
// swept about its centre from a side ("radial": the origin is where the sweep starts).
// Origins that do not belong to the method are taken as its default (left, bottom,
// top for radial).
#include <vector>
#include "platform/data/resources.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_named_enum.h"

namespace sf {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial };
enum class FillOrigin { Default, Left, Right, Bottom, Top };

template <>
struct FieldTraits<ImageType> : NamedEnumTraits<ImageType> {
    static constexpr NamedValue<ImageType> kNames[] = {{"simple", ImageType::Simple}, {"filled", ImageType::Filled}};
};
template <>
struct FieldTraits<FillMethod> : NamedEnumTraits<FillMethod> {
    static constexpr NamedValue<FillMethod> kNames[] = {
        {"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial}};
};
template <>
struct FieldTraits<FillOrigin> : NamedEnumTraits<FillOrigin> {
    static constexpr NamedValue<FillOrigin> kNames[] = {{"default", FillOrigin::Default},
                                                         {"left", FillOrigin::Left},
                                                         {"right", FillOrigin::Right},
                                                         {"bottom", FillOrigin::Bottom},
                                                         {"top", FillOrigin::Top}};
};

class Image : public Graphic {
    SF_COMPONENT(Image, Graphic)
public:
    // ---- data fields ----
    const Sprite* sprite = nullptr;
    bool preserveAspect = false;
    ImageType imageType = ImageType::Simple;  // "type" names the class in scene data
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Default;
    float fillAmount = 1;
    bool fillClockwise = true;  // radial only

    // Shown instead of `sprite` while set (a button's sprite swap); not saved.
    const Sprite* overrideSprite = nullptr;
    const Sprite* ActiveSprite() const { return overrideSprite ? overrideSprite : sprite; }

    // Where the picture goes inside the object's rectangle (local space).
    Rect PictureRect(const Rect& rect) const;
    void Draw(UiDrawContext& ctx, const UiPlacement& placement) override;
};

// The shown part of a unit square (0..1, y up) as a polygon fanned from its first
// point; empty when nothing shows, the whole square for amounts of 1 or more.
std::vector<Vec2> FillPolygon(FillMethod method, FillOrigin origin, bool clockwise, float amount);

}  // namespace sf
