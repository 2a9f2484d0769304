#pragma once
// The pause screen: freezes the game clock; Resume, Restart, Level, Home, sound switch.
#include "platform/data/fields.h"

class PauseScript : public sf::Component {
    SF_COMPONENT(PauseScript, sf::Component)
public:
    static inline sf::Handle<PauseScript> Instance;
    sf::Handle<sf::Object> PausePanel;
    sf::Handle<sf::Object> SoundButton;  // child 0 the icon for sound on, child 1 for off

    void OnCreate() override { Instance.Reset(this); }
    // The phone's back key (Escape on desktop): the pause button during play, Resume
    // while paused.
    void OnFrame() override;
    void PauseUI();
    void Resume();
    void Restart();
    void Level();
    void Home();
    void Sound();
};
