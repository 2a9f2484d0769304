// The headless game plays the continue offer through the runner's real input path, on
// a test network that always fills and on one that never does; a failing network is
// retried at once but never faster than its load delay.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <nlohmann/json.hpp>
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;
    std::vector<nlohmann::json> trace;

    std::vector<std::string> Values(const std::string& event, const std::string& field) const {
        std::vector<std::string> out;
        for (const auto& l : trace)
            if (l.value("event", "") == event) out.push_back(l.value(field, ""));
        return out;
    }
    int Count(const std::string& event) const { return static_cast<int>(Values(event, "event").size()); }
    int Ads(const std::string& format, const std::string& action) const {
        int n = 0;
        for (const auto& l : trace)
            n += l.value("event", "") == "ad" && l.value("format", "") == format && l.value("action", "") == action;
        return n;
    }
    bool Logged(const std::string& text) const {
        for (const auto& l : trace)
            if (l.value("event", "") == "log" && l.value("text", "") == text) return true;
        return false;
    }
    // The last "active" state the trace gives the panel.
    bool LastActive(const std::string& panel) const {
        bool active = false;
        for (const auto& l : trace)
            if (l.value("event", "") == "active" && l.value("object", "") == panel) active = l.value("active", false);
        return active;
    }
    double EndTime() const { return trace.empty() ? 0 : trace.back().value("time", 0.0); }
};

GameRun RunGame(const std::string& name, const std::string& flags,
               const std::string& script = "lose_then_continue.txt") {
    const support::TempDir temp("slingfall-ads-" + name);
    const fs::path dir = temp.Path();
    const std::string cmd = std::string("'") + SLINGFALL_BINARY + "' --headless --size 320x180 " + flags +
                            " --data-dir '" + (dir / "data").string() + "' --script '" SLINGFALL_TEST_FIXTURES
                            "/ads/" + script + "' --trace '" + (dir / "trace.jsonl").string() + "' > '" +
                            (dir / "out.txt").string() + "' 2>&1";
    GameRun run;
    const int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream out;
    out << std::ifstream(dir / "out.txt").rdbuf();
    run.output = out.str();
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

}  // namespace

TEST(ContinueHeadless, AFilledNetworkPlaysTheEarnedBird) {
    const GameRun run = RunGame("filled", "--ads-fail 0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Values("outcome", "result"), (std::vector<std::string>{"continue", "failed"}));
    EXPECT_EQ(run.Values("launch", "object"), (std::vector<std::string>{"bird_0", "bird_1", "bird_2", "bird_0"}));
    EXPECT_EQ(run.Ads("rewarded", "shown"), 1);
    EXPECT_EQ(run.Ads("rewarded", "reward"), 1);
    EXPECT_EQ(run.Ads("rewarded", "closed"), 1);
    EXPECT_TRUE(run.Logged("HandleRewardedAdRewarded event received for 10 coins"));
    EXPECT_TRUE(run.LastActive("GameoverPanel")) << "losing the earned bird ends the level";
    EXPECT_FALSE(run.LastActive("RewardedPanel"));
}

TEST(ContinueHeadless, AnEmptyNetworkTurnsTheAcceptedOfferIntoTheLevelFailedScreen) {
    const GameRun run = RunGame("empty", "--ads-fail 1");
    // No advert ever comes up, so the script cannot close one.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("click TestAdvert/CloseButton"), std::string::npos) << run.output;
    EXPECT_EQ(run.Values("outcome", "result"), (std::vector<std::string>{"continue", "failed"}));
    EXPECT_EQ(run.Ads("rewarded", "show-failed"), 1);
    EXPECT_EQ(run.Ads("rewarded", "shown"), 0);
    EXPECT_EQ(run.Count("launch"), 3);
    EXPECT_TRUE(run.LastActive("GameoverPanel"));
    EXPECT_FALSE(run.LastActive("RewardedPanel"));
}

// Each failure asks again at once; the network's delay of at least a second keeps that
// from spinning, also when the command line asks for less.
TEST(ContinueHeadless, FailedLoadsGrowByAtMostOnePerKindPerLoadDelay) {
    struct Case {
        const char* name;
        const char* flags;
        double delay;
        const char* script;
    };
    // The menu path replaces adverts that are still loading: a replaced one must not
    // keep its own retries going beside the new request's.
    for (const Case& c : {Case{"fail_default", "--ads-fail 1", 1.0, "lose_then_continue.txt"},
                          Case{"fail_short", "--ads-fail 1 --ads-delay 0.2", 1.0, "lose_then_continue.txt"},
                          Case{"fail_slow", "--ads-fail 1 --ads-delay 2", 2.0, "lose_then_continue.txt"},
                          Case{"fail_menus", "--ads-fail 1", 1.0, "menus_then_lose.txt"}}) {
        SCOPED_TRACE(c.name);
        const GameRun run = RunGame(c.name, c.flags, c.script);
        const double end = run.EndTime();
        ASSERT_GT(end, 6);
        for (const char* format : {"interstitial", "rewarded"}) {
            SCOPED_TRACE(format);
            // Failures counted up to each moment of the run.
            int failed = 0;
            for (const auto& l : run.trace) {
                if (l.value("event", "") != "ad" || l.value("format", "") != format || l.value("action", "") != "failed")
                    continue;
                ++failed;
                EXPECT_LE(failed, 1 + std::floor(l.value("time", 0.0) / c.delay + 1e-6));
            }
            EXPECT_GE(failed, std::floor(end / c.delay) - 1) << "every failure is retried at once";
        }
    }
}
