// The advert manager on the game's own scenes: one per process from the splash scene,
// loading at once; interstitials on Play, on the pause screen's Restart and on every
// third end-of-level screen; failed loads retried at once; events on the main thread
// only; a network that never answers or forgets shown adverts.
#include <gtest/gtest.h>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>
#include "ad_scene.h"
#include "screens/pause_script.h"

using namespace ads_test;

namespace {

// Searches the persistent scene as well as the active one, since the surviving manager lives in
// the former and a duplicate would appear in the latter. The result therefore shows both a missing
// manager and a second one.
std::vector<ADManager*> Managers(sf::Engine& engine) {
    std::vector<ADManager*> out;
    for (sf::Scene* scene : {&engine.PersistentScene(), &engine.ActiveScene()})
        scene->Walk([&](sf::Object& o) {
            for (auto* m : o.GetComponents<ADManager>()) out.push_back(m);
        });
    return out;
}

sf::AdEvent Event(sf::AdEvent::Kind kind) {
    sf::AdEvent e;
    e.kind = kind;
    return e;
}

// Answers every load in the next frame and holds a shown advert only weakly, as an SDK
// may: an advert nobody else holds is gone, and never reports its close.
class ForgetfulNetwork : public sf::AdNetwork {
public:
    // Returns false once nobody holds the shown advert. _shown is not cleared here, so a second
    // call tells whether the manager has let go of it after the close.
    bool CloseShown() {
        auto ad = _shown.lock();
        if (!ad) return false;
        Post(ad, Event(sf::AdEvent::Kind::Closed));
        return true;
    }

protected:
    void StartLoad(const std::shared_ptr<sf::FullScreenAd>& ad, const sf::AdRequest&) override {
        // Only queued here; Update answers it later, so a request never completes inside the call
        // that made it.
        _loads.push_back(ad);
    }
    bool StartShow(const std::shared_ptr<sf::FullScreenAd>& ad, std::string&) override {
        _shown = ad;
        return true;
    }
    void Forget(sf::FullScreenAd&) override {}
    void Update() override {
        // A request dropped before its answer fails to lock and is skipped.
        for (auto& w : _loads)
            if (auto ad = w.lock()) Post(ad, Event(sf::AdEvent::Kind::Loaded));
        _loads.clear();
    }

private:
    std::vector<std::weak_ptr<sf::FullScreenAd>> _loads;
    std::weak_ptr<sf::FullScreenAd> _shown;
};

// Answers every load from a thread of its own.
class ThreadedNetwork : public sf::AdNetwork {
public:
    ~ThreadedNetwork() override {
        // The threads use this network through their captured pointer, so they must end before it
        // is destroyed. Destroying a std::thread that is still joinable would also terminate the
        // program.
        for (auto& t : _threads) t.join();
    }

protected:
    void StartLoad(const std::shared_ptr<sf::FullScreenAd>& ad, const sf::AdRequest&) override {
        // The lambda copies the shared pointer, which keeps the advert alive until its event has
        // been posted, even if the manager has replaced it meanwhile.
        _threads.emplace_back([this, ad] { Post(ad, Event(sf::AdEvent::Kind::Loaded)); });
    }
    bool StartShow(const std::shared_ptr<sf::FullScreenAd>& ad, std::string&) override {
        _threads.emplace_back([this, ad] { Post(ad, Event(sf::AdEvent::Kind::Opening)); });
        return true;
    }
    void Forget(sf::FullScreenAd&) override {}

private:
    std::vector<std::thread> _threads;
};

}  // namespace

TEST_F(AdScene, OneManagerFromTheSplashSceneLoadsAtOnceAndSurvivesEveryReload) {
    Boot();
    // Both requests went out in the splash scene's first frame.
    ASSERT_EQ(AdActions("interstitial"), std::vector<std::string>{"request"});
    ASSERT_EQ(AdActions("rewarded"), std::vector<std::string>{"request"});
    std::vector<int> frames;
    for (const auto& line : trace.Events("ad")) frames.push_back(line.value("frame", -1));
    // Comparing with a list of two equal frames checks two things at once: exactly two advert
    // events exist so far, and they fall in the same frame.
    EXPECT_EQ(frames, (std::vector<int>{frames.at(0), frames.at(0)}));

    // Kept to compare addresses after the reload below: the same object must survive, not merely
    // one manager of the same kind.
    ADManager* first = &Manager();
    EXPECT_EQ(Managers(engine), std::vector<ADManager*>{first}) << "the home scene's duplicate destroyed itself";
    EXPECT_EQ(first->GetObject().GetScene(), &engine.PersistentScene());
    EXPECT_FALSE(first->game) << "the splash scene has no level controller to point at";
    EXPECT_EQ(first->bannerID, "test-banner");
    EXPECT_EQ(first->interstitialID, "test-interstitial");
    EXPECT_EQ(first->rewardedVideoID, "test-rewarded");
    EXPECT_EQ(first->bannerView, nullptr);

    engine.LoadSceneNow("HomeScene");
    Frames(2);
    EXPECT_EQ(Managers(engine), std::vector<ADManager*>{first});
    EXPECT_EQ(CountAd("interstitial", "request"), 1) << "a duplicate never starts loading";
    EXPECT_EQ(CountAd("rewarded", "request"), 1);

    // Just over the one-second load delay of Network(), so both first loads have been answered.
    Seconds(1.05);
    EXPECT_EQ(CountLog("HandleAdLoaded event received"), 1);
    EXPECT_EQ(CountLog("HandleRewardedAdLoaded event received"), 1);
}

TEST_F(AdScene, TwoPlayPressesInARowShowOnlyTheLoadedAdvertAndEachStartsALoad) {
    Boot();
    Seconds(1.05);
    ASSERT_TRUE(Manager().interstitial->IsLoaded());
    HomeScript::Instance->play();
    HomeScript::Instance->play();
    EXPECT_TRUE(Shown("Screens/DifficultySelectPanel")) << "the screen goes on at once";
    Frames(1);
    // One request from the start plus one for each press makes 3. The first press uses up the
    // loaded advert; the second meets its replacement, which has not loaded yet, so only one is
    // shown.
    EXPECT_EQ(CountAd("interstitial", "request"), 3);
    EXPECT_EQ(CountAd("interstitial", "shown"), 1);
    EXPECT_EQ(CountLog("HandleAdOpened event received"), 1);
    ASSERT_TRUE(net->Screen());
    EXPECT_EQ(net->Screen()->unitId, "test-interstitial");

    // Matches the interstitialSeconds of 3 in Network(), after which the advert can be closed.
    Seconds(3);
    ASSERT_TRUE(net->Close());
    Frames(1);
    EXPECT_EQ(CountLog("HandleAdClosed event received"), 1);
    EXPECT_EQ(CountAd("interstitial", "request"), 4) << "a close starts a new load";
    EXPECT_FALSE(ADManager::AdvertOnScreen());
}

TEST_F(AdScene, AShownAdvertReplacedByNewRequestsStillReportsItsClose) {
    auto forgetful = std::make_unique<ForgetfulNetwork>();
    ForgetfulNetwork* network = forgetful.get();
    // The config is ignored when a network is passed in, and net stays null, so this test works
    // through its own pointer instead of UntilShown.
    Boot({}, std::move(forgetful));
    Frames(1);
    ASSERT_TRUE(Manager().interstitial->IsLoaded());
    HomeScript::Instance->play();
    HomeScript::Instance->play();  // the shown advert is now two requests old
    Frames(3);
    EXPECT_TRUE(ADManager::AdvertOnScreen());
    // The network holds the advert only weakly, so this succeeds only if the manager kept the
    // shown advert apart from the newer requests.
    ASSERT_TRUE(network->CloseShown()) << "the shown advert was dropped before it closed";
    Frames(1);
    EXPECT_EQ(CountLog("HandleAdClosed event received"), 1);
    EXPECT_FALSE(ADManager::AdvertOnScreen());
    EXPECT_FALSE(network->CloseShown()) << "once closed, the manager lets it go";
}

TEST_F(AdScene, PauseRestartAsksForAnInterstitialOnEveryPress) {
    Boot();
    Start();
    EXPECT_EQ(CountAd("interstitial", "shown"), 0) << "Play came before the first advert had loaded";
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        // Lets the interstitial asked for last finish loading, so that this press has one to show.
        Seconds(1.05);
        // Read afresh on each pass, because closing the previous advert also started a load and
        // the total runs ahead of the press number.
        const int requests = CountAd("interstitial", "request");
        PlayingScript::Instance->Pause();
        PauseScript::Instance->Restart();
        EXPECT_EQ(CountAd("interstitial", "request"), requests + 1);
        // A new load takes a second, so a limit of 0.1 s passes only if the advert that was
        // already loaded is shown.
        ASSERT_TRUE(UntilShown(sf::AdFormat::Interstitial, 0.1));
        Frames(1);
        EXPECT_EQ(CountAd("interstitial", "shown"), press);
        Seconds(3);
        ASSERT_TRUE(net->Close());
        Frames(1);
    }
}

TEST_F(AdScene, EveryThirdResultsScreenAsksForAnInterstitialCountingADeclinedOffer) {
    Boot();
    Start();
    Seconds(1.05);
    // 1: a declined offer's level-failed screen.
    LoseAllBirds();
    ASSERT_TRUE(Shown("Screens/RewardedPanel"));
    rewardedAd::Instance->DontwatchAd();
    EXPECT_TRUE(Shown("Screens/GameoverPanel"));
    // Both counters have gone from 2 to 1, although only the level-failed screen appeared.
    EXPECT_EQ(GameoverScript::Instance->counter, 1);
    EXPECT_EQ(LevelCompleteScript::Instance->counter, 1);
    GameoverScript::Instance->Restart();
    // Longer than the 0.5 s wait in Screens::Rebuild, so the next step finds the new level.
    Seconds(0.6);
    // 2: a cleared level.
    ClearLevel();
    EXPECT_EQ(LevelCompleteScript::Instance->counter, 0);
    // Taken after the second screen has appeared, so the check below covers the restart and the
    // one after the third screen covers that screen alone.
    const int requests = CountAd("interstitial", "request");
    LevelCompleteScript::Instance->Restart();
    Seconds(0.6);
    EXPECT_EQ(CountAd("interstitial", "shown"), 0);
    EXPECT_EQ(CountAd("interstitial", "request"), requests) << "no screen so far asked";
    // 3: asks, and the loaded interstitial shows.
    ClearLevel();
    EXPECT_EQ(CountAd("interstitial", "request"), requests + 1);
    EXPECT_TRUE(UntilShown(sf::AdFormat::Interstitial, 0.1));
    // Asking for the advert sets both counters back to 2, which starts the next round of three.
    EXPECT_EQ(GameoverScript::Instance->counter, 2);
    EXPECT_EQ(LevelCompleteScript::Instance->counter, 2);
}

TEST_F(AdScene, AFailedLoadIsRetriedAtOnceButNoFasterThanTheLoadDelay) {
    Boot(Network(1, 1.0));
    // With a delay of 1 s and certain failure, loads fail at about 1, 2, 3, 4 and 5 s; the extra
    // 0.05 s takes in the fifth.
    Seconds(5.05);
    struct Case {
        const char* format;
        std::string log;
    };
    // CountLog compares whole lines, so the text must match to the last character, including the
    // space that ends the interstitial message.
    for (const Case& c : {Case{"interstitial", "HandleFailedToReceiveAd event received with message: "},
                          Case{"rewarded", "HandleRewardedAdFailedToLoad event received with message: No fill"}}) {
        SCOPED_TRACE(c.format);
        // Pointers into trace.lines stay valid only while no line is added, so no frame may run
        // inside this loop.
        std::vector<const nlohmann::json*> lines;
        for (const auto& line : trace.lines)
            if (line.value("event", "") == "ad" && line.value("format", "") == c.format) lines.push_back(&line);
        int failures = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i]->value("action", "") != "failed") continue;
            ++failures;
            // Even the last failure must have a line after it, since the retry belongs to the same
            // frame. The check also guards the index used next.
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1]->value("action", ""), "request");
            // The two defaults differ, so lines that lack a frame number cannot pass as equal.
            EXPECT_EQ(lines[i + 1]->value("frame", -1), lines[i]->value("frame", -2)) << "retried in the same frame";
        }
        EXPECT_EQ(failures, 5) << "one per second";
        EXPECT_EQ(CountLog(c.log), failures);
    }
    EXPECT_EQ(CountAd("interstitial", "loaded"), 0);
}

TEST_F(AdScene, RequestsThatReplaceAFailingAdvertDoNotMultiplyItsRetries) {
    // Every Play press asks for a new interstitial while the last one is still loading;
    // the replaced one must not go on retrying beside it.
    Boot(Network(1, 1.0));
    for (int press = 0; press < 4; ++press) {
        // Shorter than the one-second load delay, so each press replaces a request that has not
        // been answered yet.
        Seconds(0.7);
        HomeScript::Instance->play();
        Frames(1);
        // A press moves on from the home screen, so its panel is put back for the next one.
        if (HomeScript::Instance->HomePanel) HomeScript::Instance->HomePanel->SetActive(true);
    }
    // Only failures after the last press are counted. One chain fails about once a second, which
    // gives 4 or 5 in the window depending on where it starts; if replaced requests went on
    // retrying, the chains would add up to more than 5.
    const int before = CountAd("interstitial", "failed");
    Seconds(5.0);
    const int failed = CountAd("interstitial", "failed") - before;
    EXPECT_LE(failed, 5) << "one failing chain: at most one failure per load delay";
    EXPECT_GE(failed, 4) << "the chain keeps retrying";
}

TEST_F(AdScene, ANetworkThatNeverAnswersLeavesTheGameFullyPlayable) {
    // An infinite load delay means that a request neither loads nor fails.
    Boot(Network(std::numeric_limits<double>::infinity()));
    Start();
    EXPECT_TRUE(Shown("Screens/PlayingPanel"));
    // Remembered so that the count after the restart shows a full set of birds again.
    const size_t birds = World()._birds.size();
    ASSERT_GT(birds, 0u);
    PlayingScript::Instance->Pause();
    PauseScript::Instance->Restart();
    Seconds(0.6);
    EXPECT_FALSE(Shown("Screens/PausePanel"));
    EXPECT_EQ(World()._birds.size(), birds) << "rebuilt";

    LoseAllBirds();
    // Accepting the offer with no advert loaded must lead to the level-failed screen rather than
    // leave the player waiting.
    rewardedAd::Instance->watchAd();
    Frames(1);
    EXPECT_TRUE(Shown("Screens/GameoverPanel"));
    GameoverScript::Instance->Restart();
    Seconds(0.6);
    ClearLevel();
    // The offer is recorded as "continue", then its end as "failed" and the second try as
    // "cleared". The restart from the pause screen adds no outcome.
    EXPECT_EQ(Outcomes(), (std::vector<std::string>{"continue", "failed", "cleared"}));
    EXPECT_FALSE(net->Screen());
    EXPECT_EQ(CountAd("interstitial", "loaded") + CountAd("interstitial", "failed"), 0);
}

TEST_F(AdScene, AdvertEventsPostedFromAnotherThreadReachTheGameOnTheMainThread) {
    std::vector<std::thread::id> threads;
    std::mutex mutex;
    // Stores each line together with the id of the thread that logged it. Both lists grow under
    // one lock, which keeps their entries paired by index for the final check.
    sf::Log::SetListener([&](sf::LogLevel level, const std::string& text) {
        std::lock_guard lock(mutex);
        logged.lines.push_back({level, text});
        threads.push_back(std::this_thread::get_id());
    });
    // The network's threads run when they are scheduled: wait on the wall clock.
    auto framesUntilLogged = [&](const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            {
                // The lock covers only the count. Frames may log on this same thread, and the
                // listener takes the same mutex, which is not recursive, so holding it while
                // frames run would deadlock.
                std::lock_guard lock(mutex);
                if (CountLog(text) == 1) return true;
            }
            Frames(1);
            // Gives the network's threads real time to run; simulated frames alone could pass
            // before they are scheduled.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    Boot({}, std::make_unique<ThreadedNetwork>());
    ASSERT_TRUE(framesUntilLogged("HandleAdLoaded event received"));
    ASSERT_TRUE(framesUntilLogged("HandleRewardedAdLoaded event received"));
    HomeScript::Instance->play();
    ASSERT_TRUE(framesUntilLogged("HandleAdOpened event received"));
    // A network thread may still be running, so the lists are read under the lock as well.
    std::lock_guard lock(mutex);
    // An event handled directly on a network thread would have logged under that thread's id and
    // would fail here, with its text in the message.
    for (size_t i = 0; i < threads.size(); ++i) EXPECT_EQ(threads[i], std::this_thread::get_id()) << logged.lines[i].text;
}
