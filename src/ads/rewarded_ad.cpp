/*
 * Runs the panel that offers a rewarded advert. Accepting marks the level as failed and shows the
 * advert, whose outcome ADManager then handles; declining clears that mark and goes to the
 * game-over screen.
 */
#include "ads/rewarded_ad.h"
#include "ads/ad_manager.h"
#include "game_world/game_world_vorl.h"
#include "screens/gameover_script.h"
#include "screens/playing_script.h"
#include "screens/screen_common.h"

SF_DEFINE_COMPONENT(rewardedAd) {
    type.Field("panel", &rewardedAd::panel);
    type.Op("RewardedAdUI", &rewardedAd::RewardedAdUI);
    type.Op("watchAd", &rewardedAd::watchAd);
    type.Op("DontwatchAd", &rewardedAd::DontwatchAd);
}

void rewardedAd::RewardedAdUI() { Screens::Show(panel); }

void rewardedAd::watchAd() {
    // A level controller must exist for either answer, as it is used without a test; the screens'
    // instances may be empty.
    GameWorldVorl::Instance()->hasFailed = true;
    if (GameoverScript::Instance) GameoverScript::Instance->GameoverAd();
    if (ADManager* ads = ADManager::Instance()) ads->ShowRewardedVideo();
    else GameWorldVorl::Instance()->ShowLevelFailedBanner();  // no advert can come
    Screens::Hide(panel);
}

void rewardedAd::DontwatchAd() {
    GameWorldVorl::Instance()->hasFailed = false;
    Screens::Hide(panel);
    if (PlayingScript::Instance) Screens::Show(PlayingScript::Instance->blackPanel);
    if (GameoverScript::Instance) GameoverScript::Instance->GameoverUI();
}
