#pragma once
// A live engine on the game's own assets with "HomeScene" loaded, a store in memory
// and the screens reached through their Instance fields, as the buttons reach them.
#include <gtest/gtest.h>
#include <string>
#include "game_world/game_world_vorl.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/store.h"
#include "platform/core/trace.h"
#include "screens/home_script.h"
#include "screens/level_complete_script.h"
#include "screens/new_level_script.h"
#include "screens/new_parent_script.h"
#include "screens/playing_script.h"

struct HomeSceneTest : ::testing::Test {
    sf::ProgressStore store;
    sf::ProgressStore* previousStore = sf::ProgressStore::SetCurrent(&store);
    sf::Engine engine{};
    std::vector<std::pair<std::string, nlohmann::json>> events;
    int listener = sf::Trace::AddListener([this](const std::string& e, const nlohmann::json& line) {
        events.emplace_back(e, line);
    });

    ~HomeSceneTest() override {
        sf::Trace::RemoveListener(listener);
        sf::ProgressStore::SetCurrent(previousStore);
    }
    void SetUp() override {
        engine.LoadSceneNow("HomeScene");
        Frames(1);
    }
    void Frames(int n) { for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0); }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    sf::Object& Named(const std::string& path) {
        sf::Object* o = engine.ActiveScene().FindIncludingInactive(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool Shown(const std::string& path) { return Named(path).ActiveInHierarchy(); }
    GameWorldVorl& World() { return *GameWorldVorl::Instance(); }

    // The menu path as the buttons take it: Play, a difficulty, map card, level tile.
    void Start(int map, int level, bool normal = false) {
        HomeScript::Instance->play();
        HomeScript::Instance->ChooseDifficulty(normal);
        Named("Screens/NewlevelPanel/Maps/Map" + std::to_string(map)).GetComponent<MapSelect>()->Selected(map);
        Named("Screens/NewParentPanel/Grid" + std::to_string(map) + "/Tiles/Level" + std::to_string(level))
            .GetComponent<LevelSelect>()
            ->Selected(level);
        Frames(1);
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e.first == event;
        return n;
    }
};
