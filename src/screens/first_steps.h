#pragma once
// Help for a first-time player, each hint shown until it has done its job once (stored
// with the progress): on the first level a hand shows the pull until the first launch;
// the first time each special bird stands on the slingshot, one line tells to tap
// while it flies, gone at the launch.
#include <string>
#include "platform/data/fields.h"

class BirdVorl;
class GameWorldVorl;

class FirstSteps : public sf::Component {
    SF_COMPONENT(FirstSteps, sf::Component)
public:
    static inline sf::Handle<FirstSteps> Instance;
    sf::Handle<sf::Object> PullHand;   // a world sprite whose pivot is the fingertip
    sf::Handle<sf::Object> TapHint;    // the line on the in-level screen
    float PullSeconds = 1.6f;          // one showing of the pull, looped
    sf::Vec2 PullOffset{-1.0f, -0.4f}; // where the hand drags the bird to, from the selection point

    void OnCreate() override { Instance.Reset(this); }
    void OnFrame() override;

private:
    void ShowHand(const BirdVorl& bird);
    double _handTime = 0;
    bool _handShown = false;
    std::string _tapKind;  // the kind whose line is shown
    sf::Handle<GameWorldVorl> _world;  // found once, not by a walk of the scene every frame
};
