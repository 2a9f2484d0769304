// The game's sound as a player hears it: three levels played through the real input
// path with the sound on play nearly every clip the game ships, the same play with the
// sound off plays none, and a game started again with the switch stored on has its
// music within a second of the home screen.
#include <gtest/gtest.h>
#include <filesystem>
#include <set>
#include <string>
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Play(bool soundOn) {
    // The splash, then the home screen; its sound button turns the switch on.
    return std::string("wait 3\n") + (soundOn ? "click @HomeScript.Sound\n" : "") +
           support::ReadFile(support::Fixture("audio/three_levels.txt"));
}

std::set<std::string> ShippedClips() {
    std::set<std::string> clips;
    for (const auto& f : fs::directory_iterator(fs::path(SLINGFALL_ASSETS_DIR) / "Sounds"))
        if (f.path().extension() == ".wav") clips.insert("Sounds/" + f.path().stem().string());
    return clips;
}

// Each start of a clip, as its sound source traces it.
std::set<std::string> PlayedClips(const support::GameRun& run) {
    std::set<std::string> played;
    for (const auto& e : run.Events("sound"))
        if (e.contains("object")) played.insert(e.value("clip", ""));
    return played;
}

void ExpectThreeLevels(const support::GameRun& run) {
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto levels = run.Values("level", "level");
    EXPECT_EQ(levels, (std::vector<std::string>{"0", "13", "10"}));
    // The first cleared (its stars chime), the second lost (its jingle after the offer),
    // the third played to its end.
    const auto outcomes = run.Values("outcome", "result");
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0], "cleared");
    EXPECT_EQ(outcomes[1], "continue");
}

TEST(SoundTrace, ThreeLevelsWithTheSoundOnPlayNearlyEveryClip) {
    support::TempDir dir("slingfall-sound-on");
    const support::GameRun run = support::RunScript(dir.Path(), Play(true), "--size 320x180");
    ExpectThreeLevels(run);
    const std::set<std::string> shipped = ShippedClips(), played = PlayedClips(run);
    ASSERT_GT(shipped.size(), 30u);
    std::string never;
    size_t heard = 0;
    for (const std::string& c : shipped) {
        if (played.count(c)) ++heard;
        else never += " " + c;
    }
    EXPECT_GE(heard * 100, shipped.size() * 95) << "never played:" << never;
    for (const std::string& c : played) EXPECT_TRUE(shipped.count(c)) << c << " is not shipped";

    // Started again with the switch stored on: the home music within 1 s of the home screen.
    const support::GameRun again = support::RunScript(dir.Path(), "wait 4\n", "--size 320x180");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    double home = -1;
    for (const auto& e : again.Events("active"))
        if (e.value("object", "") == "HomePanel" && e.value("active", false)) {
            home = e.value("time", -1.0);
            break;
        }
    ASSERT_GE(home, 0) << "the home screen never showed";
    double music = -1;
    for (const auto& e : again.Events("sound"))
        if (e.value("clip", "") == "Sounds/music_home") {
            music = e.value("time", -1.0);
            break;
        }
    ASSERT_GE(music, 0) << "no music after the restart";
    EXPECT_LE(music - home, 1.0);
}

TEST(SoundTrace, TheSamePlayWithTheSoundOffPlaysNothing) {
    support::TempDir dir("slingfall-sound-off");
    const support::GameRun run = support::RunScript(dir.Path(), Play(false), "--size 320x180");
    ExpectThreeLevels(run);
    EXPECT_EQ(run.Count("sound"), 0) << run.Events("sound").front().dump();
}

}  // namespace
