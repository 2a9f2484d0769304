#pragma once
// The level-complete screen: the score, the stars revealed one by one, the unlocks;
// Next, Restart, Level, Home. Shares the interstitial countdown with the level-failed
// screen.
#include <cstdint>
#include <vector>
#include "platform/data/fields.h"
#include "platform/data/resources.h"

namespace sf { class Text; }

class LevelCompleteScript : public sf::Component {
    SF_COMPONENT(LevelCompleteScript, sf::Component)
public:
    static inline sf::Handle<LevelCompleteScript> Instance;
    // Its own image is the dimming backdrop.
    sf::Handle<sf::Object> LevelCompletePanel;
    sf::Handle<sf::Object> Star;  // three star images
    sf::Handle<sf::Text> Score;
    std::vector<const sf::Sprite*> StarFill;  // 0 filled, 1 empty
    int32_t counter = 2;
    sf::Handle<sf::Object> NextButton;

    void OnCreate() override { Instance.Reset(this); }
    void LevelcompleteUI();
    void LevelCompleteAd();
    void Next();
    void Restart();
    void Level();
    void Home();

    // Seconds the shown score takes to count up to the level's score.
    float ScoreCountSeconds = 0.8f;

private:
    sf::Sequence DelayStar();
    sf::Sequence CountScore(int64_t score);
};
