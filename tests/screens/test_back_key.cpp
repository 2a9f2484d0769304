// The phone's back key (Escape on desktop) is the pause button during play and Resume
// while paused; over the menus and the outcome screens it does nothing.
#include <gtest/gtest.h>
#include "home_scene.h"
#include "platform/services/input.h"
#include "platform/core/time.h"
#include "pieces/vl_pig.h"
#include "screens/pause_script.h"

namespace {

struct BackKeyTest : HomeSceneTest {
    sf::InputSystem input;
    void SetUp() override {
        engine.AddSubsystem(&input);
        HomeSceneTest::SetUp();
    }
    void TearDown() override { engine.RemoveSubsystem(&input); }
    void Back() {
        input.Inject(sf::InputEvent::Key("AC Back", true));
        Frames(1);
        input.Inject(sf::InputEvent::Key("AC Back", false));
        Frames(1);
    }
    bool Paused() { return PauseScript::Instance->PausePanel->ActiveInHierarchy(); }
};

}  // namespace

TEST_F(BackKeyTest, PausesDuringPlayAndResumesWhenPaused) {
    Back();
    EXPECT_FALSE(Paused()) << "the home screen has nothing to pause";
    Start(0, 0);
    Seconds(0.5);
    Back();
    EXPECT_TRUE(Paused());
    EXPECT_EQ(sf::Time::TimeScale(), 0.0f);
    Back();
    EXPECT_FALSE(Paused());
    EXPECT_EQ(sf::Time::TimeScale(), 1.0f);
}

TEST_F(BackKeyTest, DoesNothingOverTheLevelCompleteScreen) {
    Start(0, 0);
    Seconds(0.5);
    const auto pigs = World()._pigs;
    for (const auto& pig : pigs)
        if (VLPig* p = pig.Get()) World().KillPig(p);
    Seconds(8);
    ASSERT_TRUE(World().LevelCleared());
    Back();
    EXPECT_FALSE(Paused());
    EXPECT_EQ(sf::Time::TimeScale(), 1.0f);
}
