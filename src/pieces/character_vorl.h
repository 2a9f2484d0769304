#pragma once
// Birds and pigs: a piece with an animation controller that blinks while idle.
#include <string>
#include "pieces/game_object_vorl.h"

namespace sf { class Animator; }

class CharacterVorl : public GameObjectVorl {
    SF_COMPONENT(CharacterVorl, GameObjectVorl)
public:
    float _maxTimeToBlink = 0;

    // The first layer of the animation controller is in the state "idle".
    bool IsIdle() const;
    sf::Animator* GetAnimator() const;

protected:
    void OnCreate() override;
    // Starts `state` on the first layer from its beginning (nothing without a controller).
    void PlayAnimation(const std::string& state);

    sf::Handle<sf::Animator> _animator;

public:
    // Reached as a delayed call by name.
    void Blink();
};
