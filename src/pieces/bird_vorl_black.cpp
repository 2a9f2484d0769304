#include "pieces/bird_vorl_black.h"
#include "pieces/particle_system_vorl.h"
#include "platform/core/trace.h"

SF_DEFINE_COMPONENT(BirdVorlBlack) {
    type.Field("_explosionArea", &BirdVorlBlack::_explosionArea)
        .Field("_explosionPower", &BirdVorlBlack::_explosionPower)
        .Field("_explosionDamage", &BirdVorlBlack::_explosionDamage);
    type.Op("SpecialAttack", &BirdVorlBlack::SpecialAttack).Op("Explode", &BirdVorlBlack::Explode);
}

void BirdVorlBlack::SpecialAttack() {
    sf::Trace::Emit("special", {{"object", GetObject().Name()}, {"kind", "black"}});
    Die(true);
}

void BirdVorlBlack::Explode() { Die(true); }

void BirdVorlBlack::OnContact(const sf::Contact&) {
    if (ParticleSystemVorl* trail = TrailParticles()) trail->_shootParticles = false;
    if (OutOfSlingShot()) PlayAnimation("explode");
}

void BirdVorlBlack::OnAnimationEnd(const std::string& state) {
    if (state == "explode") Explode();
}
