#pragma once
// A live engine on the game's own assets with "HomeScene" loaded, a store in memory
// and the screens reached through their Instance fields, as the buttons reach them.
#include <gtest/gtest.h>
#include <string>
#include "game_world/game_world_vorl.h"
#include "platform/core/scene.h"
#include "support/live_engine.h"
#include "support/menu_path.h"
#include "support/recorders.h"
#include "support/temp_store.h"
#include "screens/home_script.h"
#include "screens/level_complete_script.h"
#include "screens/new_level_script.h"
#include "screens/new_parent_script.h"
#include "screens/playing_script.h"

struct HomeSceneTest : ::testing::Test, support::TempStore, support::LiveEngine {
    sf::ProgressStore& store = Progress();
    support::TraceRecorder trace;

    void SetUp() override {
        engine.LoadSceneNow("HomeScene");
        Frames(1);
    }
    GameWorldVorl& World() { return *GameWorldVorl::Instance(); }

    // The menu path as the buttons take it: Play, a difficulty, map card, level tile.
    void Start(int map, int level, bool normal = false) { support::StartFromMenus(*this, map, level, normal); }
    int Count(const std::string& event) const { return trace.Count(event); }
};
