#pragma once
// The level-failed screen: Restart, Level, Home; shares the interstitial countdown with
// the level-complete screen.
#include <cstdint>
#include "platform/data/fields.h"

class GameoverScript : public sf::Component {
    SF_COMPONENT(GameoverScript, sf::Component)
public:
    static inline sf::Handle<GameoverScript> Instance;
    // Its own image is the dimming backdrop.
    sf::Handle<sf::Object> GameoverPanel;
    int32_t counter = 2;

    void OnCreate() override { Instance.Reset(this); }
    // Steps the interstitial countdown, then opens the screen.
    void GameoverUI();
    void GameoverAd();
    void RemoveGameOverUI();
    void Restart();
    void Level();
    void Home();
};
