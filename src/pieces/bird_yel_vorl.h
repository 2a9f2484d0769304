#pragma once
// The yellow bird: its special power speeds it up along its path.
#include "pieces/bird_vorl.h"

class BirdYelVorl : public BirdVorl {
    SF_COMPONENT(BirdYelVorl, BirdVorl)
public:
    const char* SpecialKind() const override { return "yellow"; }
    float _specialAttackForce = 2;  // impulse per unit of flight direction

    // Reached as a named request.
    void SpecialAttack();
};
