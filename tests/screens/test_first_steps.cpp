// First steps: the pull hand on the first level until the first launch, the tap line the
// first time each special bird stands on the slingshot, and a reset that asks first.
#include "home_scene.h"
#include "pieces/bird_vorl.h"
#include "platform/ui/ui_text.h"
#include "support/allocation_count.h"

namespace {

struct FirstStepsTest : HomeSceneTest {
    BirdVorl* ReadyBird(double seconds = 1.5) {
        Seconds(seconds);
        return World().GetCurrentBird();
    }
    void Launch(BirdVorl* bird) {
        bird->SelectBird();
        for (int i = 0; i < 10; ++i) {
            bird->DragBird(bird->SelectionPoint() - sf::Vec3{0.8f, 0.3f, 0});
            Frames(1);
        }
        bird->LaunchBird();
        Frames(2);
    }
};

TEST_F(FirstStepsTest, TheHandShowsThePullOnTheFirstLevelUntilTheFirstLaunch) {
    Start(0, 0);
    BirdVorl* bird = ReadyBird();
    ASSERT_NE(bird, nullptr);
    EXPECT_TRUE(Shown("PullHand"));
    // It moves from the bird back along the pull.
    const sf::Vec3 s = bird->SelectionPoint();
    float furthest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        furthest = std::max(furthest, sf::Vec3::Distance(Named("PullHand").Position(), s));
    }
    EXPECT_GT(furthest, 0.8f);
    EXPECT_FALSE(Shown("Screens/PlayingPanel/TapHint")) << "a red bird has no power";
    Launch(bird);
    EXPECT_FALSE(Shown("PullHand"));
    EXPECT_EQ(store.GetInt("K_Hint_pull", 0), 1);
    // Played again, the level shows no hand.
    LevelCompleteScript::Instance->Restart();
    ASSERT_NE(ReadyBird(), nullptr);
    EXPECT_FALSE(Shown("PullHand"));
}

TEST_F(FirstStepsTest, TheTapLineShowsOncePerSpecialBird) {
    store.SetInt("K_Map1", 1);  // map 1 open up to its third level
    store.SetInt("K_Level1", 2);
    Start(1, 2);                   // the black bird first, then two red ones
    BirdVorl* bird = ReadyBird();
    ASSERT_NE(bird, nullptr);
    ASSERT_STREQ(bird->SpecialKind(), "black");
    EXPECT_TRUE(Shown("Screens/PlayingPanel/TapHint"));
    EXPECT_EQ(Named("Screens/PlayingPanel/TapHint").GetComponent<sf::Text>()->text, "Tap while it flies!");
    EXPECT_FALSE(Shown("PullHand")) << "not the first level";
    Launch(bird);
    EXPECT_FALSE(Shown("Screens/PlayingPanel/TapHint"));
    EXPECT_EQ(store.GetInt("K_Hint_tap_black", 0), 1);
    EXPECT_EQ(store.GetInt("K_Hint_tap_white", 0), 0);
    // Played again: the black bird says nothing more.
    LevelCompleteScript::Instance->Restart();
    ASSERT_NE(ReadyBird(), nullptr);
    EXPECT_FALSE(Shown("Screens/PlayingPanel/TapHint"));
}

TEST_F(FirstStepsTest, AWaitingSpecialBirdsLineTakesNothingFromTheHeap) {
    store.SetInt("K_Map1", 1);
    store.SetInt("K_Level1", 2);
    Start(1, 2);
    BirdVorl* bird = ReadyBird(4);  // on the slingshot, the structure at rest
    ASSERT_NE(bird, nullptr);
    ASSERT_STREQ(bird->SpecialKind(), "black");
    ASSERT_TRUE(Shown("Screens/PlayingPanel/TapHint"));
    // The hints are asked every frame; the level's frame itself allocates nothing.
    EXPECT_EQ(support::AllocationsIn([&] { Frames(60); }), 0);
    EXPECT_TRUE(Shown("Screens/PlayingPanel/TapHint"));
}

TEST_F(HomeSceneTest, ResetProgressAsksFirst) {
    store.SetInt("K_Level0", 5);
    HomeScript::Instance->ResetDatabase();
    EXPECT_TRUE(Shown("Screens/ResetConfirmPanel"));
    EXPECT_EQ(store.GetInt("K_Level0", 0), 5) << "nothing wiped before the answer";
    HomeScript::Instance->CancelReset();
    EXPECT_FALSE(Shown("Screens/ResetConfirmPanel"));
    EXPECT_EQ(store.GetInt("K_Level0", 0), 5);
    HomeScript::Instance->ResetDatabase();
    HomeScript::Instance->ConfirmReset();
    EXPECT_FALSE(Shown("Screens/ResetConfirmPanel"));
    EXPECT_EQ(store.GetInt("K_Level0", 0), 0);
}

TEST_F(HomeSceneTest, DifficultyLabelsSayWhatTheyMean) {
    EXPECT_EQ(Named("Screens/DifficultySelectPanel/Board/NormalButton/Caption").GetComponent<sf::Text>()->text,
              "Normal: one extra bird in every level");
    EXPECT_EQ(Named("Screens/DifficultySelectPanel/Board/HardButton/Caption").GetComponent<sf::Text>()->text,
              "Hard: only the birds the level gives you");
}

}  // namespace
