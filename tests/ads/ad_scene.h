#pragma once
// The game's own scenes in the order a run meets them (the splash scene, whose advert
// manager survives, then "HomeScene"), on a desktop test network, with a store in
// memory. The screens are reached through their Instance fields, as the buttons reach
// them; the trace and the log are recorded.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include "ads/ad_manager.h"
#include "ads/rewarded_ad.h"
#include "game_world/game_world_vorl.h"
#include "platform/services/ads.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "screens/gameover_script.h"
#include "screens/home_script.h"
#include "screens/level_complete_script.h"
#include "screens/new_level_script.h"
#include "screens/new_parent_script.h"
#include "screens/playing_script.h"
#include "support/live_engine.h"
#include "support/menu_path.h"
#include "support/recorders.h"
#include "support/temp_store.h"

namespace ads_test {

// Quick to load, slow enough to count frames against.
inline sf::TestAdConfig Network(double loadDelay = 1, double fail = 0) {
    sf::TestAdConfig c;
    c.loadDelay = loadDelay;
    c.failProbability = fail;
    c.interstitialSeconds = 3;
    c.rewardedSeconds = 5;
    return c;
}

struct AdScene : ::testing::Test, support::TempStore, support::LiveEngine {
    sf::ProgressStore& store = Progress();
    std::unique_ptr<sf::AdService> service;
    sf::TestAdNetwork* net = nullptr;
    support::TraceRecorder trace;
    support::LogRecorder logged;

    ~AdScene() override {
        if (service) engine.RemoveSubsystem(service.get());
    }

    // Starts the run on `network` (nullptr: the test network of `config`).
    void Boot(sf::TestAdConfig config = Network(), std::unique_ptr<sf::AdNetwork> network = nullptr) {
        if (!network) {
            auto test = std::make_unique<sf::TestAdNetwork>(config);
            net = test.get();
            network = std::move(test);
        }
        service = std::make_unique<sf::AdService>(std::move(network));
        engine.AddSubsystem(service.get());
        engine.LoadSceneNow("Splash");
        Frames(1);
        engine.LoadSceneNow("HomeScene");
        Frames(1);
    }

    GameWorldVorl& World() { return *GameWorldVorl::Instance(); }
    ADManager& Manager() { return *ADManager::Instance(); }

    // The menu path as the buttons take it: Play, hard, map card, level tile.
    void Start(int map = 0, int level = 0) { support::StartFromMenus(*this, map, level, false); }
    // Every listed bird dies; runs until an outcome screen or the offer is up.
    void LoseAllBirds() {
        while (!World()._birds.empty()) World().KillBird(World()._birds.at(0).Get());
        ASSERT_TRUE(SecondsUntil(30, [&] {
            return Shown("Screens/RewardedPanel") || Shown("Screens/GameoverPanel") ||
                   Shown("Screens/LevelCompletePanel");
        })) << "the failed check never ended";
    }
    void ClearLevel() {
        const auto pigs = World()._pigs;
        for (const auto& p : pigs) World().KillPig(p.Get());
        ASSERT_TRUE(SecondsUntil(30, [&] { return Shown("Screens/LevelCompletePanel"); }));
    }

    // The `ad` trace events of one format ("interstitial", "rewarded"), as actions.
    std::vector<std::string> AdActions(const std::string& format) const {
        std::vector<std::string> out;
        for (const auto& line : trace.Events("ad"))
            if (line.value("format", "") == format) out.push_back(line.value("action", ""));
        return out;
    }
    int CountAd(const std::string& format, const std::string& action) const {
        int n = 0;
        for (const std::string& a : AdActions(format)) n += a == action;
        return n;
    }
    std::vector<std::string> Outcomes() const { return trace.Values("outcome", "result"); }
    int CountLog(const std::string& text) const {
        int n = 0;
        for (const auto& l : logged.lines) n += l.text == text;
        return n;
    }
    // Runs until the test network shows an advert of that format.
    bool UntilShown(sf::AdFormat format, double limit = 10) {
        return SecondsUntil(limit, [&] { return net->Screen() && net->Screen()->format == format; });
    }
};

}  // namespace ads_test
