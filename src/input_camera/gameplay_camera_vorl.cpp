/*
 * Runs two separate glides each frame: the view size towards the width kept in
 * _initialCameraRect.w, and, in a level, the x position towards a resting point. Zoom calls change
 * only that wanted width, which also sets how far the camera may pan. DragCamera moves the camera
 * itself and holds off the resting-point glide for the next in-level OnFrame.
 */
#include "input_camera/gameplay_camera_vorl.h"
#include <cmath>
#include "game_world/game_world_vorl.h"
#include "pieces/bird_vorl.h"
#include "platform/render/camera.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "screens/playing_script.h"

SF_DEFINE_COMPONENT(GameplayCameraVorl) {
    type.Field("_dampTime", &GameplayCameraVorl::_dampTime);
    type.Field("_minWidth", &GameplayCameraVorl::_minWidth);
    type.Field("_maxWidth", &GameplayCameraVorl::_maxWidth);
    type.Op("SetCameraWidth", &GameplayCameraVorl::SetCameraWidth);
    type.Op("ZoomCamera", &GameplayCameraVorl::ZoomCamera);
}

void GameplayCameraVorl::OnCreate() {
    _dragDistance = 1;
    _camera.Reset(GetComponent<sf::Camera>());
    _initialCameraRect = CalculateCameraRect();
    // The starting width replaces whatever _minWidth held, so zooming in stops at the starting
    // view.
    _minWidth = _initialCameraRect.w;
}

// A larger _dampTime glides faster: 2 at 60 frames a second covers 1/30 of the remaining way each
// frame. The clamp keeps a long frame from overshooting.
float GameplayCameraVorl::Damp() const { return sf::Clamp(_dampTime * sf::Time::DeltaTime(), 0, 1); }

sf::Rect GameplayCameraVorl::CalculateCameraRect() const {
    sf::Camera* cam = _camera.Get();
    if (!cam) return {};
    sf::CameraView v = cam->View();
    float h = 2 * cam->orthographicSize, w = h * v.Aspect();
    sf::Vec3 p = GetObject().Position();
    return {p.x - w / 2, p.y - h / 2, w, h};
}

float GameplayCameraVorl::CalculateOrthographicSize() {
    sf::Camera* cam = _camera.Get();
    if (!cam) return 0;
    const sf::Rect& r = _initialCameraRect;
    // Where the wanted rectangle's lower right corner falls in the view decides whether width or
    // height sets the size. By width, 20 units at aspect 2 give a half-height of 5.
    sf::Vec3 v = cam->WorldToViewportPoint({r.x + r.w, r.y, 0});
    float target = (v.x >= v.y ? std::fabs(r.w) / cam->Aspect() : std::fabs(r.h)) * 0.5f;
    cam->orthographicSize = sf::Lerp(cam->orthographicSize, target, Damp());
    return target;
}

bool GameplayCameraVorl::InLevel() {
    const PlayingScript* playing = PlayingScript::Instance.Get();
    const sf::Object* panel = playing ? playing->PlayingPanel.Get() : nullptr;
    return !panel || panel->ActiveInHierarchy();
}

void GameplayCameraVorl::OnFrame() {
    CalculateOrthographicSize();
    if (!InLevel()) return;
    if (!_isDraging) {
        float target = LeftBound();
        const BirdVorl* bird = GameWorldVorl::Instance()->GetCurrentBird();
        // Only the sign of _dragDistance counts: after a pull to the left, which moves the view
        // right, the camera rests at the right end.
        if (bird && bird->OutOfSlingShot() && bird->IsInFrontOfSlingshot()) target = RightBound() * 0.5f;
        else if (_dragDistance < 0) target = RightBound();
        FollowTarget({target, 0, 0});
    }
    _isDraging = false;
}

void GameplayCameraVorl::FollowTarget(sf::Vec3 targetPosition) {
    sf::Vec3 p = GetObject().Position();
    p.x = sf::Lerp(p.x, targetPosition.x, Damp());
    GetObject().SetPosition(p);
}

void GameplayCameraVorl::DragCamera(sf::Vec3 dragDistance) {
    const BirdVorl* bird = GameWorldVorl::Instance()->GetCurrentBird();
    if (bird && bird->IsFlying()) return;
    _isDraging = true;
    // A drag without movement keeps the last direction, so holding still does not change the
    // resting point.
    if (dragDistance.Length() > 0) _dragDistance = dragDistance.x;
    sf::Vec3 p = GetObject().Position();
    p.x = sf::Clamp(sf::Lerp(p.x, p.x - dragDistance.x, Damp()), LeftBound(), RightBound());
    GetObject().SetPosition(p);
}

void GameplayCameraVorl::ZoomCamera(float zoomFactor) {
    _initialCameraRect.w = sf::Clamp(_initialCameraRect.w + zoomFactor, _minWidth, _maxWidth);
}

void GameplayCameraVorl::SetCameraWidth(float width) {
    _initialCameraRect.w = sf::Clamp(width, _minWidth, _maxWidth);
}
