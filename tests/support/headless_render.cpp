/*
 * Couples a render system and a camera to the live engine. The engine is given only a raw pointer
 * to the render system, which this class owns, so each path that destroys one removes it from the
 * engine first.
 */
#include "support/headless_render.h"

#include <gtest/gtest.h>
#include "platform/core/scene.h"
#include "platform/data/resources.h"
#include "platform/render/camera.h"

namespace support {

HeadlessRender::HeadlessRender(int width, int height, sf::Color background)
    : LiveEngine(FixtureConfig("render")), _width(width), _height(height), _background(background) {
    render = std::make_unique<sf::RenderSystem>(Window());
    engine.AddSubsystem(render.get());
    MakeCamera();
}

HeadlessRender::~HeadlessRender() {
    engine.RemoveSubsystem(render.get());
    // The objects go while the render system still exists, so their teardown can still reach it.
    engine.ActiveScene().DestroyAllNow();
    render.reset();
}

sf::RenderConfig HeadlessRender::Window() const {
    sf::RenderConfig rc;
    rc.width = _width;
    rc.height = _height;
    return rc;
}

void HeadlessRender::Restart(const sf::RenderConfig& config) {
    engine.RemoveSubsystem(render.get());
    // The old system is gone before the new one is built, so two never exist at once.
    render.reset();
    render = std::make_unique<sf::RenderSystem>(config);
    engine.AddSubsystem(render.get());
}

void HeadlessRender::ClearScene() {
    engine.ActiveScene().DestroyAllNow();
    MakeCamera();
}

const sf::Sprite& HeadlessRender::SpriteNamed(const std::string& name) {
    const sf::Sprite* s = sf::Resources::LoadSprite("Sprites/" + name);
    EXPECT_NE(s, nullptr) << name;
    return *s;
}

void HeadlessRender::MakeCamera() {
    camera = &engine.ActiveScene().CreateObject("Camera");
    camera->SetPosition({0, 0, -10});
    auto& cam = camera->AddComponent<sf::Camera>();
    // Half the view's height in world units: in a window 100 pixels high, one unit covers 50.
    cam.orthographicSize = 1;
    cam.backgroundColor = _background;
}

}  // namespace support
