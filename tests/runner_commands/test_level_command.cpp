// The runner's `level` command: it builds the level asked for as the level grid does,
// refuses one that does not exist, and a level it leaves takes its pending outcome
// with it.
#include <gtest/gtest.h>
#include <string>
#include "support/game_process.h"
#include "support/temp_dir.h"

using support::GameRun;

namespace {

// Level 0-0 cleared by its last pig just before the script moves on: its outcome is
// still due (it waits for the structure to rest) when level 0-1 is built.
constexpr const char* kLeaveAWonLevel =
    "level 0 0\n"
    "shoot -0.9397 -0.3420\n"
    "shoot -0.7434 -0.4121\n"
    "frames 85\n"
    "level 0 1\n"
    "wait 60\n";

TEST(LevelCommand, TheOutcomeOfALevelLeftNeverLandsOnTheNextOne) {
    support::TempDir dir;
    const GameRun run = support::RunScript(dir.Path(), kLeaveAWonLevel);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto levels = run.Events("level");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].value("level", -1), 1);
    EXPECT_EQ(levels[1].value("pigs", 0), 3);
    // The last pig of 0-0 did die before the switch: the outcome was due.
    ASSERT_GE(run.Count("death"), 1);
    EXPECT_TRUE(run.Events("outcome", "level", 2).empty()) << "an outcome landed on level 0-1";
    EXPECT_TRUE(run.Events("stars", "level", 2).empty());
    EXPECT_TRUE(run.Events("prefs", "level", 2).empty());
    for (const char* key : {"K_Starr01", "K_Score01", "K_Level0"}) EXPECT_FALSE(run.Stored(key)) << key;
}

TEST(LevelCommand, ALevelThatIsNotThereStopsTheScriptNamingIt) {
    struct Case {
        const char* line;
        const char* message;
    };
    for (const Case& c : {Case{"level 9 0", "no map 9"}, Case{"level 0 99", "map 0 has no level 99"}}) {
        SCOPED_TRACE(c.line);
        support::TempDir dir;
        const GameRun run = support::RunScript(dir.Path(), std::string(c.line) + "\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(std::string(":1: `") + c.line + "`: " + c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.Count("level"), 0);
    }
}

}  // namespace
