/*
 * Gives the flying bird one extra impulse along its current velocity.
 */
#include "pieces/bird_yel_vorl.h"
#include "game_world/constants_vorl.h"
#include "platform/physics/physics.h"
#include "platform/core/trace.h"

SF_DEFINE_COMPONENT(BirdYelVorl) {
    type.Field("_specialAttackForce", &BirdYelVorl::_specialAttackForce);
    type.Op("SpecialAttack", &BirdYelVorl::SpecialAttack);
}

void BirdYelVorl::SpecialAttack() {
    sf::Trace::Emit("special", {{"object", GetObject().Name()}, {"kind", "yellow"}});
    PlayClip(OBJECTS_SFX::MISC1);
    // Only the direction of the velocity counts: at (3, 4) it is (0.6, 0.8), so a force of 2 adds
    // an impulse of (1.2, 1.6).
    if (sf::Rigidbody2D* rb = RigidBody())
        rb->AddForce(rb->Velocity().Normalized() * _specialAttackForce, sf::ForceMode::Impulse);
}
