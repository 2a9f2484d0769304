// The continue offer after the first loss of all birds: accepting with and without an
// advert to show, declining, the earned reward and an early close; the reward's log
// line; game input held back while the advert covers the level.
#include <gtest/gtest.h>
#include <limits>
#include "ad_scene.h"
#include "game_world/level_manager.h"
#include "pieces/bird_vorl.h"
#include "platform/render/camera.h"
#include "platform/services/input.h"
#include "platform/physics/physics.h"

using namespace ads_test;

namespace {

// The real input path for one test: events injected into an input system the engine
// reads every frame.
struct Pointer {
    // The engine is borrowed from the fixture, which outlives the test body where this object is
    // created, so the destructor can still reach it.
    sf::Engine& engine;
    // Built by a lambda called on the spot, because the config needs its fields set before the
    // input system is constructed. The 720 here must stay equal to the 720 used to flip y in
    // PressOn and Release.
    sf::InputSystem input{[] {
        sf::InputConfig c;
        c.screenWidth = 1280;
        c.screenHeight = 720;
        return c;
    }()};
    // The engine is handed the address of a member, so the destructor has to take it out again
    // before the member dies. A copy of this struct would break that pairing.
    explicit Pointer(sf::Engine& e) : engine(e) { engine.AddSubsystem(&input); }
    ~Pointer() { engine.RemoveSubsystem(&input); }
    // Presses the left button over a world point. The camera gives screen y counted from the
    // bottom while window events count from the top, so y is flipped: a screen y of 500 becomes a
    // window y of 220. The button stays down until Release.
    void PressOn(sf::Vec3 world) {
        const sf::Vec3 s = sf::Camera::Main()->WorldToScreenPoint(world);
        const sf::Vec2 window{s.x, 720 - s.y};
        input.Inject(sf::InputEvent::MotionTo(window));
        input.Inject(sf::InputEvent::Button(0, true, window));
        // Injected events reach the game only when the engine runs a frame, so each helper runs
        // one before the test looks at the result.
        engine.Frame(1.0 / 60.0);
    }
    // Lets go where the pointer already is, so the press and release make no drag. The pointer
    // position is flipped back to window coordinates in the same way as in PressOn.
    void Release() {
        const sf::Vec2 p = input.PointerPosition();
        input.Inject(sf::InputEvent::Button(0, false, {p.x, 720 - p.y}));
        engine.Frame(1.0 / 60.0);
    }
};

// The line expected for a reward of 10 coins; the last test here checks how such a line is put
// together from amount and type.
const std::string kRewardLog = "HandleRewardedAdRewarded event received for 10 coins";

}  // namespace

// Follows an accepted offer to its end: advert up, reward earned, advert closed, earned bird lost.
// The steps build on each other, so their order matters.
TEST_F(AdScene, AnEarnedRewardAddsOneBirdOfTheFirstKindAndLosingItGivesNoSecondOffer) {
    Pointer pointer(engine);
    Boot();
    Start();
    LoseAllBirds();
    ASSERT_TRUE(Shown("Screens/RewardedPanel"));
    EXPECT_TRUE(Shown("Screens/blackPanel"));

    rewardedAd::Instance->watchAd();
    EXPECT_FALSE(Shown("Screens/RewardedPanel"));
    EXPECT_TRUE(World().hasFailed);
    EXPECT_TRUE(Shown("Screens/GameoverPanel")) << "opened behind the advert";
    // An accepted offer leaves the counter at 2, where a declined one brings it to 1.
    EXPECT_EQ(GameoverScript::Instance->counter, 2) << "without stepping the countdown";
    ASSERT_TRUE(net->Screen());
    EXPECT_EQ(net->Screen()->format, sf::AdFormat::Rewarded);
    EXPECT_TRUE(ADManager::AdvertOnScreen());

    // Long enough for the reward to be earned. The early-close test stops at about 2 seconds and
    // gets none, so the reward falls between the two times.
    Seconds(5.05);
    EXPECT_EQ(CountLog(kRewardLog), 1);
    EXPECT_FALSE(Shown("Screens/GameoverPanel"));
    ASSERT_EQ(World()._birds.size(), 1u);
    BirdVorl* bird = World()._birds[0].Get();
    // The level definition's first bird prefab decides the kind. Component type names are
    // compared, since the bird in play is a different object from the prefab.
    const sf::Object* kind = World().LevelDefinition().GetComponent<LevelManager>()->BirdsPrefab.at(0).Get();
    EXPECT_EQ(bird->Type().Name(), kind->GetComponent<BirdVorl>()->Type().Name());
    EXPECT_EQ(bird->GetObject().Name(), "bird_0");
    // Without gravity the bird stays at the slingshot's selection point until it is launched.
    EXPECT_EQ(bird->GetComponent<sf::Rigidbody2D>()->GravityScale(), 0);
    EXPECT_LT((bird->GetObject().Position() - World().SelectionPoint()).Length(), 1e-3f);
    // The flag outlives the reward, and the loss at the end of this test is then traced as
    // "failed" instead of a second "continue".
    EXPECT_TRUE(World().hasFailed);

    // The advert still covers the level until it is closed.
    ASSERT_TRUE(ADManager::AdvertOnScreen());
    pointer.PressOn(bird->GetObject().Position());
    EXPECT_FALSE(bird->IsSelected()) << "a press under the advert reached the bird";
    // The button must come up again here, or the later press would start from a button already
    // held.
    pointer.Release();
    EXPECT_FALSE(bird->IsFlying());
    // Counted before the close, so that the one extra request found afterwards can only belong to
    // the close.
    const int requests = CountAd("rewarded", "request");
    ASSERT_TRUE(net->Close());
    Frames(1);
    EXPECT_EQ(CountLog("HandleRewardedAdClosed event received"), 1);
    EXPECT_EQ(CountAd("rewarded", "request"), requests + 1);
    pointer.PressOn(bird->GetObject().Position());
    EXPECT_TRUE(bird->IsSelected()) << "play goes on once the advert is closed";
    pointer.Release();

    LoseAllBirds();
    EXPECT_EQ(Outcomes(), (std::vector<std::string>{"continue", "failed"}));
    EXPECT_FALSE(Shown("Screens/RewardedPanel"));
    EXPECT_TRUE(Shown("Screens/GameoverPanel"));
}

// Leaving the advert before its reward gives no bird and no reward line, yet the next advert is
// still requested.
TEST_F(AdScene, ClosingTheRewardedAdvertEarlyKeepsTheLevelFailedScreenAndLoadsAnother) {
    Boot();
    Start();
    LoseAllBirds();
    rewardedAd::Instance->watchAd();
    ASSERT_TRUE(UntilShown(sf::AdFormat::Rewarded, 0.1));
    Seconds(2);
    const int requests = CountAd("rewarded", "request");
    ASSERT_TRUE(net->Close());
    // Together with the 2 seconds above this passes the 5.05 seconds after which the other test
    // has its reward, so a reward still pending after the close would show up here.
    Seconds(5);
    EXPECT_EQ(CountLog(kRewardLog), 0);
    EXPECT_EQ(CountAd("rewarded", "reward"), 0);
    EXPECT_TRUE(World()._birds.empty());
    EXPECT_TRUE(Shown("Screens/GameoverPanel"));
    EXPECT_TRUE(World().hasFailed);
    EXPECT_EQ(CountAd("rewarded", "request"), requests + 1);
    EXPECT_EQ(GameoverScript::Instance->counter, 2);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"continue"});
}

TEST_F(AdScene, AcceptingWithNoAdvertLoadedEndsTheLevelByTheFailedCheckWithoutASecondOffer) {
    struct Case {
        // The value given to the world's _timesToGiveUp. With 3 the loss ends on the failed
        // screen, with 1 on the level complete screen with the outcome "give-up".
        int timesToGiveUp;
        const char* screen;
        const char* outcome;
    };
    for (const Case& c : {Case{3, "Screens/GameoverPanel", "failed"}, Case{1, "Screens/LevelCompletePanel", "give-up"}}) {
        SCOPED_TRACE(c.outcome);
        // Both cases share one engine, so the trace and the log are emptied to let each count only
        // its own events.
        trace.Clear();
        logged.Clear();
        // Only the first case boots; the second finds the service already there. An infinite load
        // delay means that no advert ever becomes ready, which is what the failure message below
        // reports.
        if (!service) Boot(Network(std::numeric_limits<double>::infinity()));
        Start();
        World()._timesToGiveUp = c.timesToGiveUp;
        LoseAllBirds();
        ASSERT_TRUE(Shown("Screens/RewardedPanel"));
        rewardedAd::Instance->watchAd();
        Frames(2);
        EXPECT_EQ(CountLog("HandleRewardedAdFailedToShow event received with message: the advert has not loaded"), 1);
        EXPECT_FALSE(net->Screen());
        EXPECT_FALSE(Shown("Screens/RewardedPanel"));
        EXPECT_TRUE(Shown(c.screen));
        EXPECT_EQ(Outcomes(), (std::vector<std::string>{"continue", c.outcome}));
        EXPECT_TRUE(World().hasFailed);
        // Leave for the home screen, which clears the flag, as a player would.
        if (Shown("Screens/GameoverPanel")) GameoverScript::Instance->Home();
        else LevelCompleteScript::Instance->Home();
        // The next case expects a fresh offer, so it must not start with the flag still set.
        World().hasFailed = false;
        Frames(1);
    }
}

// Declining differs from accepting in two ways: hasFailed stays false, and the counters of both
// end screens step to 1.
TEST_F(AdScene, DecliningShowsTheLevelFailedScreenAndStepsTheCountdown) {
    Boot();
    Start();
    LoseAllBirds();
    const int rewardedRequests = CountAd("rewarded", "request");
    rewardedAd::Instance->DontwatchAd();
    EXPECT_FALSE(Shown("Screens/RewardedPanel"));
    EXPECT_TRUE(Shown("Screens/blackPanel"));
    EXPECT_TRUE(Shown("Screens/GameoverPanel"));
    EXPECT_FALSE(World().hasFailed);
    EXPECT_EQ(GameoverScript::Instance->counter, 1);
    EXPECT_EQ(LevelCompleteScript::Instance->counter, 1);
    Seconds(6);
    EXPECT_FALSE(net->Screen()) << "no advert for a declined offer";
    EXPECT_EQ(CountAd("rewarded", "request"), rewardedRequests);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"continue"});
}

TEST_F(AdScene, TheRewardIsLoggedWithItsAmountAsADecimalNumberAndItsType) {
    Boot();
    Start();
    struct Case {
        double amount;
        const char* type;
        const char* text;
    };
    // The amounts cover a whole number without a decimal point, fractions, and 1e7, which default
    // stream formatting would print as 1e+07.
    for (const Case& c : {Case{10, "coins", "10 coins"}, Case{2.5, "gems", "2.5 gems"},
                          Case{1e7, "coins", "10000000 coins"}, Case{0.1, "lives", "0.1 lives"}}) {
        // The handler is called directly, without an advert. The reward takes its type first and
        // its amount second, the reverse of Case.
        Manager().HandleUserEarnedReward({c.type, c.amount});
        ASSERT_FALSE(logged.lines.empty());
        EXPECT_EQ(logged.lines.back().text, std::string("HandleRewardedAdRewarded event received for ") + c.text);
    }
}
