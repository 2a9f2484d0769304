#include "input_camera/gameplay_camera_vorl.h"
#include <cmath>
#include "platform/camera.h"
#include "platform/time.h"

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
    _minWidth = _initialCameraRect.w;
}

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
    sf::Vec3 v = cam->WorldToViewportPoint({r.x + r.w, r.y, 0});
    float target = (v.x >= v.y ? std::fabs(r.w) / cam->Aspect() : std::fabs(r.h)) * 0.5f;
    float t = sf::Clamp(_dampTime * sf::Time::DeltaTime(), 0, 1);
    cam->orthographicSize = sf::Lerp(cam->orthographicSize, target, t);
    return target;
}

// Following the bird and panning come with the camera's own work; the view size
// already glides to the wanted width.
void GameplayCameraVorl::OnFrame() {
    _isDraging = false;
    CalculateOrthographicSize();
}

void GameplayCameraVorl::ZoomCamera(float zoomFactor) {
    _initialCameraRect.w = sf::Clamp(_initialCameraRect.w + zoomFactor, _minWidth, _maxWidth);
}

void GameplayCameraVorl::SetCameraWidth(float width) {
    _initialCameraRect.w = sf::Clamp(width, _minWidth, _maxWidth);
}
