#pragma once
// The black bird: its special power blows it up; a contact out of the slingshot lights
// its fuse ("explode"), and the end of that animation blows it up the same way. The
// blast pushes every piece within _explosionArea away from the bird and damages it
// through the piece's own damage path, both falling off with distance to nothing at the
// edge; then the bird dies with its debris and sound.
#include <string>
#include "pieces/bird_vorl.h"

class BirdVorlBlack : public BirdVorl {
    SF_COMPONENT(BirdVorlBlack, BirdVorl)
public:
    const char* SpecialKind() const override { return "black"; }
    float _explosionArea = 1;    // reach, world units from the bird's centre to a piece's outline
    float _explosionPower = 1;   // impulse at the centre
    float _explosionDamage = 1;  // damage at the centre
    sf::Handle<sf::Object> _blastEffect;  // template of the blast's picture (BlastEffect)

    void Explode();
    void OnContact(const sf::Contact& collision) override;
    void OnAnimationEnd(const std::string& state) override;

    // Reached as a named request.
    void SpecialAttack();

private:
    void Blast();
    bool _blasted = false;
    bool _fuseLit = false;
};
