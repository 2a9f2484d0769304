// The test network's full-screen advert as UI: shown over everything, counting down,
// closed by its button through a real click.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "platform/services/ads.h"
#include "platform/core/engine.h"
#include "platform/services/input.h"
#include "platform/app/runner.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_advert.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "support/live_engine.h"

using namespace sf;

namespace {

InputConfig Screen() {
    InputConfig c;
    c.screenWidth = 1280;
    c.screenHeight = 720;
    return c;
}

TestAdConfig Quick() {
    TestAdConfig c;
    c.loadDelay = 1;
    c.interstitialSeconds = 3;
    c.rewardedSeconds = 5;
    return c;
}

struct AdvertRun : support::LiveEngine {
    AdvertRun() : input(Screen()), service(std::make_unique<TestAdNetwork>(Quick())) {
        engine.AddSubsystem(&input);
        engine.AddSubsystem(&ui);
        engine.AddSubsystem(&service);
        // A game button right under the advert's card.
        Object& canvas = engine.ActiveScene().CreateObject("Canvas");
        // The game's canvas is raised to 100, so the advert has to beat a high order with its own
        // and does not win merely over a default canvas.
        canvas.AddComponent<Canvas>().sortingOrder = 100;
        Object& play = engine.ActiveScene().CreateObject("PlayButton", &canvas);
        play.AddComponent<RectTransform>().sizeDelta = {300, 300};
        play.AddComponent<Image>();
        game = &play.AddComponent<Button>();
    }
    RunResult Run(const std::string& text) { return RunScript(text, &input, "advert.txt"); }
    // The caller keeps the returned pointer while the advert is on screen. The callback captures
    // this fixture, so the fixture must still exist when the advert closes. The checks are EXPECT
    // because gtest's ASSERT macros return without a value and would not compile in a function
    // that returns a pointer.
    std::shared_ptr<InterstitialAd> ShowInterstitial() {
        auto ad = TestAdNetwork::Current()->CreateInterstitial("test-unit");
        ad->OnAdClosed = [this] { ++closed; };
        ad->Load();
        // A tenth of a second past the load delay, so the advert is ready when IsLoaded is asked.
        EXPECT_TRUE(Run("wait 1.1").ok);
        EXPECT_TRUE(ad->IsLoaded());
        ad->Show();
        engine.Frame(1.0 / 60.0);
        return ad;
    }
    // The lookup includes inactive objects because the view stays in the persistent scene after
    // closing, merely deactivated, and the tests still inspect it then.
    Object* View() { return engine.PersistentScene().FindIncludingInactive("TestAdvert"); }
    // Nothing here is checked for null, so call it once the advert's view exists.
    std::string Countdown() { return View()->FindChild("Card/Countdown")->GetComponent<Text>()->text; }

    InputSystem input;
    UiSystem ui;
    AdService service;
    Button* game = nullptr;
    int closed = 0;
};

TEST(TestAdvertView, CoversTheGameCountsDownAndClosesFromItsButton) {
    AdvertRun run;
    // One click goes through before the advert appears, which proves that the later refusal comes
    // from the advert and not from a button that never worked.
    EXPECT_TRUE(run.Run("click PlayButton").ok);
    EXPECT_EQ(run.game->ClickCount(), 1);

    auto ad = run.ShowInterstitial();
    ASSERT_NE(run.View(), nullptr);
    EXPECT_TRUE(run.View()->ActiveInHierarchy());
    EXPECT_EQ(run.Countdown(), "Close in 3 s");
    EXPECT_EQ(run.View()->GetComponent<Canvas>()->sortingOrder, TestAdvertView::kSortingOrder);

    // The advert takes every press: the game's button below it cannot be clicked.
    RunResult r = run.Run("click PlayButton");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("covered"), std::string::npos) << r.message;
    // A raw tap names no object, so the line itself succeeds. That the press was swallowed shows
    // in the click count staying at 1.
    EXPECT_TRUE(run.Run("tap 640 360").ok);
    EXPECT_EQ(run.game->ClickCount(), 1);

    // The close button is visible from the start but refuses clicks until the countdown ends: 3 at
    // first, 2 after one second, and open after two more.
    r = run.Run("click TestAdvert/CloseButton");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("not interactable"), std::string::npos) << r.message;
    EXPECT_TRUE(run.Run("wait 1").ok);
    EXPECT_EQ(run.Countdown(), "Close in 2 s");
    EXPECT_TRUE(run.Run("wait 2").ok);
    EXPECT_EQ(run.Countdown(), "You can close the advert");

    // The extra frame runs before the checks, so the close has been handled by the time they look.
    r = run.Run("click TestAdvert/CloseButton\nframes 1");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(run.closed, 1);
    EXPECT_FALSE(TestAdNetwork::Current()->Screen().has_value());
    EXPECT_FALSE(run.View()->ActiveInHierarchy());
    r = run.Run("click TestAdvert/CloseButton");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("is hidden"), std::string::npos) << r.message;
    EXPECT_TRUE(run.Run("click PlayButton").ok);
    EXPECT_EQ(run.game->ClickCount(), 2);
}

TEST(TestAdvertView, ARewardedAdvertMayBeLeftEarly) {
    AdvertRun run;
    auto ad = TestAdNetwork::Current()->CreateRewarded("reward-unit");
    bool rewarded = false, closed = false;
    ad->OnUserEarnedReward = [&](const AdReward&) { rewarded = true; };
    ad->OnAdClosed = [&] { closed = true; };
    ad->Load();
    ASSERT_TRUE(run.Run("wait 1.1").ok);
    ad->Show();
    ASSERT_TRUE(run.Run("frames 1").ok);
    EXPECT_EQ(run.Countdown(), "Reward in 5 s");
    // One second into a five-second advert the close button already works, unlike an
    // interstitial's. Leaving then reports the close but gives no reward.
    EXPECT_TRUE(run.Run("wait 1\nclick TestAdvert/CloseButton\nframes 1").ok);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(rewarded);
}

}  // namespace
