#pragma once
// A live engine on tests/fixtures/render drawing into a headless window: a render
// system of the given size and a camera of size 1 looking at the origin, so that a
// world unit is half the window's height in pixels.
#include <memory>
#include <string>
#include "platform/core/math.h"
#include "platform/render/render.h"
#include "support/live_engine.h"

namespace sf { struct Sprite; }

namespace support {

class HeadlessRender : public LiveEngine {
public:
    HeadlessRender(int width, int height, sf::Color background);
    ~HeadlessRender();

    // The window's size with the render system's other settings at their defaults.
    sf::RenderConfig Window() const;
    // A new render system of `config`, with a texture cache of its own, in place of the old.
    void Restart(const sf::RenderConfig& config);
    // Everything goes, a new camera comes.
    void ClearScene();
    // Sprites/NAME of the fixture assets; a test failure when there is none.
    const sf::Sprite& SpriteNamed(const std::string& name);

    std::unique_ptr<sf::RenderSystem> render;
    sf::Object* camera = nullptr;

private:
    void MakeCamera();
    int _width, _height;
    sf::Color _background;
};

}  // namespace support
