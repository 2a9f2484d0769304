#pragma once
// The in-level screen.
#include "platform/fields.h"

class PlayingScript : public sf::Component {
    SF_COMPONENT(PlayingScript, sf::Component)
public:
    static inline sf::Handle<PlayingScript> Instance;
    // Darkening overlay behind the outcome screens.
    sf::Handle<sf::Object> blackPanel;

    void OnCreate() override { Instance.Reset(this); }
};
