/*
 * Steps the engine by hand, so game time passes only as fast as a test asks for it. Frames is the
 * base that Seconds builds on, while RunScript lets the runner call for each frame.
 */
#include "support/live_engine.h"

#include <cmath>
#include <stdexcept>
#include "platform/app/runner.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace support {

sf::EngineConfig FixtureConfig(const std::string& folder) {
    sf::EngineConfig c;
    std::string dir = SLINGFALL_TEST_FIXTURES;
    dir += '/';
    dir += folder;
    dir += "/assets";
    c.assetsDir = dir;
    return c;
}

void LiveEngine::Frames(int n, double seconds) {
    for (int i = 0; i < n; ++i) engine.Frame(seconds);
}

sf::RunResult LiveEngine::RunScript(const std::string& script, sf::InputSystem* input, const std::string& file) {
    sf::Runner::Config config;
    config.input = input;
    config.frame = [this] {
        engine.Frame(kFrame);
        return true;
    };
    return sf::Runner::Run(sf::Runner::Parse(script, file), config);
}

// Rounds instead of cutting off: 0.58 s is 34.8 frames and runs 35.
void LiveEngine::Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }

sf::Object& LiveEngine::Named(const std::string& path) {
    sf::Object* o = engine.ActiveScene().FindIncludingInactive(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

// Needs every parent active too, so a panel inside a hidden screen counts as not shown.
bool LiveEngine::Shown(const std::string& path) {
    const sf::Object* o = engine.ActiveScene().FindIncludingInactive(path);
    return o && o->ActiveInHierarchy();
}

}  // namespace support
