#include "ads/ad_manager.h"
#include <sstream>
#include "game_world/game_world_vorl.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "screens/gameover_script.h"
#include "screens/level_complete_script.h"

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
}

namespace {

// A scene object survives scene changes only as a root.
void KeepAcrossScenes(ADManager& m) {
    sf::Object* root = &m.GetObject();
    while (root->Parent()) root = root->Parent();
    sf::DontDestroyOnLoad(*root);
}

}  // namespace

ADManager* ADManager::Instance() {
    if (!_instance) {
        ADManager* found = sf::Engine::HasCurrent() ? sf::FindComponent<ADManager>() : nullptr;
        if (!found) return nullptr;
        _instance.Reset(found);
        KeepAcrossScenes(*found);
    }
    return _instance.Get();
}

void ADManager::OnCreate() {
    if (!_instance) {
        _instance.Reset(this);
        KeepAcrossScenes(*this);
    } else if (_instance.Get() != this) {
        sf::Destroy(&GetObject());
    }
}

void ADManager::OnStart() {
    if (_instance.Get() != this) return;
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

void ADManager::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    RequestInterstitial();
}

void ADManager::ShowRewardedVideo() {
    if (rewardedAd) rewardedAd->Show();
    else RequestRewardBasedVideo();
}

void ADManager::RequestInterstitial() {
    sf::AdNetwork* net = sf::AdNetwork::Current();
    if (!net) return;  // no network in this run: nothing is ever shown
    interstitial = net->CreateInterstitial(interstitialID);
    sf::Handle<ADManager> self(this);
    interstitial->OnAdLoaded = [] { sf::Log::Info("HandleAdLoaded event received"); };
    interstitial->OnAdFailedToLoad = [self](const sf::AdError&) {
        if (self) self->RequestInterstitial();
        sf::Log::Info("HandleFailedToReceiveAd event received with message: ");
    };
    interstitial->OnAdOpening = [] { sf::Log::Info("HandleAdOpened event received"); };
    interstitial->OnAdClosed = [self] {
        if (self) self->RequestInterstitial();
        sf::Log::Info("HandleAdClosed event received");
    };
    interstitial->Load(sf::AdRequest{});
}

void ADManager::RequestRewardBasedVideo() {
    sf::AdNetwork* net = sf::AdNetwork::Current();
    if (!net) return;
    rewardedAd = net->CreateRewarded(rewardedVideoID);
    sf::Handle<ADManager> self(this);
    rewardedAd->OnAdLoaded = [] { sf::Log::Info("HandleRewardedAdLoaded event received"); };
    rewardedAd->OnAdFailedToLoad = [self](const sf::AdError& e) {
        if (self) self->RequestRewardBasedVideo();
        sf::Log::Info("HandleRewardedAdFailedToLoad event received with message: " + e.message);
    };
    rewardedAd->OnAdOpening = [] { sf::Log::Info("HandleRewardedAdOpening event received"); };
    rewardedAd->OnAdFailedToShow = [self](const sf::AdError& e) {
        if (self) self->Game()->ShowLevelFailedBanner();
        sf::Log::Info("HandleRewardedAdFailedToShow event received with message: " + e.message);
    };
    rewardedAd->OnUserEarnedReward = [self](const sf::AdReward& r) {
        if (self) self->Game()->RewardedVideoRestart();
        std::ostringstream text;
        text << "HandleRewardedAdRewarded event received for " << r.amount << ' ' << r.type;
        sf::Log::Info(text.str());
    };
    rewardedAd->OnAdClosed = [self] {
        if (self) self->RequestRewardBasedVideo();
        sf::Log::Info("HandleRewardedAdClosed event received");
    };
    rewardedAd->Load(sf::AdRequest{});
}
