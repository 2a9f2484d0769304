#pragma once
// The game binary run headless in a child process, as players' scripts and tools run
// it: its exit code, what it printed, its trace (one JSON object a line) and the
// progress it stored, all in a folder of the test's own.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace support {

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
    std::vector<nlohmann::json> trace;
    std::filesystem::path dataDir;

    // The trace lines of `event`, in order; from the line after the `from`-th one of
    // event `after` (counted from 1) when `after` is given.
    std::vector<nlohmann::json> Events(const std::string& event, const std::string& after = "", int from = 1) const;
    // The `field` of every `event` line, as text.
    std::vector<std::string> Values(const std::string& event, const std::string& field) const;
    int Count(const std::string& event) const { return static_cast<int>(Events(event).size()); }
    bool Logged(const std::string& text) const;
    // The last "active" state the trace gives the object.
    bool LastActive(const std::string& object) const;
    double EndTime() const { return trace.empty() ? 0 : trace.back().value("time", 0.0); }
    // The value the progress store keeps for `key` on disk; nullopt when it keeps none.
    std::optional<nlohmann::json> Stored(const std::string& key) const;
};

// Runs `slingfall --headless ARGS` with its data folder, trace and output under `dir`.
// `args` is shell text: quote paths in it.
GameRun RunGame(const std::filesystem::path& dir, const std::string& args);

// RunGame with `script` written to a file under `dir` and passed as --script.
GameRun RunScript(const std::filesystem::path& dir, const std::string& script, const std::string& args = "");

// A fixture file's path: tests/fixtures/REL.
std::string Fixture(const std::string& rel);

// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

}  // namespace support
