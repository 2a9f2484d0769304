// The advertising interface and the desktop test network: load delay and seeded
// failures, the shown/reward/closed sequence, and delivery on the main thread inside
// frames only.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>
#include "platform/services/ads.h"
#include "platform/app/app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/app/runner.h"
#include "platform/core/trace.h"
#include "support/temp_dir.h"
#include "support/live_engine.h"
#include "support/recorders.h"

using namespace sf;

namespace {

// Each fixture test gives an engine a service that owns a test network, makes adverts from that
// network and steps frames of a sixtieth of a second, so delays in seconds become exact frame
// counts. Calls such as Load, Show and Close change the advert or the screen at once, while their
// events wait in the network until an engine frame runs the callbacks. A recorder turns those
// callbacks into words, and the tests compare whole word lists, so order, repeats and extra events
// count too. The last test builds a complete app instead and reaches its network through the
// static accessor.
constexpr double kFrame = 1.0 / 60.0;

// Records every event of the adverts it is attached to, as short words.
struct Recorder {
    // Both lists grow together, one entry per event, but Loaded clears only the words, so index i
    // matches across them only if that helper was not used.
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

    // Replaces the advert's handlers. They keep a pointer to this recorder, so it must stay at its
    // address while the advert can report; assigning `rec = {}` empties it in place and leaves
    // attached handlers working. Several adverts may share one recorder, and their words then mix
    // in delivery order.
    void Attach(FullScreenAd& ad) {
        auto note = [this](std::string e) {
            events.push_back(std::move(e));
            threads.push_back(std::this_thread::get_id());
        };
        ad.OnAdLoaded = [note] { note("loaded"); };
        ad.OnAdFailedToLoad = [note](const AdError& e) { note("failed:" + e.message); };
        ad.OnAdOpening = [note] { note("opening"); };
        ad.OnAdFailedToShow = [note](const AdError& e) { note("show-failed:" + e.message); };
        ad.OnAdClosed = [note] { note("closed"); };
        ad.OnPaidEvent = [note](const AdValue& v) { note("paid:" + v.currencyCode); };
        // Only rewarded adverts have a reward handler, so the cast picks them out at run time and
        // an interstitial skips this step.
        if (auto* r = dynamic_cast<RewardedAd*>(&ad))
            r->OnUserEarnedReward = [note](const AdReward& w) {
                // The cast to int keeps decimals out of the word, giving "reward:10 coins".
                note("reward:" + std::to_string(static_cast<int>(w.amount)) + " " + w.type);
            };
    }
};

using Words = std::vector<std::string>;

// The engine comes from the LiveEngine base, so it is destroyed after the members declared here.
// Members are public, which lets the case tables' lambdas work on the fixture through a reference.
struct AdsTest : ::testing::Test, support::LiveEngine {
    std::unique_ptr<AdService> service;
    // Borrowed from the service, which owns the network. Each Start replaces it, so a copy of the
    // pointer taken before a Start must not be used after it.
    TestAdNetwork* net = nullptr;
    Recorder rec;

    // Swaps in a new service and network, so one test can run several configurations, each with
    // fresh random state and an empty screen. The engine is given a plain pointer, so the old
    // service is removed from it before being destroyed. On the first call, from SetUp, there is
    // nothing to remove.
    void Start(TestAdConfig config) {
        if (service) engine.RemoveSubsystem(service.get());
        service.reset();
        auto n = std::make_unique<TestAdNetwork>(config);
        // Taken before the move below, which leaves `n` empty.
        net = n.get();
        service = std::make_unique<AdService>(std::move(n));
        engine.AddSubsystem(service.get());
    }
    void SetUp() override { Start({}); }
    void TearDown() override {
        engine.RemoveSubsystem(service.get());
        service.reset();
    }
    // Frames until `pred`, at most `limit`; returns how many ran.
    template <class Pred>
    int FramesUntil(Pred pred, int limit) {
        // The condition is checked before the first frame, so one that already holds runs no
        // frames and returns 0. A return equal to `limit` does not tell success in the last frame
        // from giving up; callers check the condition again.
        int n = 0;
        while (!pred() && n < limit) {
            engine.Frame(kFrame);
            ++n;
        }
        return n;
    }
    // `ad` loaded, the recorder listening to it and what it heard so far forgotten.
    template <class Ad>
    std::shared_ptr<Ad> Loaded(std::shared_ptr<Ad> ad) {
        rec.Attach(*ad);
        ad->Load();
        // At most 600 frames, ten seconds, so a load that never answers fails the test instead of
        // hanging it.
        FramesUntil([&] { return ad->IsLoaded(); }, 600);
        EXPECT_TRUE(ad->IsLoaded());
        // Drops the "loaded" word, so expected lists in the tests start with what Show brings.
        rec.events.clear();
        return ad;
    }
    std::shared_ptr<InterstitialAd> LoadedInterstitial() {
        return Loaded(net->CreateInterstitial("test-interstitial"));
    }
    std::shared_ptr<RewardedAd> LoadedRewarded() { return Loaded(net->CreateRewarded("test-rewarded")); }
};

}  // namespace

TEST_F(AdsTest, ALoadAnswersAfterItsDelayInUnscaledTime) {
    struct Case {
        double delay;
        float timeScale;
        int frames;  // the frame whose delivery brings the answer
    };
    const std::vector<Case> cases = {
        {1.0, 1, 60},
        {2.5, 1, 150},
        {1.0, 0, 60},  // the game is paused: adverts go on
        {0.0, 1, 1},   // set lower than the app allows, through the API
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " scale " + std::to_string(c.timeScale));
        TestAdConfig config;
        config.loadDelay = c.delay;
        Start(config);
        engine.SetTimeScale(c.timeScale);
        auto ad = net->CreateInterstitial("unit");
        rec = {};
        rec.Attach(*ad);
        ad->Load();
        // One frame short of the answer: for 2.5 s that is 149 silent frames and the load answers
        // in the 150th. With a zero delay no frame runs here, which checks that Load itself
        // delivers nothing.
        Frames(c.frames - 1);
        EXPECT_TRUE(rec.events.empty());
        EXPECT_FALSE(ad->IsLoaded());
        Frames(1);
        EXPECT_EQ(rec.events, Words{"loaded"});
        EXPECT_TRUE(ad->IsLoaded());
    }
    engine.SetTimeScale(1);
}

TEST_F(AdsTest, FailuresFollowTheSeedAndTheProbability) {
    // Answers of 40 loads in a row, each one started when the previous one answered.
    auto outcomes = [&](uint64_t seed, double p) {
        TestAdConfig config;
        config.seed = seed;
        config.failProbability = p;
        // A new network restarts the random sequence from the seed; without it the second run with
        // seed 7 would continue the first one's sequence.
        Start(config);
        std::string s;
        for (int i = 0; i < 40; ++i) {
            auto ad = net->CreateInterstitial("unit");
            rec = {};
            rec.Attach(*ad);
            ad->Load();
            FramesUntil([&] { return !rec.events.empty(); }, 120);
            EXPECT_EQ(rec.events.size(), 1u);
            // EXPECT does not stop the lambda, so this return keeps the next line from reading an
            // empty list. The shortened string then shows up in the comparisons.
            if (rec.events.empty()) return s;
            // An unexpected word becomes '?', which cannot match the all-L and all-F strings
            // below.
            s += rec.events[0] == "loaded" ? 'L' : rec.events[0] == "failed:No fill" ? 'F' : '?';
        }
        return s;
    };
    const std::string a = outcomes(7, 0.5);
    EXPECT_EQ(a, outcomes(7, 0.5));
    EXPECT_NE(a, outcomes(8, 0.5));
    // A mixed result shows that a probability of 0.5 gives both outcomes; a constant string could
    // not show that the seed is used.
    EXPECT_NE(a.find('L'), std::string::npos);
    EXPECT_NE(a.find('F'), std::string::npos);
    EXPECT_EQ(outcomes(7, 0.0), std::string(40, 'L'));
    EXPECT_EQ(outcomes(7, 1.0), std::string(40, 'F'));
}

TEST_F(AdsTest, AFailedLoadAlsoWaitsForTheDelay) {
    TestAdConfig config;
    config.failProbability = 1;
    config.loadDelay = 2;
    Start(config);
    auto ad = net->CreateRewarded("unit");
    rec.Attach(*ad);
    ad->Load();
    // Two seconds are 120 frames, so a failure is still silent after 119 and arrives in the next
    // one.
    Frames(119);
    EXPECT_TRUE(rec.events.empty());
    Frames(1);
    EXPECT_EQ(rec.events, Words{"failed:No fill"});
    EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(AdsTest, AnInterstitialOpensAndClosesOnlyAfterItsCountdown) {
    // Created before the advert is loaded, so the request and loaded lines are in the trace
    // compared at the end.
    support::TraceRecorder trace;
    auto ad = LoadedInterstitial();
    ad->Show();
    EXPECT_TRUE(rec.events.empty());  // nothing inside Show()
    // Show uses up the load at once, although its events wait for a frame.
    EXPECT_FALSE(ad->IsLoaded());
    ASSERT_TRUE(net->Screen());
    EXPECT_EQ(net->Screen()->format, AdFormat::Interstitial);
    EXPECT_FALSE(net->Screen()->closeAllowed);
    Frames(1);
    EXPECT_EQ(rec.events, (Words{"opening", "paid:USD"}));

    Frames(60);  // 1 s of the 3 s countdown
    // 61 frames have run since Show, the one before this step included: 3 - 61/60 = 2 - 1/60.
    EXPECT_NEAR(net->Screen()->remaining, 2.0 - kFrame, 1e-6);
    EXPECT_FALSE(net->Close());
    Frames(120);
    // After 181 frames the countdown is one frame past its end; the exact zero checks that it
    // stops there and does not go negative.
    EXPECT_EQ(net->Screen()->remaining, 0.0);
    EXPECT_TRUE(net->Screen()->closeAllowed);
    EXPECT_TRUE(net->Close());
    // Close empties the screen immediately, but the "closed" word comes only with the next frame.
    EXPECT_FALSE(net->Screen());
    EXPECT_EQ(rec.events, (Words{"opening", "paid:USD"}));
    Frames(1);
    EXPECT_EQ(rec.events, (Words{"opening", "paid:USD", "closed"}));

    ad->Show();  // an advert is shown once
    Frames(1);
    EXPECT_EQ(rec.events.back(), "show-failed:the advert has already been shown");
    std::vector<std::string> actions;
    for (const auto& line : trace.Events("ad"))
        actions.push_back(line["format"].get<std::string>() + " " + line["action"].get<std::string>());
    // The list is exact, so the refused early Close must leave no line of its own.
    EXPECT_EQ(actions, (Words{"interstitial request", "interstitial loaded", "interstitial shown", "interstitial paid",
                              "interstitial closed", "interstitial show-failed"}));
}

TEST_F(AdsTest, ARewardedAdvertGrantsTheRewardWhenItsCountdownEnds) {
    auto ad = LoadedRewarded();
    ad->Show();
    Frames(1);
    EXPECT_EQ(rec.events, (Words{"opening", "paid:USD"}));
    EXPECT_TRUE(net->Screen()->closeAllowed);  // may be left early
    // With the frame above this makes 299 frames; the 300th completes the 5 s and brings the
    // reward.
    Frames(5 * 60 - 2);                        // just short of 5 s since Show
    EXPECT_FALSE(net->Screen()->rewardGranted);
    EXPECT_EQ(rec.events.size(), 2u);
    Frames(1);
    EXPECT_EQ(rec.events, (Words{"opening", "paid:USD", "reward:10 coins"}));
    EXPECT_TRUE(net->Screen()->rewardGranted);
    Frames(30);  // the reward comes once
    EXPECT_TRUE(net->Close());
    Frames(1);
    EXPECT_EQ(rec.events, (Words{"opening", "paid:USD", "reward:10 coins", "closed"}));
}

TEST_F(AdsTest, ClosingARewardedAdvertEarlyGivesNoReward) {
    auto ad = LoadedRewarded();
    ad->Show();
    // Two of the five seconds. The 600 frames after closing run well past the point where the
    // countdown would have ended, so a late reward would be seen.
    Frames(120);
    EXPECT_TRUE(net->Close());
    Frames(600);
    EXPECT_EQ(rec.events, (Words{"opening", "paid:USD", "closed"}));
}

TEST_F(AdsTest, ShowingWhatCannotBeShownReportsAFailureInTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void(AdsTest&, RewardedAd&)> prepare;
        std::string event;
    };
    const std::vector<Case> cases = {
        {"not loaded", [](AdsTest&, RewardedAd&) {}, "show-failed:the advert has not loaded"},
        {"still loading", [](AdsTest& t, RewardedAd& ad) { ad.Load(); t.Frames(10); },
         "show-failed:the advert has not loaded"},
        {"another advert is on screen",
         [](AdsTest& t, RewardedAd& ad) {
             ad.Load();
             // The only reference held here goes when the lambda returns, yet the advert must keep
             // the screen occupied for the case to work.
             auto other = t.net->CreateInterstitial("other");
             other->Load();
             t.Frames(60);
             other->Show();
         },
         "show-failed:another advert is showing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({});
        auto ad = net->CreateRewarded("unit");
        c.prepare(*this, *ad);
        // Attached only after the preparation, so the load answer in the last case is not recorded
        // and Show's failure is the single word expected.
        rec = {};
        rec.Attach(*ad);
        ad->Show();
        EXPECT_TRUE(rec.events.empty());
        Frames(1);
        EXPECT_EQ(rec.events, Words{c.event});
    }
}

TEST_F(AdsTest, ANetworkThatNeverAnswersLeavesAdvertsUnloaded) {
    TestAdConfig config;
    // An infinite wait is never used up, however many frames run; the 7200 below are two minutes.
    config.loadDelay = std::numeric_limits<double>::infinity();
    Start(config);
    auto inter = net->CreateInterstitial("i");
    auto reward = net->CreateRewarded("r");
    rec.Attach(*inter);
    rec.Attach(*reward);
    inter->Load();
    reward->Load();
    Frames(120 * 60);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_FALSE(inter->IsLoaded());
    EXPECT_FALSE(net->Screen());
    reward->Show();
    Frames(1);
    EXPECT_EQ(rec.events, Words{"show-failed:the advert has not loaded"});
}

TEST_F(AdsTest, EventsArriveOnlyInFramesOnTheMainThread) {
    TestAdConfig config;
    config.loadDelay = 0;
    Start(config);
    auto ad = net->CreateRewarded("unit");
    rec.Attach(*ad);
    ad->Load();
    EXPECT_TRUE(rec.events.empty());  // a zero delay still waits for a frame

    // A network thread posting an event: handed over, not run there.
    std::thread sdk([&] {
        AdEvent e;
        e.kind = AdEvent::Kind::FailedToShow;
        e.error.message = "from the SDK thread";
        net->Post(ad, e);
    });
    // Joining first makes sure the event has been posted and that no other thread runs while the
    // recorder is read.
    sdk.join();
    EXPECT_TRUE(rec.events.empty());

    engine.Frame(kFrame);
    // In posting order: the thread's event was waiting before the frame's load answer.
    EXPECT_EQ(rec.events, (Words{"show-failed:from the SDK thread", "loaded"}));
    for (auto t : rec.threads) EXPECT_EQ(t, std::this_thread::get_id());

    // Delivery asked for from another thread delivers nothing.
    ad->Show();
    // Calls the network's frame directly from a second thread while the events of Show are
    // waiting. They must be neither delivered nor lost: the count stays at 2 here and reaches 4
    // after the next engine frame.
    std::thread wrong([&] { net->Frame(); });
    wrong.join();
    EXPECT_EQ(rec.events.size(), 2u);
    engine.Frame(kFrame);
    EXPECT_EQ(rec.events.size(), 4u);  // opening, paid
}

TEST_F(AdsTest, ADroppedAdvertStillReportsButADestroyedOneDoesNot) {
    // The manager replaces its advert objects while they load or show; the old
    // objects' events must still come.
    int loaded = 0, closed = 0;
    {
        auto ad = net->CreateInterstitial("unit");
        ad->OnAdLoaded = [&] { ++loaded; };
        ad->Load();
    }
    Frames(60);
    EXPECT_EQ(loaded, 1);

    {
        auto shown = LoadedInterstitial();
        // Replaces the recorder's handler for this one event; the others still go to the recorder.
        shown->OnAdClosed = [&] { ++closed; };
        shown->Show();
    }
    Frames(3 * 60);
    EXPECT_TRUE(net->Close());
    Frames(1);
    EXPECT_EQ(closed, 1);

    auto gone = net->CreateInterstitial("unit");
    gone->OnAdLoaded = [&] { ++loaded; };
    gone->Load();
    // Unlike letting go of the last reference, Destroy cancels the pending answer, so `loaded`
    // keeps the 1 from the first block even after two seconds.
    gone->Destroy();
    Frames(120);
    EXPECT_EQ(loaded, 1);

    auto onScreen = LoadedInterstitial();
    onScreen->OnAdClosed = [&] { ++closed; };
    onScreen->Show();
    // Takes the advert off the screen at once and without a closed event, so `closed` stays at 1.
    onScreen->Destroy();
    EXPECT_FALSE(net->Screen());
    Frames(60);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, RetryingAtOnceAfterAFailureIsOneLoadPerFrameAtMost) {
    TestAdConfig config;
    config.loadDelay = 0;
    config.failProbability = 1;
    Start(config);
    auto ad = net->CreateInterstitial("unit");
    int failures = 0;
    ad->OnAdFailedToLoad = [&](const AdError&) {
        ++failures;
        // A load started during delivery must wait for the next frame even with no delay. If it
        // were answered in the same frame, the handler would keep calling itself back and the
        // frame would not end.
        ad->Load();  // the manager's immediate retry
    };
    ad->Load();
    Frames(5);
    EXPECT_EQ(failures, 5);
    // The fifth failure has already started another load, and the handler refers to this test's
    // locals, so that load is dropped before they go out of scope.
    ad->Destroy();  // the handler holds the advert
}

TEST_F(AdsTest, AThrowingHandlerIsLoggedAndLaterEventsStillCome) {
    std::vector<std::string> lines;
    auto previous = Log::SetListener([&](LogLevel, const std::string& t) { lines.push_back(t); });
    auto ad = net->CreateRewarded("unit");
    rec.Attach(*ad);
    // Set after Attach, so it replaces the recorder's handler; that is why "loaded" is missing
    // from the words expected below.
    ad->OnAdLoaded = [] { throw std::runtime_error("handler broke"); };
    ad->Load();
    Frames(60);
    ad->Show();
    Frames(1);
    // Restored before the ASSERT, which may leave the test early; the listener writes to the local
    // `lines` and must not outlive it.
    Log::SetListener(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("handler broke"), std::string::npos);
    EXPECT_EQ(rec.events, (Words{"opening", "paid:USD"}));
}

TEST_F(AdsTest, TheCloseAdScriptLineClosesTheShownAdvertWhenItMay) {
    auto run = [&](const std::string& text) { return RunScript(text, nullptr, "ads.txt"); };

    RunResult nothing = run("close-ad\n");
    EXPECT_FALSE(nothing.ok);
    EXPECT_NE(nothing.message.find("no advert is shown"), std::string::npos) << nothing.message;

    auto ad = LoadedInterstitial();
    ad->Show();
    RunResult early = run("close-ad\n");
    EXPECT_FALSE(early.ok);
    EXPECT_NE(early.message.find("cannot be closed"), std::string::npos) << early.message;
    EXPECT_TRUE(net->Screen());

    RunResult later = run("wait 3\nclose-ad\n");
    EXPECT_TRUE(later.ok) << later.message;
    EXPECT_FALSE(net->Screen());
    EXPECT_EQ(rec.events.back(), "closed");  // delivered in the frame the line ran
}

TEST(AdsAppTest, TheAppStartsATestNetworkFromItsCommandLine) {
    struct Case {
        std::vector<std::string> args;
        double delay, fail;
        uint64_t seed;
    };
    const std::vector<Case> cases = {
        {{}, 1.0, 0.0, 1},
        {{"--ads-delay", "2.5", "--ads-fail", "0.3", "--seed", "9"}, 2.5, 0.3, 9},
        {{"--ads-delay", "0.2"}, 1.0, 0.0, 1},  // never below a second from the command line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Declared before the app, so the directory is removed only after the app using it has
        // been destroyed.
        const support::TempDir data("ads-app-data");
        std::vector<std::string> args = {"--headless", "--assets", SLINGFALL_TEST_FIXTURES "/engine", "--data-dir",
                                         data.Path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string error;
        auto settings = App::ParseCommandLine(args, error);
        ASSERT_TRUE(settings) << error;
        App app(*settings);
        ASSERT_EQ(app.Start(), kExitOk);
        TestAdNetwork* net = TestAdNetwork::Current();
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(net->Config().loadDelay, c.delay);
        EXPECT_EQ(net->Config().failProbability, c.fail);
        EXPECT_EQ(net->Config().seed, c.seed);

        // The network runs in the app's frames.
        auto ad = net->CreateInterstitial("unit");
        bool answered = false;
        ad->OnAdLoaded = [&] { answered = true; };
        // Either answer counts, because the case with a failure probability of 0.3 may go both
        // ways.
        ad->OnAdFailedToLoad = [&](const AdError&) { answered = true; };
        ad->Load();
        // Rounding keeps a product slightly off a whole number from losing a frame: 2.5 s gives
        // 150, with the answer due in the last of them.
        const int frames = static_cast<int>(std::lround(c.delay * 60));
        for (int i = 0; i < frames - 1; ++i) app.Frame();
        EXPECT_FALSE(answered);
        app.Frame();
        EXPECT_TRUE(answered);
    }
    // Each app is destroyed at the end of its loop pass, and its network must have withdrawn
    // itself as the current one.
    EXPECT_EQ(AdNetwork::Current(), nullptr);
}
