#pragma once
// The level-failed screen.
#include "platform/fields.h"

class GameoverScript : public sf::Component {
    SF_COMPONENT(GameoverScript, sf::Component)
public:
    static inline sf::Handle<GameoverScript> Instance;
    sf::Handle<sf::Object> GameoverPanel;

    void OnCreate() override { Instance.Reset(this); }
    // Opens the level-failed screen.
    void GameoverUI();
    void GameoverAd();
    void RemoveGameOverUI();
};
