#pragma once
// A small level for the input and camera tests: the pieces' test world (ground at y = 0,
// the slingshot at x = -8) with the gameplay camera, the HUD and the real input path
// (events injected into an InputSystem that the engine reads every frame).
#include <gtest/gtest.h>
#include <string>
#include "input_camera/gameplay_camera_vorl.h"
#include "input_camera/hud.h"
#include "pieces/pieces_world.h"
#include "platform/render/camera.h"
#include "platform/services/input.h"

namespace play_test {

using pieces_test::kFrame;

// Keeps the press-on-collider conversion on the camera, as the render module does.
class InputConverter : public sf::Subsystem {
public:
    void ReadInput() override { sf::Camera::UpdateInputConverter(); }
};

inline sf::InputConfig ScreenConfig() {
    sf::InputConfig c;
    c.screenWidth = 1280;
    c.screenHeight = 720;
    return c;
}

class PlayWorld {
public:
    // The view is 20.58 x 11.58 units at the narrowest and the world 25.5 wide, so the
    // camera rests at x = -2.46 (left end) or +2.46 (right end).
    explicit PlayWorld(float dampTime = 2) : input(ScreenConfig()) {
        w.engine.AddSubsystem(&input);
        w.engine.AddSubsystem(&converter);
        sf::Object& camObj = sf::CreateObject("Camera");
        camObj.SetPosition({0, 3, -10});
        camObj.SetTag("MainCamera");
        camera = &camObj.AddComponent<sf::Camera>();
        camera->orthographicSize = 5.79f;
        cam = &camObj.AddComponent<GameplayCameraVorl>();
        cam->_dampTime = dampTime;
        cam->_maxWidth = 25.5f;
        w.world->GameplayCam.Reset(cam);
        hud = &sf::CreateObject("HUD").AddComponent<HUD>();
        hud->_zoomSpeed = 12;
        hud->_dragSpeed = 30;
    }
    ~PlayWorld() {
        w.engine.RemoveSubsystem(&converter);
        w.engine.RemoveSubsystem(&input);
    }

    // Window coordinates (y down) of a world point, as the player sees it now.
    sf::Vec2 WindowOf(sf::Vec3 world) const {
        const sf::Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, 720 - s.y};
    }
    void Press(sf::Vec2 window) {
        input.Inject(sf::InputEvent::MotionTo(window));
        input.Inject(sf::InputEvent::Button(0, true, window));
        w.Frames(1);
    }
    void MoveTo(sf::Vec2 window) {
        input.Inject(sf::InputEvent::MotionTo(window));
        w.Frames(1);
    }
    void Release() {
        const sf::Vec2 p = input.PointerPosition();
        input.Inject(sf::InputEvent::Button(0, false, {p.x, 720 - p.y}));
        w.Frames(1);
    }
    void Tap(sf::Vec2 window) {
        Press(window);
        Release();
    }
    float CameraX() const { return cam->GetObject().Position().x; }
    float ViewWidth() const { return cam->_initialCameraRect.w; }

    pieces_test::PiecesWorld w;
    sf::InputSystem input;
    InputConverter converter;
    sf::Camera* camera = nullptr;
    GameplayCameraVorl* cam = nullptr;
    HUD* hud = nullptr;
};

}  // namespace play_test
