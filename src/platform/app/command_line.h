#pragma once
// What the command line asks of a run (App::ParseCommandLine reads it; App::Usage
// describes it).
#include <cstdint>
#include <optional>
#include <string>

namespace sf {

struct AppSettings {
    bool headless = false;
    std::string dataDir;    // empty: the user's data folder
    uint64_t seed = 1;
    std::string script;     // empty: no script
    std::optional<int64_t> frames;
    std::string trace;      // empty: no trace
    int width = 1280, height = 720;
    std::string scene;      // empty: build index 0
    bool touchEmulation = true;
    std::optional<double> adsDelay;  // seconds; unset: the advertising module's default
    std::optional<double> adsFail;   // probability 0..1; unset: never fails
    struct Level { int map = 0, level = 0; };
    std::optional<Level> level;
    std::string assetsDir;  // empty: the build's assets folder
    bool drawFrames = true; // headless: false draws only the pictures asked for
};

}  // namespace sf
