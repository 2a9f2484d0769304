#pragma once
// The root of a UI tree: a screen-space overlay drawn over the world. Canvases draw in
// their sorting order (equal orders: the earlier made first); inside one, an object
// draws before its children and earlier siblings before later ones, so later ones are
// on top. A Canvas below another Canvas is an ordinary part of the outer one.
//
// Without a CanvasScaler a canvas measures in screen units. With one it scales the
// interface with the screen: scale = 2^lerp(log2(w / refW), log2(h / refH), match),
// so match 0 follows the width, 1 the height, and 0.5 their geometric mean.
#include <vector>
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace sf {

class CanvasScaler : public Component {
    SF_COMPONENT(CanvasScaler, Component)
public:
    // ---- data fields ----
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0;  // 0 width ... 1 height

    // Screen units per reference pixel. A reference side of zero or less counts as the
    // screen's (no scaling along it); the match weight is clamped to 0..1.
    static float ScaleFor(Vec2 screen, Vec2 reference, float match);
    float ScaleFor(Vec2 screen) const { return ScaleFor(screen, referenceResolution, matchWidthOrHeight); }
};

class Canvas : public Component {
    SF_COMPONENT(Canvas, Component)
public:
    Canvas();
    ~Canvas() override;

    // ---- data fields ----
    int sortingOrder = 0;

    // Screen units per reference pixel on a screen of that size.
    float ScaleFactor(Vec2 screen) const;
    // The canvas itself: its rectangle covers the screen, in reference pixels.
    UiPlacement RootPlacement(Vec2 screen) const;
    // No Canvas above it.
    bool IsRoot() const;

    // The shown root canvases of live scenes, in draw order.
    static std::vector<Canvas*> RootsInDrawOrder();
    // The same into `out`, which is cleared first and keeps its capacity.
    static void RootsInDrawOrder(std::vector<Canvas*>& out);

    void OnActivate() final;
    void OnDeactivate() final;

private:
    void Unlist();
    uint64_t _serial;
    bool _listed = false;
};

}  // namespace sf
