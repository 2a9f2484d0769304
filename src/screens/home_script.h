#pragma once
// The home screen (Play, sound switch, Share, reset) and its difficulty panel; and
// RotateScript, which keeps a decoration turning on the game clock.
#include "platform/data/fields.h"

class NewLevelSelectParent;

class HomeScript : public sf::Component {
    SF_COMPONENT(HomeScript, sf::Component)
public:
    static inline sf::Handle<HomeScript> Instance;
    sf::Handle<sf::Object> HomePanel;
    sf::Handle<sf::Object> DifficultySelectPanel;
    sf::Handle<sf::Object> SoundButton;  // child 0 the icon for sound on, child 1 for off
    sf::Handle<NewLevelSelectParent> parent;
    // Asks before the reset wipes the progress (without it the reset is at once).
    sf::Handle<sf::Object> ResetConfirmPanel;

    void OnCreate() override { Instance.Reset(this); }
    void OnStart() override;
    void HomeUI();
    void play();
    void ChooseDifficulty(bool isNormal);
    void BackDifficulty();
    void Sound();
    void Share();
    // Shows the confirmation; ConfirmReset wipes the progress, CancelReset keeps it.
    void ResetDatabase();
    void ConfirmReset();
    void CancelReset();
};

class RotateScript : public sf::Component {
    SF_COMPONENT(RotateScript, sf::Component)
public:
    float Speed = 200;  // degrees per second, counter-clockwise on screen
    void OnFrame() override;
};
