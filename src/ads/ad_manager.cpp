/*
 * Keeps an interstitial and a rewarded advert on order at the ad network and turns the network's
 * callbacks into game actions. OnCreate settles which instance is the recorded one; OnStart copies
 * the unit identifiers and places the first requests. A request drops the previous advert unless
 * it is on screen, creates a new one, attaches its handlers and then loads it. Adverts being shown
 * are held in _shown until a callback releases them, so a new request can run while one is still
 * up.
 */
#include "ads/ad_manager.h"
#include "audio/audio_manager.h"
#include <algorithm>
#include "game_world/game_world_vorl.h"
#include "platform/services/ads.h"
#include "platform/core/log.h"
#include "platform/core/portable.h"
#include "platform/core/scene.h"
#include "screens/gameover_script.h"
#include "screens/level_complete_script.h"

// Fields and operations are registered under strings, so renaming a member does not change the
// name seen from outside unless the string changes too.
SF_DEFINE_COMPONENT(ADManager) {
    type.Field("BannerPosition", &ADManager::BannerPosition);
    type.Field("GameOverr", &ADManager::GameOverr);
    type.Field("game", &ADManager::game);
    type.Field("Levelcompletee", &ADManager::Levelcompletee);
    type.Field("TestADS", &ADManager::TestADS);
    type.Field("bannerUnit", &ADManager::bannerUnit);
    type.Field("interstitialUnit", &ADManager::interstitialUnit);
    type.Field("rewardedUnit", &ADManager::rewardedUnit);
    type.Op("ShowInterstitial", &ADManager::ShowInterstitial);
    type.Op("ShowRewardedVideo", &ADManager::ShowRewardedVideo);
    type.Op("RequestInterstitial", &ADManager::RequestInterstitial);
    type.Op("RequestRewardBasedVideo", &ADManager::RequestRewardBasedVideo);
    type.Op("RequestBanner", &ADManager::RequestBanner);
    type.Op("ShowBanner", &ADManager::ShowBanner);
    type.Op("HideBanner", &ADManager::HideBanner);
}

namespace {

// A scene object survives scene changes only as a root.
void KeepAcrossScenes(ADManager& m) {
    // Climbs to the topmost parent, so everything else under that root is kept along with the
    // manager.
    sf::Object* root = &m.GetObject();
    while (root->Parent()) root = root->Parent();
    sf::DontDestroyOnLoad(*root);
}

}  // namespace

ADManager* ADManager::Instance() {
    if (!_instance) {
        // A failed search is not remembered: the next call looks again, and so finds a manager
        // that a later scene brings.
        ADManager* found = sf::Engine::HasCurrent() ? sf::FindComponent<ADManager>() : nullptr;
        if (!found) return nullptr;
        _instance.Reset(found);
        KeepAcrossScenes(*found);
    }
    return _instance.Get();
}

bool ADManager::AdvertOnScreen() {
    // Reads the recorded instance directly, so asking this never starts a scene search. The state
    // of each held advert is tested, because being held alone does not prove that it is still
    // showing.
    const ADManager* m = _instance.Get();
    if (!m) return false;
    return std::any_of(m->_shown.begin(), m->_shown.end(), [](const std::shared_ptr<sf::FullScreenAd>& ad) {
        return ad->GetState() == sf::FullScreenAd::State::Showing;
    });
}

void ADManager::OnCreate() {
    // When Instance() has already recorded this very object, neither branch applies and it simply
    // stays.
    if (!_instance) {
        _instance.Reset(this);
        KeepAcrossScenes(*this);
    } else if (_instance.Get() != this) {
        sf::Destroy(&GetObject());
    }
}

void ADManager::OnStart() {
    // A duplicate that is about to be destroyed must not place requests of its own.
    if (_instance.Get() != this) return;
    // Copied before the requests below, which read these identifiers to create their adverts.
    bannerID = bannerUnit;
    interstitialID = interstitialUnit;
    rewardedVideoID = rewardedUnit;
    RequestInterstitial();
    RequestRewardBasedVideo();
}

GameWorldVorl* ADManager::Game() const {
    if (GameWorldVorl* g = game.Get()) return g;
    return GameWorldVorl::Instance();
}

sf::AdRequest ADManager::CreateAdRequest() const { return sf::AdRequest{}; }

void ADManager::ShowAndHold(const std::shared_ptr<sf::FullScreenAd>& ad) {
    ad->Show();
    if (ad->GetState() == sf::FullScreenAd::State::Showing) _shown.push_back(ad);
}

// A replaced advert that is not on screen is dropped for good: left running, its own
// failure handler would start a second retry chain beside the new request's.
void ADManager::DropUnlessShown(const std::shared_ptr<sf::FullScreenAd>& ad) {
    // Empty before the first request, when there is nothing to drop.
    if (!ad) return;
    for (const auto& held : _shown)
        if (held == ad) return;
    ad->Destroy();
}

// The address is only compared, never followed. An advert that was not held leaves the list as it
// was.
void ADManager::Release(const sf::FullScreenAd* ad) {
    std::erase_if(_shown, [ad](const std::shared_ptr<sf::FullScreenAd>& held) { return held.get() == ad; });
}

void ADManager::ShowInterstitial() {
    // Showing comes before the request: once the advert is in _shown, DropUnlessShown spares it
    // and only the member moves on to the new one.
    if (interstitial && interstitial->IsLoaded()) ShowAndHold(interstitial);
    RequestInterstitial();
}

void ADManager::ShowRewardedVideo() {
    // Unlike the interstitial, this is not tested for being loaded; a showing reported as failed
    // arrives at HandleRewardedAdFailedToShow, which puts up the level-failed banner. The next
    // advert is requested on close, not here.
    if (rewardedAd) ShowAndHold(rewardedAd);
    else RequestRewardBasedVideo();
}

// The handlers reach the manager through a handle and each advert by its address
// only: the advert holds them, and must not hold itself.
void ADManager::RequestInterstitial() {
    sf::AdNetwork* net = sf::AdNetwork::Current();
    if (!net) return;  // no network in this run: nothing is ever shown
    DropUnlessShown(interstitial);
    interstitial = net->CreateInterstitial(interstitialID);
    // The manager may be gone by the time the network answers, so each handler tests this handle
    // before using it.
    sf::Handle<ADManager> self(this);
    const sf::FullScreenAd* ad = interstitial.get();
    interstitial->OnAdLoaded = [self] {
        if (self) self->HandleInterstitialOnAdLoaded();
    };
    interstitial->OnAdFailedToLoad = [self](const sf::AdError& e) {
        if (self) self->HandleInterstitialOnAdFailedToLoad(e);
    };
    interstitial->OnAdOpening = [self] {
        if (self) self->HandleInterstitialOnAdOpened();
    };
    interstitial->OnAdClosed = [self, ad] {
        if (!self) return;
        self->Release(ad);
        self->HandleInterstitialOnAdClosed();
    };
    // Loading starts last, once the handlers are in place: an answer given during the call would
    // otherwise reach none of them.
    interstitial->Load(CreateAdRequest());
}

void ADManager::RequestRewardBasedVideo() {
    sf::AdNetwork* net = sf::AdNetwork::Current();
    if (!net) return;
    DropUnlessShown(rewardedAd);
    rewardedAd = net->CreateRewarded(rewardedVideoID);
    sf::Handle<ADManager> self(this);
    const sf::FullScreenAd* ad = rewardedAd.get();
    rewardedAd->OnAdLoaded = [self] {
        if (self) self->HandleRewardedAdLoaded();
    };
    rewardedAd->OnAdFailedToLoad = [self](const sf::AdError& e) {
        if (self) self->HandleRewardedAdFailedToLoad(e);
    };
    rewardedAd->OnAdOpening = [self] {
        if (self) self->HandleRewardedAdOpening();
    };
    rewardedAd->OnAdFailedToShow = [self, ad](const sf::AdError& e) {
        if (!self) return;
        self->Release(ad);
        self->HandleRewardedAdFailedToShow(e);
    };
    rewardedAd->OnUserEarnedReward = [self](const sf::AdReward& r) {
        if (self) self->HandleUserEarnedReward(r);
    };
    rewardedAd->OnAdClosed = [self, ad] {
        if (!self) return;
        // Released before the handler runs: rewardedAd can still be this advert, and the handler's
        // new request destroys it only if it is no longer held.
        self->Release(ad);
        self->HandleRewardedAdClosed();
    };
    rewardedAd->Load(CreateAdRequest());
}

// ---- event handlers: the action, then the log line ----

void ADManager::HandleInterstitialOnAdLoaded() { sf::Log::Info("HandleAdLoaded event received"); }

void ADManager::HandleInterstitialOnAdFailedToLoad(const sf::AdError&) {
    // The failed advert was never shown, so the new request destroys it and a single retry chain
    // goes on.
    RequestInterstitial();
    sf::Log::Info("HandleFailedToReceiveAd event received with message: ");
}

void ADManager::HandleInterstitialOnAdOpened() {
    sf::Log::Info("HandleAdOpened event received");
    AdvertChime();
}

// Heard while the sound switch is on (the manager may live without the home scene's sound).
void ADManager::AdvertChime() {
    if (auto* a = DravikGames::AudioManager::Singleton()) a->AdvertSound();
}

void ADManager::HandleInterstitialOnAdClosed() {
    RequestInterstitial();
    sf::Log::Info("HandleAdClosed event received");
}

void ADManager::HandleRewardedAdLoaded() { sf::Log::Info("HandleRewardedAdLoaded event received"); }

void ADManager::HandleRewardedAdFailedToLoad(const sf::AdError& error) {
    RequestRewardBasedVideo();
    sf::Log::Info("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void ADManager::HandleRewardedAdOpening() {
    sf::Log::Info("HandleRewardedAdOpening event received");
    AdvertChime();
}

void ADManager::HandleRewardedAdFailedToShow(const sf::AdError& error) {
    // No reward can come from this showing, so the player gets the level-failed banner in place of
    // a restart.
    if (GameWorldVorl* g = Game()) g->ShowLevelFailedBanner();
    sf::Log::Info("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

void ADManager::HandleUserEarnedReward(const sf::AdReward& reward) {
    // The restart hangs on the reward and not on the close: an advert closed without one only
    // leads to the next request.
    if (GameWorldVorl* g = Game()) g->RewardedVideoRestart();
    // Shortest decimal that reads back as the amount: 10 is "10", never "1e+01".
    sf::Log::Info("HandleRewardedAdRewarded event received for " + sf::portable::ShortestFixed(reward.amount) + ' ' +
                  reward.type);
}

void ADManager::HandleRewardedAdClosed() {
    RequestRewardBasedVideo();
    sf::Log::Info("HandleRewardedAdClosed event received");
}
