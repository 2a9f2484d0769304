#pragma once
// Anchored rectangles: where a UI object sits inside its parent's rectangle.
//
// Everything is in reference pixels (the canvas's units), y up. The anchors are
// fractions of the parent rectangle; equal anchors pin a point of the parent, unequal
// ones stretch with it. The object's rectangle is the anchor rectangle grown by
// sizeDelta, and its pivot (a fraction of its own size) lies at the anchor rectangle's
// pivot point moved by anchoredPosition. The object's local rotation and scale (its
// scene node) turn and scale it about the pivot; its local position is not used.
//
// A UI object without a RectTransform fills its parent's rectangle.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sf {

// One UI object placed on the screen.
struct UiPlacement {
    // From the object's local space (origin at its pivot, reference pixels) to screen
    // units (y up).
    Affine2 localToScreen;
    // The object's rectangle in its local space.
    Rect rect;

    Vec2 ToScreen(Vec2 local) const { return localToScreen.Apply(local); }
    // The centre of the rectangle on the screen.
    Vec2 ScreenCenter() const { return ToScreen(rect.Center()); }
    // The axis-aligned screen box around the (maybe turned) rectangle.
    Rect ScreenBounds() const;
    // The rectangle's corners on the screen: lower-left, lower-right, upper-right, upper-left.
    void ScreenCorners(Vec2 (&out)[4]) const;
    // False for a rectangle squashed to nothing.
    bool HasArea() const;
    bool Contains(Vec2 screen) const;
    // Screen units per reference pixel along the local x and y axes.
    Vec2 Scale() const;
};

class RectTransform : public Component {
    SF_COMPONENT(RectTransform, Component)
public:
    // ---- data fields ----
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    struct Layout {
        Vec2 pivotPosition;  // in the parent's local space
        Rect rect;           // in the object's own local space (origin at its pivot)
    };
    // The layout inside a parent rectangle given in the parent's local space. Sizes
    // below zero (a stretched object on a screen smaller than its margins) become zero.
    Layout LayoutIn(const Rect& parent) const;
    static Layout Fill(const Rect& parent);
};

// The placement of `child` (with or without a RectTransform) under `parent`.
UiPlacement PlaceChild(const UiPlacement& parent, const Object& child);

}  // namespace sf
