// The turn flow on the fixture scene: birds handed on, pigs and birds counted down,
// the wait until everything measured is exactly at rest, and the outcome rules.
#include "world_fixture.h"
#include "input_camera/score_hud.h"
#include "pieces/particle_vorl.h"
#include "pieces/vl_pig.h"

namespace {

struct TurnFlowTest : WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        world->hasFailed = false;
        Build(0);
        Seconds(3);  // the structure and the pigs settle and fall asleep
        ASSERT_EQ(world->GetLevelStability(), 0.0f);
    }
    void KillAllPigs() {
        auto pigs = world->_pigs;
        for (auto& p : pigs) world->KillPig(p.Get());
    }
    void KillAllBirds() {
        auto birds = world->_birds;
        for (auto& b : birds) world->KillBird(b.Get());
    }
    // A body under "Blocks" that keeps moving until stopped.
    sf::Rigidbody2D& Mover(float x) {
        sf::Object& o = engine.ActiveScene().CreateObject("Mover", sf::Find("Blocks"));
        o.SetPosition({x, 3, 0});
        auto& rb = o.AddComponent<sf::Rigidbody2D>();
        rb.SetGravityScale(0);
        o.AddComponent<sf::BoxCollider2D>();
        rb.SetVelocity({0.5f, 0});  // well above the sleep tolerance
        return rb;
    }
    // Frame by frame, at most `seconds`, until the object is shown. The darkening panel
    // only lasts until the next physics step, so an outcome's panels are checked in the
    // frame that opened them.
    bool UntilShown(const std::string& path, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            Frames(1);
            if (Shown(path)) return true;
        }
        return false;
    }
};

TEST_F(TurnFlowTest, ClearedAfterTheLastPigWithBirdsLeft) {
    uint32_t before = ScoreHud::Total();
    KillAllPigs();
    EXPECT_EQ(ScoreHud::Total(), before + 100);
    EXPECT_TRUE(world->_levelCleared);
    Seconds(0.9);
    EXPECT_FALSE(Shown("UI/LevelCompletePanel"));
    ASSERT_TRUE(UntilShown("UI/LevelCompletePanel", 0.2));
    EXPECT_TRUE(Shown("UI/blackPanel"));
    EXPECT_FALSE(Shown("UI/GameoverPanel"));
    Frames(1);  // the in-level screen hides the darkening panel at every physics step
    EXPECT_FALSE(Shown("UI/blackPanel"));
    EXPECT_TRUE(Shown("UI/LevelCompletePanel"));
}

TEST_F(TurnFlowTest, TheWaitRetriesEverySecondUntilExactlyAtRest) {
    sf::Rigidbody2D& mover = Mover(0);
    KillAllPigs();
    Seconds(2.5);  // checks at 1 s and 2 s found it moving
    EXPECT_FALSE(Shown("UI/LevelCompletePanel"));
    EXPECT_GT(world->GetLevelStability(), 0.0f);
    mover.SetVelocity({0, 0});
    Seconds(0.4);
    EXPECT_FALSE(Shown("UI/LevelCompletePanel"));  // not before the 3 s retry
    Seconds(0.2);
    EXPECT_TRUE(Shown("UI/LevelCompletePanel"));
}

TEST_F(TurnFlowTest, ABodyBeyondTheSideLimitsStopsCounting) {
    Mover(14);  // 1 unit wide at x = 14: wholly beyond x = 12.75
    EXPECT_EQ(world->GetLevelStability(), 0.0f);
    KillAllPigs();
    Seconds(1.1);
    EXPECT_TRUE(Shown("UI/LevelCompletePanel"));
}

TEST_F(TurnFlowTest, OutOfWorldTestsOnlyTheHorizontalExtent) {
    sf::Object& o = engine.ActiveScene().CreateObject("Probe");
    auto& box = o.AddComponent<sf::BoxCollider2D>();
    struct Case { float x, y; bool out; } cases[] = {
        {13.3f, 0, true}, {13.2f, 0, false}, {-13.3f, 0, true}, {-13.2f, 0, false}, {0, -50, false}, {0, 80, false}};
    for (auto c : cases) {
        o.SetPosition({c.x, c.y, 0});
        EXPECT_EQ(world->IsObjectOutOfWorld(o, &box), c.out) << c.x << ", " << c.y;
    }
}

TEST_F(TurnFlowTest, KillBirdSummonsTheNextBird) {
    BirdVorl* first = Bird(0);
    BirdVorl* second = Bird(1);
    world->KillBird(first);
    ASSERT_EQ(world->GetCurrentBird(), second);
    EXPECT_EQ(Gravity(second->GetObject()), 0.0f);
    EXPECT_TRUE(second->JumpToSlingshot());
    Seconds(3);
    ExpectNear(second->GetObject().Position(), world->SelectionPoint(), 0.05f);
    // A bird that is not listed changes nothing.
    world->KillBird(first);
    EXPECT_EQ(world->_birds.size(), 2u);
}

TEST_F(TurnFlowTest, FirstLossOpensTheContinueOfferThenTheRewardAddsOneBird) {
    KillAllBirds();
    Seconds(0.9);
    EXPECT_FALSE(Shown("UI/RewardedPanel"));
    ASSERT_TRUE(UntilShown("UI/RewardedPanel", 0.2));
    EXPECT_TRUE(Shown("UI/blackPanel"));
    EXPECT_FALSE(Shown("UI/GameoverPanel"));
    world->hasFailed = true;  // the player accepted the offer
    world->RewardedVideoRestart();
    ASSERT_EQ(world->_birds.size(), 1u);
    sf::Object& b = Bird(0)->GetObject();
    EXPECT_EQ(b.Name(), "bird_0");
    ExpectNear(b.Position(), world->SelectionPoint());
    EXPECT_EQ(Gravity(b), 0.0f);
    EXPECT_FALSE(Shown("UI/GameoverPanel"));
}

TEST_F(TurnFlowTest, GiveUpRuleWithTheCounterAtZero) {
    struct Case { int timesToGiveUp; const char* panel; } cases[] = {
        {1, "UI/LevelCompletePanel"}, {2, "UI/GameoverPanel"}, {3, "UI/GameoverPanel"}};
    for (auto c : cases) {
        for (const char* p : {"UI/LevelCompletePanel", "UI/GameoverPanel", "UI/RewardedPanel"})
            engine.ActiveScene().FindIncludingInactive(p)->SetActive(false);
        world->_timesToGiveUp = c.timesToGiveUp;
        world->hasFailed = true;  // the continue has been used
        world->RewardedVideoRestart();
        KillAllBirds();
        Seconds(1.1);
        EXPECT_TRUE(Shown(c.panel)) << "_timesToGiveUp " << c.timesToGiveUp;
        EXPECT_FALSE(Shown("UI/RewardedPanel")) << "no second offer";
        EXPECT_EQ(GameWorldVorl::_levelTimesTried, 0);
    }
}

TEST_F(TurnFlowTest, TheFailedCheckWaitsForARollingPig) {
    auto* rb = world->_pigs[0]->GetComponent<sf::Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({0, 0.5f});
    KillAllBirds();
    Seconds(2.1);
    EXPECT_FALSE(Shown("UI/RewardedPanel"));
    rb->SetVelocity({0, 0});
    Seconds(1);
    EXPECT_TRUE(Shown("UI/RewardedPanel"));
}

TEST_F(TurnFlowTest, APigDyingBeforeTheFailedCheckOnlyClears) {
    KillAllBirds();
    Seconds(0.5);
    KillAllPigs();
    Seconds(1.2);
    EXPECT_TRUE(Shown("UI/LevelCompletePanel"));
    EXPECT_FALSE(Shown("UI/RewardedPanel"));
    EXPECT_FALSE(Shown("UI/GameoverPanel"));
}

TEST_F(TurnFlowTest, InSimulationTheLevelNeverEnds) {
    world->_isSimulation = true;
    KillAllPigs();
    KillAllBirds();
    Seconds(5);
    for (const char* p : {"UI/LevelCompletePanel", "UI/GameoverPanel", "UI/RewardedPanel", "UI/blackPanel"})
        EXPECT_FALSE(Shown(p)) << p;
}

TEST_F(TurnFlowTest, TrajectoryDotsOfEarlierBirdsAreMarkedDying) {
    sf::Object& o = engine.ActiveScene().CreateObject("Dot");
    auto& dot = o.AddComponent<ParticleVorl>();
    world->AddTrajectoryParticle(&dot);
    EXPECT_FALSE(dot._isDying);
    world->RemoveLastTrajectoryParticle();
    EXPECT_TRUE(dot._isDying);
    EXPECT_EQ(world->_birdTrajectory.size(), 1u);
}

}  // namespace
