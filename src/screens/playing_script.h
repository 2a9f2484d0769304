#pragma once
// The in-level screen: starts a level from the menus, carries the pause button, owns
// the darkening panel behind the outcome screens and rates a cleared level.
// GameScript: a two-second timer that logs "GAME OVER".
#include <cstdint>
#include "platform/data/fields.h"

class PlayingScript : public sf::Component {
    SF_COMPONENT(PlayingScript, sf::Component)
public:
    static inline sf::Handle<PlayingScript> Instance;
    sf::Handle<sf::Object> PlayingPanel;
    sf::Handle<sf::Object> GameController;
    sf::Handle<sf::Object> blackPanel;  // darkening overlay behind the outcome screens
    int32_t StarCount = 0;

    void OnCreate() override { Instance.Reset(this); }
    void OnPhysicsStep() override;
    void PlayUI(int StageCount);
    void Pause();
    void Star();

    // 1 up to a third of the target, 2 up to two thirds, else 3.
    static int Rate(int64_t score, int64_t target);
};

class GameScript : public sf::Component {
    SF_COMPONENT(GameScript, sf::Component)
public:
    static inline bool isGameOver = false;
    void OnStart() override;
    void GameOver();
};
