/*
 * Runs the game binary through the shell, waits for it to end and gathers what it left behind into
 * a GameRun. RunScript only writes the script file and hands over to RunGame. The queries then
 * work on the trace held in memory, nearly all of them through Events, while Stored reads the
 * progress file from disk at each call.
 */
#include "support/game_process.h"

#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace support {

std::vector<nlohmann::json> GameRun::Events(const std::string& event, const std::string& after, int from) const {
    std::vector<nlohmann::json> out;
    int seen = 0;
    bool counting = after.empty();
    for (const auto& l : trace) {
        const std::string e = l.value("event", "");
        if (counting && e == event) out.push_back(l);
        // Tested after the push, so the matching `after` line is itself left out. For a trace A B
        // A B, Events("B", "A", 2) gives only the last B; if the `from`-th line never comes, the
        // result is empty.
        if (!counting && e == after && ++seen == from) counting = true;
    }
    return out;
}

std::vector<std::string> GameRun::Values(const std::string& event, const std::string& field) const {
    std::vector<std::string> out;
    for (const auto& l : Events(event)) {
        const auto it = l.find(field);
        // A missing field gives "", which keeps the result in step with Events; strings lose their
        // quotes and a number 3 reads "3".
        out.push_back(it == l.end() ? std::string() : it->is_string() ? it->get<std::string>() : it->dump());
    }
    return out;
}

bool GameRun::Logged(const std::string& text) const {
    for (const auto& l : Events("log"))
        if (l.value("text", "") == text) return true;
    return false;
}

bool GameRun::LastActive(const std::string& object) const {
    bool active = false;
    for (const auto& l : Events("active"))
        if (l.value("object", "") == object) active = l.value("active", false);
    return active;
}

std::optional<nlohmann::json> GameRun::Stored(const std::string& key) const {
    const std::string text = ReadFile(dataDir / "progress.json");
    if (text.empty()) return std::nullopt;
    // With exceptions off, broken JSON gives a discarded value, which fails is_object below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains(key)) return std::nullopt;
    return j[key];
}

GameRun RunGame(const fs::path& dir, const std::string& args) {
    GameRun run;
    run.dataDir = dir / "data";
    const fs::path trace = dir / "trace.jsonl", out = dir / "output.txt";
    std::error_code ec;
    // An old trace would pass for this run's if the game ended before writing one. The data folder
    // stays, so a second run in `dir` continues its progress.
    fs::remove(trace, ec);
    const std::string cmd = std::string("'") + SLINGFALL_BINARY + "' --headless --data-dir '" + run.dataDir.string() +
                            "' --trace '" + trace.string() + "' " + args + " > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(out);
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

GameRun RunScript(const fs::path& dir, const std::string& script, const std::string& args) {
    const fs::path file = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the game opens it.
    std::ofstream(file) << script;
    return RunGame(dir, "--script '" + file.string() + "' " + args);
}

std::string Fixture(const std::string& rel) {
    std::string path = SLINGFALL_TEST_FIXTURES;
    path += '/';
    path += rel;
    return path;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace support
