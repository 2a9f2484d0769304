/*
 * Finds the egg among the bird's children at creation and, on SpecialAttack, releases it below the
 * bird and pushes the bird up. The handle to the egg is emptied on release, so a further request
 * gives only the push. The egg then lives as a piece of its own until a contact breaks it.
 */
#include "pieces/bird_vorl_white.h"
#include "game_world/constants_vorl.h"
#include "platform/physics/physics.h"
#include "platform/core/trace.h"

SF_DEFINE_COMPONENT(BirdVorlWhite) {
    type.Field("_eggForce", &BirdVorlWhite::_eggForce).Field("_pushUpForce", &BirdVorlWhite::_pushUpForce);
    type.Op("InitSpecialPower", &BirdVorlWhite::InitSpecialPower).Op("SpecialAttack", &BirdVorlWhite::SpecialAttack);
}

SF_DEFINE_COMPONENT(EggVorl) {}

void BirdVorlWhite::OnCreate() {
    BirdVorl::OnCreate();
    for (sf::Object* child : GetObject().Children())
        if (child->GetComponent<EggVorl>()) {
            _eggRigidBody.Reset(child->GetComponent<sf::Rigidbody2D>());
            break;
        }
}

sf::Rigidbody2D* BirdVorlWhite::Egg() const { return _eggRigidBody.Get(); }

void BirdVorlWhite::SpecialAttack() {
    sf::Trace::Emit("special", {{"object", GetObject().Name()}, {"kind", "white"}});
    PlayClip(OBJECTS_SFX::MISC1);
    if (sf::Rigidbody2D* egg = _eggRigidBody.Get()) {
        sf::Object& eggObject = egg->GetObject();
        // Just under the bird rather than inside it, so that the two bodies do not
        // collide at once; then free of the bird, so it falls on its own.
        float gap = 0;
        // Collider heights of 0.5 and 0.4 give a gap of 0.45, which puts the egg's centre 0.47
        // below the bird's.
        if (const sf::Collider2D* c = Collider()) gap += c->WorldBounds().size.y * 0.5f;
        if (const auto* c = eggObject.GetComponent<sf::Collider2D>()) gap += c->WorldBounds().size.y * 0.5f;
        eggObject.SetParent(GetObject().Parent(), true);
        eggObject.SetPosition(GetObject().Position() - sf::Vec3{0, gap + 0.02f, 0});
        // Activated only once it is in place, and before the impulse, which is meant for a live
        // body.
        eggObject.SetActive(true);
        egg->AddForce(sf::Vec2{0, -1} * _eggForce, sf::ForceMode::Impulse);
        _eggRigidBody.Reset();
    }
    if (sf::Rigidbody2D* rb = RigidBody()) rb->AddForce(sf::Vec2{0, 1} * _pushUpForce, sf::ForceMode::Impulse);
}

void EggVorl::OnContact(const sf::Contact& collision) {
    // This replaces the base contact damage: the egg breaks whatever its remaining life or the
    // speed of the hit.
    if (collision.otherTag == "Bird" || HasDied()) return;
    Die(true);
}
