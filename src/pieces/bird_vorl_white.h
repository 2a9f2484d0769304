#pragma once
// The white bird: its special power drops the egg it carries (an inactive child body
// of its template) and pushes itself up. The egg (EggVorl) hurts what it hits through
// the pieces' own contact damage, and breaks at its first contact.
#include "pieces/bird_vorl.h"
#include "pieces/game_object_vorl.h"

namespace sf { class Rigidbody2D; }

class BirdVorlWhite : public BirdVorl {
    SF_COMPONENT(BirdVorlWhite, BirdVorl)
public:
    const char* SpecialKind() const override { return "white"; }
    float _eggForce = 1;     // downward impulse given to the egg
    float _pushUpForce = 1;  // upward impulse given to the bird

    sf::Rigidbody2D* Egg() const;

    // Reached as named requests.
    void InitSpecialPower() {}
    void SpecialAttack();

protected:
    void OnCreate() override;

private:
    sf::Handle<sf::Rigidbody2D> _eggRigidBody;
};

// The dropped egg: never a bird of the level; it breaks with debris and sound at its
// first contact with anything but a bird, and is removed.
class EggVorl : public GameObjectVorl {
    SF_COMPONENT(EggVorl, GameObjectVorl)
public:
    void OnContact(const sf::Contact& collision) override;

protected:
    const char* TraceKind() const override { return "egg"; }
};
