#pragma once
// The level-complete screen.
#include "platform/fields.h"

class LevelCompleteScript : public sf::Component {
    SF_COMPONENT(LevelCompleteScript, sf::Component)
public:
    static inline sf::Handle<LevelCompleteScript> Instance;
    sf::Handle<sf::Object> LevelCompletePanel;

    void OnCreate() override { Instance.Reset(this); }
    void LevelcompleteUI();
};
