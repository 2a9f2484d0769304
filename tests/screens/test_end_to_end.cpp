// The whole game from start-up, run as the slingfall binary with a script of real
// button clicks and shots: splash, home, Play, hard, map 0, three levels cleared one
// after another through Next; then the stored progress as a later run finds it.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "home_scene.h"
#include "screens/new_level_select_parent.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct GameRun {
    int exit = -1;
    std::vector<json> trace;
    std::string output;

    std::vector<json> Events(const std::string& name) const {
        std::vector<json> out;
        for (const json& e : trace)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
};

// A small screen keeps the run fast; the pulls are world units, whatever the size.
GameRun RunGame(const fs::path& dir, const std::string& name, const std::string& script, const fs::path& data) {
    fs::create_directories(dir);
    const fs::path file = dir / (name + ".txt"), trace = dir / (name + ".jsonl"), out = dir / (name + ".out");
    std::ofstream(file) << script;
    const std::string cmd = std::string("'") + SLINGFALL_BINARY + "' --headless --size 320x180 --data-dir '" +
                            data.string() + "' --script '" + file.string() + "' --trace '" + trace.string() +
                            "' > '" + out.string() + "' 2>&1";
    GameRun r;
    const int status = std::system(cmd.c_str());
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) r.trace.push_back(json::parse(line));
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    r.output = text.str();
    return r;
}

std::string Fixture() {
    std::ifstream in(SLINGFALL_TEST_FIXTURES "/screens/clear_map0.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

json Store(const fs::path& data) {
    std::ifstream in(data / "progress.json");
    return in ? json::parse(in) : json::object();
}

// The first run, made once per test program: its folder and what it gave. The folder
// stays behind only when a test failed.
struct FirstRun {
    fs::path dir;
    GameRun run;
    ~FirstRun() {
        if (!dir.empty() && ::testing::UnitTest::GetInstance()->Passed()) {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    }
};

const FirstRun& ClearMapZero() {
    static const FirstRun first = [] {
        FirstRun f;
        static const support::TempDir temp("slingfall-e2e");
        f.dir = temp.Path();
        f.run = RunGame(f.dir, "clear", Fixture(), f.dir / "data");
        return f;
    }();
    return first;
}

struct EndToEnd : HomeSceneTest {
    // The map's last level, as the level-complete screen counts it: its level definitions.
    int LastLevel(int map) {
        auto* root = NewLevelSelectParent::Instance->Levels.at(static_cast<size_t>(map)).Get();
        return static_cast<int>(root->GetComponent<NewLevelSelectScript>()->LevelBG.size()) - 1;
    }
};

TEST_F(EndToEnd, ClearsLevelsZeroToTwoOfMapZeroFromStartUp) {
    const FirstRun& f = ClearMapZero();
    ASSERT_EQ(f.run.exit, 0) << f.run.output
                             << "(when map 0's first levels have changed, tools/find_shots.py finds new pulls)";

    // Every panel change, in order: the splash, the menus, and for each level the
    // results screen over the darkening panel, then the loading overlay until the next.
    std::vector<std::string> changes;
    for (const json& e : f.run.Events("active"))
        changes.push_back(std::string(e.at("active").get<bool>() ? "+" : "-") + e.at("object").get<std::string>());
    const std::vector<std::string> cleared = {"+blackPanel", "+LevelCompletePanel", "-blackPanel"};
    const std::vector<std::string> next = {"+LoadPanel", "-LevelCompletePanel", "-LoadPanel"};
    std::vector<std::string> expected = {"+SplashPanel", "+LoadPanel", "+HomePanel", "-HomePanel",
                                         "+DifficultySelectPanel", "-DifficultySelectPanel", "+NewlevelPanel",
                                         "+NewParentPanel", "-NewlevelPanel", "-NewParentPanel", "+PlayingPanel"};
    for (int level = 0; level < 3; ++level) {
        expected.insert(expected.end(), cleared.begin(), cleared.end());
        if (level < 2) expected.insert(expected.end(), next.begin(), next.end());
    }
    EXPECT_EQ(changes, expected);

    std::vector<std::string> outcomes;
    for (const json& e : f.run.Events("outcome")) outcomes.push_back(e.at("result").get<std::string>());
    EXPECT_EQ(outcomes, (std::vector<std::string>{"cleared", "cleared", "cleared"}));
    const std::vector<json> stars = f.run.Events("stars");
    ASSERT_EQ(stars.size(), 3u);

    // What the unlock and best-of rules give for these clears, worked out here from
    // the events: the next level after each, and the next map only after the last.
    const int last = LastLevel(0);
    std::optional<int> level, map;
    int starSum = 0, scoreSum = 0;
    const json keys = Store(f.dir / "data");
    for (size_t i = 0; i < stars.size(); ++i) {
        const json& s = stars[i];
        const int done = s.at("level");
        EXPECT_EQ(s.at("map"), 0);
        EXPECT_EQ(done, static_cast<int>(i));
        EXPECT_EQ(keys.value("K_Starr0" + std::to_string(done), -1), s.at("stars").get<int>());
        EXPECT_EQ(keys.value("K_Score0" + std::to_string(done), -1), s.at("score").get<int>());
        if (done + 1 >= level.value_or(0)) level = done + 1;
        if (done == last) {
            if (map.value_or(0) <= 0) map = 1;
            level = done;
        }
        starSum += s.at("stars").get<int>();
        scoreSum += s.at("score").get<int>();
    }
    EXPECT_EQ(keys.value("K_Level0", -1), level.value());
    EXPECT_EQ(keys.contains("K_Map1"), map.has_value()) << keys.dump();
    if (map) {
        EXPECT_EQ(keys.value("K_Map1", -1), *map);
    }
    // Stars of levels 0 to the last one cleared; scores of every level of the map.
    EXPECT_EQ(keys.value("K_Starrr0", -1), starSum);
    EXPECT_EQ(keys.value("K_HighScore0", -1), scoreSum);
    EXPECT_EQ(keys.value("isNormal", -1), 0);
}

TEST_F(EndToEnd, ALaterRunFindsTheLevelsUnlockedAndNormalAddsOneBird) {
    const FirstRun& f = ClearMapZero();
    ASSERT_EQ(f.run.exit, 0) << f.run.output;
    std::vector<int> hardBirds;
    for (const json& e : f.run.Events("level")) hardBirds.push_back(e.at("birds"));
    ASSERT_EQ(hardBirds.size(), 3u);

    const fs::path data = f.dir / "again";
    fs::remove_all(data);
    fs::copy(f.dir / "data", data, fs::copy_options::recursive);
    const json before = Store(data);
    GameRun again = RunGame(f.dir, "again", "play 0 3 hard\nplay 0 0 normal\nplay 0 1 normal\nplay 0 2 normal\n", data);
    ASSERT_EQ(again.exit, 0) << again.output;
    const std::vector<json> levels = again.Events("level");
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0].at("level"), 3) << "the level after the last one cleared opens";
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(levels[static_cast<size_t>(j) + 1].at("level"), j);
        EXPECT_EQ(levels[static_cast<size_t>(j) + 1].at("birds").get<int>(), hardBirds[static_cast<size_t>(j)] + 1)
            << "level " << j;
    }
    json after = Store(data);
    EXPECT_EQ(after.value("isNormal", -1), 1);
    after["isNormal"] = before.value("isNormal", 0);
    EXPECT_EQ(after, before) << "playing without clearing changes no progress";

    // One level further is still locked: the run stops on that line.
    GameRun locked = RunGame(f.dir, "locked", "play 0 4 hard\n", data);
    EXPECT_NE(locked.exit, 0);
    EXPECT_NE(locked.output.find("locked"), std::string::npos) << locked.output;
    EXPECT_TRUE(locked.Events("level").empty());
}

}  // namespace
