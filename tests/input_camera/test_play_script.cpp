// Levels played end to end by the headless game through the runner's real input path
// (`shoot`, `tap-special`): the level ends with an outcome in the trace, and each
// special bird answers the tap in flight once.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Play {
    std::string name;
    std::string flags;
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

TEST_P(PlayScript, PlaysThroughTheRealInputPath) {
    const Play& p = GetParam();
    support::TempDir temp("slingfall-play-" + p.name);
    const fs::path dir = temp.Path();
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
    if (HasFailure()) temp.Keep();  // its trace and picture, for a look
}

// The first level of the home scene whose line-up holds all four special kinds: its
// birds are shot one after another, each tapped for its power, until every kind has
// flown. The shots are weak, steep lobs, tapped once the bird is past the slingshot's
// front and still climbing, so the level goes on whatever its pigs and blocks are.
Play FourSpecials() {
    static const std::vector<std::pair<std::string, std::string>> kinds = {
        {"BirdBlack", "black"}, {"BirdWhite", "white"}, {"BirdBlue", "blue"}, {"BirdYellow", "yellow"}};
    std::ifstream in(std::string(SLINGFALL_ASSETS_DIR) + "/Scenes/HomeScene.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    const nlohmann::json* maps = nullptr;
    for (const auto& o : scene["scene"]["objects"])
        if (o.value("name", "") == "Maps") maps = &o;
    if (!maps) return {"four_specials", "", "", {}};
    for (size_t m = 0; m < (*maps)["children"].size(); ++m) {
        const nlohmann::json* levels = nullptr;
        for (const auto& c : (*maps)["children"][m]["children"])
            if (c.value("name", "") == "Levels") levels = &c;
        if (!levels) continue;
        for (size_t l = 0; l < (*levels)["children"].size(); ++l) {
            std::vector<std::string> lineUp;
            for (const auto& comp : (*levels)["children"][l]["components"])
                if (comp.value("type", "") == "LevelManager")
                    for (const auto& b : comp["BirdsPrefab"]) {
                        const std::string t = b.value("template", "");
                        lineUp.push_back(t.substr(t.rfind('/') + 1));
                    }
            std::string script = "until level 10\nwait 2.5\n";
            std::vector<std::string> specials, seen;
            for (const std::string& bird : lineUp) {
                if (seen.size() == kinds.size()) break;
                script += "shoot -0.5 -1.2\nwait 0.7\ntap-special\n";
                if (specials.empty()) script += "wait 0.2\nscreenshot SHOT\n";
                for (const auto& [name, kind] : kinds)
                    if (bird == name) {
                        specials.push_back(kind);
                        if (std::find(seen.begin(), seen.end(), kind) == seen.end()) seen.push_back(kind);
                    }
            }
            if (seen.size() == kinds.size())
                return {"four_specials", "--level " + std::to_string(m) + " " + std::to_string(l), script, specials, false};
        }
    }
    return {"four_specials", "", "", {}};
}

}  // namespace

TEST(PlayScript, SomeLevelFliesAllFourSpecialKinds) {
    EXPECT_FALSE(FourSpecials().flags.empty()) << "no level of the home scene has all four special birds";
}

INSTANTIATE_TEST_SUITE_P(
    Play, PlayScript,
    ::testing::Values(
        // The home scene comes after the splash screen.
        Play{"red_birds", "",
             "wait 3\nlevel 0 0\nwait 2.5\nshoot -1 -0.35\nwait 0.5\nscreenshot SHOT\n"
             "shoot -1 -0.5\nshoot -1 -0.2\nuntil outcome 40\n",
             {}},
        FourSpecials()),
    [](const ::testing::TestParamInfo<Play>& i) { return i.param.name; });
