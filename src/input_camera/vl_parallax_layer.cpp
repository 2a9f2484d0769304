#include "input_camera/vl_parallax_layer.h"
#include <cmath>
#include "game_world/game_world_vorl.h"
#include "input_camera/gameplay_camera_vorl.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

SF_DEFINE_COMPONENT(VLParallaxLayer) {
    type.Field("_speed", &VLParallaxLayer::_speed);
}

bool VLParallaxLayer::CameraPosition(sf::Vec3& out) {
    GameWorldVorl* world = GameWorldVorl::Instance();
    GameplayCameraVorl* cam = world->GameplayCam.Get();
    // The level controller finds its camera when a level starts; before that the
    // scene's "Camera" is the same object.
    if (!cam)
        if (sf::Object* o = sf::Find("Camera")) cam = o->GetComponent<GameplayCameraVorl>();
    if (!cam) return false;
    out = cam->GetObject().Position();
    return true;
}

void VLParallaxLayer::OnStart() { CameraPosition(_dragOrigin); }

void VLParallaxLayer::OnAfterFrame() {
    sf::Vec3 camera;
    if (!CameraPosition(camera)) return;
    const sf::Vec3 delta = camera - _dragOrigin;
    sf::Object& o = GetObject();
    // Along the layer's own x axis.
    const float angle = o.Rotation() * sf::kDeg2Rad;
    const float dx = -delta.x * _speed * sf::Time::FixedDeltaTime();
    o.SetPosition(o.Position() + sf::Vec3{std::cos(angle) * dx, std::sin(angle) * dx, 0});
    _dragOrigin = camera;
}
