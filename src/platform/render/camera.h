#pragma once
// The orthographic camera. Screen positions are in screen units (the pointer's units:
// window points, which are pixels except on HiDPI displays), x right and y UP from the
// bottom-left corner; viewport positions run 0..1 across the view, origin lower left.
// The view is 2 x orthographicSize world units high and as wide as the screen's aspect
// ratio makes it; its centre is the camera object's world position (rotation and scale
// of the camera object are ignored).
#include <optional>
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sf {

// The conversions for one camera state and one screen size: a plain value, so the
// input converter can keep the view the player saw while the frame runs.
struct CameraView {
    Vec3 position;                 // camera world position
    float orthographicSize = 5;    // half the view height, world units
    Vec2 screenSize{1280, 720};    // screen units; both at least 1

    float Aspect() const { return screenSize.x / screenSize.y; }
    float ViewHeight() const { return 2 * orthographicSize; }
    float ViewWidth() const { return ViewHeight() * Aspect(); }
    // Screen units per world unit.
    float Scale() const { return screenSize.y / ViewHeight(); }
    // The visible world rectangle (lower-left corner, size).
    Rect WorldRect() const;

    // z of a screen point is the distance from the camera along the view direction;
    // z of a world point from ScreenToWorldPoint is camera z + that distance.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
};

// A ray from the camera through a screen point; orthographic, so always along +z.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
};

class Camera : public Component {
    SF_COMPONENT(Camera, Component)
public:
    ~Camera() override;

    // ---- data fields ----
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // World units the picture of the world is moved by when it is drawn (a shake):
    // the camera's position, its conversions and the input are unaffected.
    Vec2 drawOffset{};

    // The main camera: the active camera tagged "MainCamera", else the one that has been
    // active longest; nullptr when there is none.
    static Camera* Main();

    // The current screen (see Render::ScreenSize) seen by this camera.
    CameraView View() const;
    float Aspect() const { return View().Aspect(); }
    Vec2 ScreenSize() const { return View().screenSize; }

    Vec3 WorldToScreenPoint(Vec3 world) const { return View().WorldToScreenPoint(world); }
    Vec3 ScreenToWorldPoint(Vec3 screen) const { return View().ScreenToWorldPoint(screen); }
    Vec3 WorldToViewportPoint(Vec3 world) const { return View().WorldToViewportPoint(world); }
    Vec3 ViewportToWorldPoint(Vec3 viewport) const { return View().ViewportToWorldPoint(viewport); }
    Vec3 ScreenToViewportPoint(Vec3 screen) const { return View().ScreenToViewportPoint(screen); }
    Vec3 ViewportToScreenPoint(Vec3 viewport) const { return View().ViewportToScreenPoint(viewport); }
    Ray ScreenPointToRay(Vec3 screen) const;

    // Points Input::screenToWorld at the main camera as it is now (cleared when there
    // is none), so presses on colliders are tested against the view that was drawn.
    static void UpdateInputConverter();

    void OnActivate() final;
    void OnDeactivate() final;

private:
    uint64_t _serial = 0;
    bool _listed = false;
};

}  // namespace sf
