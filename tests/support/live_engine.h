#pragma once
// A live engine and what every test that drives one needs: frames on the headless
// clock, seconds of them, objects found by name or path, and whether one is shown.
// Fixtures inherit it, so `engine`, Frames and Seconds read as the engine's own.
#include <string>
#include "platform/core/engine.h"

namespace sf {
class InputSystem;
class Object;
struct RunResult;
}

namespace support {

constexpr double kFrame = 1.0 / 60.0;

// An engine on the small assets of a fixture folder: tests/fixtures/FOLDER/assets.
sf::EngineConfig FixtureConfig(const std::string& folder);

class LiveEngine {
public:
    explicit LiveEngine(const sf::EngineConfig& config = {}) : engine(config) {}

    // `n` frames of `seconds` each.
    void Frames(int n, double seconds = kFrame);
    // As many 1/60 s frames as make `seconds`, rounded to the nearest.
    void Seconds(double seconds);
    // Frames until `done` answers true, at most `limit` seconds of them; done's last answer.
    template <class Pred>
    bool SecondsUntil(double limit, Pred done) {
        for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) Frames(1);
        return done();
    }
    // The object of the active scene at `path` ("Screens/PausePanel/Board"), active or
    // not; throws std::runtime_error naming the path when there is none.
    sf::Object& Named(const std::string& path);
    // Whether the object at `path` is active in the hierarchy (false when there is none).
    bool Shown(const std::string& path);
    // The runner's lines in `script`, one 1/60 s frame at a time, pointer and keys through
    // `input`; `file` is the name its errors give.
    sf::RunResult RunScript(const std::string& script, sf::InputSystem* input = nullptr,
                            const std::string& file = "test.txt");

    sf::Engine engine;
};

}  // namespace support
