// A level played and restarted 100 times from the pause screen: each round launches a
// bird into the structure (damage, debris, score points, trail) and restarts while it
// is all still in motion. After a few warm-up rounds every count is the same after
// each restart: scene objects, components, physics bodies, timers and sequences.
#include <gtest/gtest.h>
#include <vector>
#include "game_world/game_world_vorl.h"
#include "input_camera/score_hud.h"
#include "pieces/bird_vorl.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "platform/services/store.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"
#include "screens/pause_script.h"
#include "screens/playing_script.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Counts {
    size_t objects, components, timers, sequences;
    int bodies;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << "objects " << c.objects << ", components " << c.components << ", bodies " << c.bodies
              << ", timers " << c.timers << ", sequences " << c.sequences;
}

TEST(RestartFlat, HundredRestartsOfAPlayedLevelLeaveEveryCountFlat) {
    sf::ProgressStore store;
    sf::ProgressStore::SetCurrent(&store);
    sf::EngineConfig config;
    config.seed = 11;
    sf::Engine engine(config);
    std::vector<std::string> errors;
    sf::Log::SetListener([&](sf::LogLevel l, const std::string& t) {
        if (l == sf::LogLevel::Error) errors.push_back(t);
    });
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    };
    engine.LoadSceneNow("HomeScene");
    frames(3);
    ASSERT_TRUE(NewLevelSelectParent::Instance && NewLevelScript::Instance && NewParentScript::Instance);
    // Map 0, level 1, started as the level grid starts it.
    auto& maps = NewLevelSelectParent::Instance->Levels;
    for (size_t m = 0; m < maps.size(); ++m)
        if (sf::Object* root = maps[m].Get()) root->SetActive(m == 0);
    sf::Object* defs = maps[0]->Child(1);
    for (size_t l = 0; l < defs->ChildCount(); ++l) defs->Child(l)->SetActive(l == 1);
    NewLevelScript::Instance->MapCounter = 0;
    NewParentScript::Instance->Counter = 1;
    ScoreHud::ResetScore();
    GameWorldVorl::Instance()->VLGameWordUI();

    auto counts = [&] {
        return Counts{engine.ActiveScene().ObjectCount() + engine.PersistentScene().ObjectCount(),
                      engine.ComponentCount(), engine.Timers().PendingCount(), engine.Timers().SequenceCount(),
                      engine.Physics().BodyCount()};
    };
    std::vector<Counts> after;
    int launches = 0;
    for (int round = 0; round < 100; ++round) {
        frames(100);  // the bird reaches the slingshot
        GameWorldVorl* world = GameWorldVorl::Instance();
        if (BirdVorl* bird = world->GetCurrentBird()) {
            bird->SelectBird();
            for (int i = 0; i < 20; ++i) {
                bird->DragBird(world->SelectionPoint() + sf::Vec3(-1.5f, -0.4f - 0.01f * (round % 20), 0));
                frames(1);
            }
            bird->LaunchBird();
            ++launches;
        }
        frames(45 + round % 30);  // restarted in flight or just after the hit
        ASSERT_TRUE(PlayingScript::Instance && PauseScript::Instance);
        PlayingScript::Instance->Pause();
        frames(2);
        PauseScript::Instance->Restart();
        frames(60);  // the rebuild waits half a second
        after.push_back(counts());
    }
    EXPECT_EQ(launches, 100);
    const size_t warmUp = 5;
    for (size_t i = warmUp; i < after.size(); ++i)
        ASSERT_EQ(after[i], after[warmUp - 1]) << "after restart " << i + 1;
    EXPECT_EQ(GameWorldVorl::Instance()->_birds.size(), static_cast<size_t>(GameWorldVorl::Instance()->BirdsAtStart()));
    EXPECT_TRUE(errors.empty()) << errors.front();
    sf::Log::SetListener(nullptr);
    sf::ProgressStore::SetCurrent(nullptr);
}

}  // namespace
