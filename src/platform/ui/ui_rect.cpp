/*
 * Computes where UI rectangles lie and answers questions about them. PlaceChild works from the
 * root down: it needs the finished parent placement, lays the child out in the parent's local
 * rectangle and chains the child's own transform on, so turns and scales add up along the tree.
 * The screen queries then read only that placement.
 */
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>
#include "platform/data/fields.h"

namespace sf {

SF_DEFINE_COMPONENT(RectTransform) {
    type.Field("anchorMin", &RectTransform::anchorMin);
    type.Field("anchorMax", &RectTransform::anchorMax);
    type.Field("pivot", &RectTransform::pivot);
    type.Field("anchoredPosition", &RectTransform::anchoredPosition);
    type.Field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform::Layout RectTransform::LayoutIn(const Rect& parent) const {
    const Vec2 lo{parent.x + parent.w * anchorMin.x, parent.y + parent.h * anchorMin.y};
    const Vec2 hi{parent.x + parent.w * anchorMax.x, parent.y + parent.h * anchorMax.y};
    // With parent {0, 0, 200, 100}, anchors (0, 0) to (1, 1), a centred pivot and sizeDelta (-40,
    // -20), the size is 160 by 80, the pivot lies at (100, 50) and the rectangle is {-80, -40,
    // 160, 80}.
    const Vec2 span = hi - lo;
    const Vec2 size{std::max(0.0f, span.x + sizeDelta.x), std::max(0.0f, span.y + sizeDelta.y)};
    Layout out;
    out.pivotPosition = Vec2{lo.x + span.x * pivot.x, lo.y + span.y * pivot.y} + anchoredPosition;
    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return out;
}

RectTransform::Layout RectTransform::Fill(const Rect& parent) {
    const float w = std::max(0.0f, parent.w), h = std::max(0.0f, parent.h);
    return {parent.Center(), {-w * 0.5f, -h * 0.5f, w, h}};
}

UiPlacement PlaceChild(const UiPlacement& parent, const Object& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    const RectTransform::Layout layout = rt ? rt->LayoutIn(parent.rect) : RectTransform::Fill(parent.rect);
    const Vec3 s = child.LocalScale();
    UiPlacement out;
    // The child's transform is applied first, taking its local points into the parent's space;
    // swapping the factors would turn and scale about the wrong point.
    out.localToScreen = parent.localToScreen * Affine2::TRS(layout.pivotPosition, child.LocalRotation(), {s.x, s.y});
    out.rect = layout.rect;
    return out;
}

void UiPlacement::ScreenCorners(Vec2 (&out)[4]) const {
    out[0] = ToScreen({rect.x, rect.y});
    out[1] = ToScreen({rect.x + rect.w, rect.y});
    out[2] = ToScreen({rect.x + rect.w, rect.y + rect.h});
    out[3] = ToScreen({rect.x, rect.y + rect.h});
}

Rect UiPlacement::ScreenBounds() const {
    Vec2 c[4];
    ScreenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 UiPlacement::Scale() const {
    const Affine2& m = localToScreen;
    return {Vec2{m.a, m.b}.Length(), Vec2{m.c, m.d}.Length()};
}

bool UiPlacement::HasArea() const {
    const Affine2& m = localToScreen;
    // The determinant is near zero when the axes collapse, and Contains relies on this check
    // before it inverts the matrix.
    return rect.w > 0 && rect.h > 0 && std::fabs(m.a * m.d - m.b * m.c) > 1e-12f;
}

bool UiPlacement::Contains(Vec2 screen) const {
    if (!HasArea()) return false;
    // Testing in local space lets a turned rectangle be hit by its true shape, not by its screen
    // box.
    const Vec2 local = localToScreen.Inverse().Apply(screen);
    // A hair of slack so that a point on an edge computed through the inverse still counts.
    const float ex = rect.w * 1e-5f, ey = rect.h * 1e-5f;
    return local.x >= rect.x - ex && local.x <= rect.x + rect.w + ex && local.y >= rect.y - ey &&
           local.y <= rect.y + rect.h + ey;
}

}  // namespace sf
