#pragma once
// The player's sound switch and the music object that follows it.
#include "platform/data/fields.h"

class SoundManager : public sf::Component {
    SF_COMPONENT(SoundManager, sf::Component)
public:
    static inline sf::Handle<SoundManager> Instance;
    sf::Handle<sf::Object> AudioPrefab;
    bool isSoundH = false;
    bool isMusicH = false;

    void OnCreate() override { Instance.Reset(this); }
    // The switch; off when the scene has no SoundManager.
    static bool SoundOn() { return Instance && Instance->isSoundH; }
};
