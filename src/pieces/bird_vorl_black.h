#pragma once
// The black bird: its special power ends it at once with debris and sound; a contact
// out of the slingshot plays "explode", and the end of that animation ends it the
// same way. Nothing around it is pushed or damaged.
#include <string>
#include "pieces/bird_vorl.h"

class BirdVorlBlack : public BirdVorl {
    SF_COMPONENT(BirdVorlBlack, BirdVorl)
public:
    float _explosionArea = 1;
    float _explosionPower = 1;
    float _explosionDamage = 1;

    void Explode();
    void OnContact(const sf::Contact& collision) override;
    void OnAnimationEnd(const std::string& state) override;

    // Reached as a named request.
    void SpecialAttack();
};
