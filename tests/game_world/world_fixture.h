#pragma once
// A live engine on the small fixture assets, with the fixture scene "Level" loaded.
#include <gtest/gtest.h>
#include <string>
#include "game_world/game_world_vorl.h"
#include "pieces/bird_vorl.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "screens/new_level_script.h"
#include "screens/new_parent_script.h"
#include "support/live_engine.h"

struct WorldTest : ::testing::Test, support::LiveEngine {
    WorldTest() : support::LiveEngine(support::FixtureConfig("game_world")) {}
    GameWorldVorl* world = nullptr;

    void SetUp() override {
        engine.LoadSceneNow("Level");
        world = GameWorldVorl::Instance();
    }
    void Build(int level) {
        NewLevelScript::Instance->MapCounter = 0;
        NewParentScript::Instance->Counter = level;
        world->VLGameWordUI();
    }
    // Whether the object's own flag is on (the level's screens hang under inactive roots).
    bool Shown(const std::string& path) {
        sf::Object* o = engine.ActiveScene().FindIncludingInactive(path);
        return o && o->ActiveSelf();
    }
    BirdVorl* Bird(size_t i) const { return world->_birds.at(i).Get(); }
    float Gravity(const sf::Object& o) const { return o.GetComponent<sf::Rigidbody2D>()->GravityScale(); }
};

inline void ExpectNear(sf::Vec3 a, sf::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
