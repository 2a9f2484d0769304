// Levels played end to end by the headless game through the runner's real input path
// (`shoot`, `tap-special`): the level ends with an outcome in the trace, and each
// special bird answers the tap in flight once.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct Play {
    const char* name;
    const char* flags;
    std::string script;      // "SHOT" stands for the screenshot path
    std::vector<std::string> specials;  // kinds of the special events, in order
    bool ends = true;                   // the script waits for the outcome
};

class PlayScript : public ::testing::TestWithParam<Play> {};

std::vector<nlohmann::json> ReadTrace(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace

TEST_P(PlayScript, PlaysThroughTheRealInputPath) {
    const Play& p = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("slingfall_play_" + std::string(p.name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string script = p.script;
    const std::string shot = (dir / "flight.png").string();
    for (size_t at; (at = script.find("SHOT")) != std::string::npos;) script.replace(at, 4, shot);
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = std::string("'") + SLINGFALL_BINARY + "' --headless " + p.flags + " --data-dir '" + (dir / "data").string() +
                            "' --script '" + (dir / "script.txt").string() + "' --trace '" +
                            (dir / "trace.jsonl").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "out.txt").rdbuf();

    const auto trace = ReadTrace(dir / "trace.jsonl");
    int launches = 0;
    std::vector<std::string> specials;
    const nlohmann::json* outcome = nullptr;
    for (const auto& l : trace) {
        const std::string e = l.value("event", "");
        if (e == "launch") ++launches;
        if (e == "special") specials.push_back(l.value("kind", ""));
        if (e == "outcome") outcome = &l;
    }
    EXPECT_GE(launches, 1);
    if (p.ends) {
        ASSERT_NE(outcome, nullptr) << "the level never ended";
    }
    EXPECT_EQ(specials, p.specials);
    EXPECT_GT(fs::file_size(shot), 10000u) << "a screenshot of the flight";
}

INSTANTIATE_TEST_SUITE_P(
    Play, PlayScript,
    ::testing::Values(
        // The home scene comes after the splash screen.
        Play{"red_birds", "",
             "wait 3\nlevel 0 0\nwait 2.5\nshoot -1 -0.35\nwait 0.5\nscreenshot SHOT\n"
             "shoot -1 -0.5\nshoot -1 -0.2\nuntil outcome 40\n",
             {}},
        // A level whose first four birds are the four special kinds.
        Play{"four_specials", "--level 1 9",
             "until level 10\nwait 2.5\n"
             "shoot -1 -0.35\nwait 0.7\ntap-special\n"
             "shoot -1 -0.45\nwait 0.5\ntap-special\nwait 0.3\nscreenshot SHOT\n"
             "shoot -1 -0.35\nwait 0.6\ntap-special\n"
             "shoot -1 -0.35\nwait 0.5\ntap-special\ntap-special\n",
             {"black", "white", "blue", "yellow"}, false}),
    [](const ::testing::TestParamInfo<Play>& i) { return std::string(i.param.name); });
