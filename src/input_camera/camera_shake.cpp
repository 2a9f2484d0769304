#include "input_camera/camera_shake.h"
#include <algorithm>
#include <cmath>
#include "platform/core/time.h"
#include "platform/render/camera.h"

SF_DEFINE_COMPONENT(CameraShake) { type.Field("_maxStrength", &CameraShake::_maxStrength); }

void CameraShake::Kick(float strength, float seconds) {
    sf::Camera* cam = sf::Camera::Main();
    if (!cam || strength <= 0 || seconds <= 0) return;
    CameraShake* shake = cam->GetComponent<CameraShake>();
    if (!shake) shake = &cam->GetObject().AddComponent<CameraShake>();
    // What is left of the current shake, or the new kick, whichever is stronger.
    const float now = shake->_duration > 0 ? shake->_strength * shake->_left / shake->_duration : 0.0f;
    const float s = std::min(strength, shake->_maxStrength);
    if (s < now) return;
    shake->_strength = s;
    shake->_duration = seconds;
    shake->_left = seconds;
}

void CameraShake::OnFrame() {
    sf::Camera* cam = GetComponent<sf::Camera>();
    if (!cam) return;
    const float dt = sf::Time::DeltaTime();
    if (_left <= 0) {
        cam->drawOffset = {};
        return;
    }
    _left = std::max(0.0f, _left - dt);
    _phase += dt;
    // Two incommensurate wobbles, no random numbers: the game's seeded sequence stays
    // the same with and without shakes.
    const float a = _strength * (_left / _duration);
    const double t = _phase * 2 * 3.14159265358979;
    cam->drawOffset = {a * static_cast<float>(std::sin(t * 23.0)), a * 0.7f * static_cast<float>(std::sin(t * 31.0 + 1.3))};
}

void CameraShake::OnDestroy() {
    if (sf::Camera* cam = GetComponent<sf::Camera>()) cam->drawOffset = {};
}
