#include "ads/rewarded_ad.h"

SF_DEFINE_COMPONENT(rewardedAd) {
    type.Field("panel", &rewardedAd::panel);
    type.Op("RewardedAdUI", &rewardedAd::RewardedAdUI);
}

void rewardedAd::RewardedAdUI() {
    if (sf::Object* p = panel.Get()) p->SetActive(true);
}
