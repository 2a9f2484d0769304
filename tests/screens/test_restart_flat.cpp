// A level played and restarted 100 times from the pause screen: each round launches a
// bird into the structure (damage, debris, score points, trail) and restarts while it
// is all still in motion. After a few warm-up rounds every count is the same after
// each restart: scene objects, components, physics bodies, timers and sequences.
#include <gtest/gtest.h>
#include <vector>
#include "game_world/game_world_vorl.h"
#include "pieces/bird_vorl.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "screens/pause_script.h"
#include "screens/playing_script.h"
#include "game_world/level_lifecycle.h"
#include "support/live_engine.h"
#include "support/recorders.h"
#include "support/temp_store.h"

namespace {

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
    support::TempStore store;
    sf::EngineConfig config;
    config.seed = 11;
    support::LiveEngine live(config);
    sf::Engine& engine = live.engine;
    support::LogRecorder logged;
    engine.LoadSceneNow("HomeScene");
    live.Frames(3);
    BuildLevel(0, 1);

    auto counts = [&] {
        return Counts{engine.ActiveScene().ObjectCount() + engine.PersistentScene().ObjectCount(),
                      engine.ComponentCount(), engine.Timers().PendingCount(), engine.Timers().SequenceCount(),
                      engine.Physics().BodyCount()};
    };
    std::vector<Counts> after;
    int launches = 0;
    for (int round = 0; round < 100; ++round) {
        live.Frames(100);  // the bird reaches the slingshot
        GameWorldVorl* world = GameWorldVorl::Instance();
        if (BirdVorl* bird = world->GetCurrentBird()) {
            bird->SelectBird();
            for (int i = 0; i < 20; ++i) {
                bird->DragBird(world->SelectionPoint() + sf::Vec3(-1.5f, -0.4f - 0.01f * static_cast<float>(round % 20), 0));
                live.Frames(1);
            }
            bird->LaunchBird();
            ++launches;
        }
        live.Frames(45 + round % 30);  // restarted in flight or just after the hit
        ASSERT_TRUE(PlayingScript::Instance && PauseScript::Instance);
        PlayingScript::Instance->Pause();
        live.Frames(2);
        PauseScript::Instance->Restart();
        live.Frames(60);  // the rebuild waits half a second
        after.push_back(counts());
    }
    EXPECT_EQ(launches, 100);
    const size_t warmUp = 5;
    for (size_t i = warmUp; i < after.size(); ++i)
        ASSERT_EQ(after[i], after[warmUp - 1]) << "after restart " << i + 1;
    EXPECT_EQ(GameWorldVorl::Instance()->_birds.size(), static_cast<size_t>(GameWorldVorl::Instance()->BirdsAtStart()));
    const auto errors = logged.Texts(sf::LogLevel::Error);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
