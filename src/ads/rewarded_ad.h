#pragma once
// The continue offer: asks the player whether to watch a rewarded advert for one
// more bird.
#include "platform/data/fields.h"

class rewardedAd : public sf::Component {
    SF_COMPONENT(rewardedAd, sf::Component)
public:
    static inline sf::Handle<rewardedAd> Instance;
    sf::Handle<sf::Object> panel;

    void OnCreate() override { Instance.Reset(this); }
    void RewardedAdUI();
    void watchAd();
    void DontwatchAd();
};
