// The turn flow on the fixture scene: birds handed on, pigs and birds counted down,
// the wait until everything measured is exactly at rest, and the outcome rules.
#include "world_fixture.h"
#include "input_camera/score_hud.h"
#include "pieces/particle_vorl.h"
#include "pieces/vl_pig.h"
#include "support/allocation_count.h"
#include "support/recorders.h"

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

// With a calm wait the next bird is called only once nothing measured moves faster than
// the calm speed, or when the wait runs out; a waiting bird's death still calls the
// current bird back at once.
TEST_F(TurnFlowTest, TheNextBirdWaitsForTheStructureToCalm) {
    enum Traced { kNothing, kCalm, kStillMoving };  // what the trace says of the wait
    struct Case {
        const char* name;
        float speed;      // of a body under "Blocks", or of a pig
        bool pig;
        double stopAt;    // seconds after the death at which it stops; < 0: never
        size_t dying;     // the listed bird that dies
        double calledAt;  // seconds after the death at which the next bird is called
        Traced traced;
    } cases[] = {
        {"a block slower than the calm speed", 0.2f, false, -1, 0, 0, kNothing},
        {"a block moving until 1 s", 0.5f, false, 1, 0, 1, kCalm},
        {"a pig rolling until 0.5 s", 0.5f, true, 0.5, 0, 0.5, kCalm},
        {"a block that never stops", 0.5f, false, -1, 0, 2, kStillMoving},
        {"a waiting bird dies", 0.5f, false, -1, 1, 0, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        support::TraceRecorder trace;
        world->_calmWait = 2;
        world->_calmSpeed = 0.3f;
        sf::Rigidbody2D* moving = nullptr;
        if (c.pig) {
            moving = world->_pigs.at(0)->GetComponent<sf::Rigidbody2D>();
            moving->SetGravityScale(0);
        } else {
            moving = &Mover(0);
        }
        moving->SetVelocity({c.speed, 0});
        Frames(1);
        BirdVorl* called = Bird(c.dying == 0 ? 1 : 0);
        world->KillBird(Bird(c.dying));
        ASSERT_EQ(world->GetCurrentBird(), called);
        int frames = 0;
        while (!called->JumpToSlingshot() && frames < 4 * 60) {
            if (c.stopAt >= 0 && frames == static_cast<int>(c.stopAt * 60)) moving->SetVelocity({0, 0});
            Frames(1);
            ++frames;
        }
        ASSERT_TRUE(called->JumpToSlingshot()) << "never called";
        EXPECT_NEAR(frames, c.calledAt * 60, 1);
        EXPECT_EQ(Gravity(called->GetObject()), 0.0f);
        const auto calm = trace.Events("calm");
        ASSERT_EQ(calm.size(), c.traced == kNothing ? 0u : 1u);
        if (c.traced != kNothing) {
            EXPECT_EQ(calm[0].value("calm", false), c.traced == kCalm);
        }
    }
}

// The wait asks every frame how fast the pieces move: the asking takes nothing from the heap.
TEST_F(TurnFlowTest, WaitingForCalmTakesNothingFromTheHeap) {
    world->_calmWait = 2;
    world->_calmSpeed = 0.3f;
    Mover(0);
    Frames(1);
    BirdVorl* next = Bird(1);
    world->KillBird(Bird(0));
    Frames(2);
    EXPECT_EQ(support::AllocationsIn([&] { Frames(30); }), 0);
    EXPECT_FALSE(next->JumpToSlingshot()) << "still waiting";
}

// A bird grabbed in the line-up while it waits to be called stays the player's: it is
// held without gravity and never sent to the slingshot from under the finger.
TEST_F(TurnFlowTest, ANextBirdGrabbedWhileItWaitsIsNotCalledLater) {
    world->_calmWait = 2;
    world->_calmSpeed = 0.3f;
    sf::Rigidbody2D& mover = Mover(0);
    Frames(1);
    BirdVorl* next = Bird(1);
    world->KillBird(Bird(0));
    Frames(10);
    ASSERT_FALSE(next->JumpToSlingshot());
    const sf::Vec3 grabbedAt = next->GetObject().Position();
    ASSERT_GT((grabbedAt - world->SelectionPoint()).xy().Length(), 0.5f) << "waits in the line-up";
    support::TraceRecorder trace;
    next->SelectBird();
    Frames(1);
    mover.SetVelocity({0, 0});
    Seconds(3);
    EXPECT_TRUE(trace.Events("calm").empty()) << "called after all";
    EXPECT_TRUE(trace.Events("ready").empty());
    ExpectNear(next->GetObject().Position(), grabbedAt, 0.01f);
    EXPECT_EQ(Gravity(next->GetObject()), 0.0f);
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
