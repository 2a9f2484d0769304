#pragma once
// The advertising manager: one per process, from the first scene that holds one; it
// survives scene changes, and a duplicate in a reloaded scene destroys itself. Loads an
// interstitial and a rewarded advert at once and again after every close and failed
// load; every SDK event is answered on the main thread and logged.
#include <memory>
#include <string>
#include <vector>
#include "platform/data/fields.h"

namespace sf {
class FullScreenAd;
class InterstitialAd;
class RewardedAd;
struct AdError;
struct AdRequest;
struct AdReward;
}  // namespace sf
class GameoverScript;
class GameWorldVorl;
class LevelCompleteScript;

enum class BannerPositionEnum { Top = 0, Bottom = 1 };

class ADManager : public sf::Component {
    SF_COMPONENT(ADManager, sf::Component)
public:
    BannerPositionEnum BannerPosition = BannerPositionEnum::Top;
    sf::Handle<GameoverScript> GameOverr;
    sf::Handle<GameWorldVorl> game;
    sf::Handle<LevelCompleteScript> Levelcompletee;
    std::shared_ptr<sf::RewardedAd> rewardedAd;
    std::shared_ptr<sf::InterstitialAd> interstitial;
    void* bannerView = nullptr;  // never created
    std::string bannerID, interstitialID, rewardedVideoID;
    bool TestADS = false;
    // The unit identifiers, as configured in the scene.
    std::string bannerUnit, interstitialUnit, rewardedUnit;

    // The one manager; found in the scene (and kept across scene changes) when none is
    // recorded. nullptr when there is none at all.
    static ADManager* Instance();
    // An advert of the manager covers the screen: game input must not reach the level.
    static bool AdvertOnScreen();

    void OnCreate() override;
    void OnStart() override;

    void ShowInterstitial();
    void ShowRewardedVideo();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    sf::AdRequest CreateAdRequest() const;
    // No banner is ever created, so these have nothing to act on.
    void RequestBanner() {}
    void ShowBanner() {}
    void HideBanner() {}

    void HandleInterstitialOnAdLoaded();
    void HandleInterstitialOnAdFailedToLoad(const sf::AdError& error);
    void HandleInterstitialOnAdOpened();
    void HandleInterstitialOnAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const sf::AdError& error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const sf::AdError& error);
    void HandleUserEarnedReward(const sf::AdReward& reward);
    void HandleRewardedAdClosed();

    // The level controller the reward and a failed showing act on: `game`, or the
    // scene's level controller when `game` is empty (the manager comes from the splash
    // scene, which has none).
    GameWorldVorl* Game() const;

private:
    static void AdvertChime();
    // Shows `ad` and, when it went on screen, holds it until it reports closed: a new
    // request replaces the current advert, and an SDK may drop an advert nobody holds
    // without ever reporting its close.
    void ShowAndHold(const std::shared_ptr<sf::FullScreenAd>& ad);
    void DropUnlessShown(const std::shared_ptr<sf::FullScreenAd>& ad);
    void Release(const sf::FullScreenAd* ad);

    std::vector<std::shared_ptr<sf::FullScreenAd>> _shown;
    static inline sf::Handle<ADManager> _instance;
};
