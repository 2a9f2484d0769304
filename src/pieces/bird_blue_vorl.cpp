/*
 * Works in three stages around _childrenBirds. InitSpecialPower fills it with hidden, motionless
 * copies; SpecialAttack places them at the bird's position, hands them its flight state and speed,
 * and hides the bird. OnFrame then watches the handles and ends the bird when none is left. The
 * parent has to outlive the split, because its OnFrame is what ends children that linger.
 */
#include "pieces/bird_blue_vorl.h"
#include "game_world/constants_vorl.h"
#include <cmath>
#include <string>
#include "game_world/vl_world_assets.h"
#include "pieces/particle_system_vorl.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"

SF_DEFINE_COMPONENT(BirdBlueVorl) {
    type.Field("_childrenAmount", &BirdBlueVorl::_childrenAmount)
        .Field("_angleBetweenBirds", &BirdBlueVorl::_angleBetweenBirds);
    type.Op("InitSpecialPower", &BirdBlueVorl::InitSpecialPower).Op("SpecialAttack", &BirdBlueVorl::SpecialAttack);
}

namespace {
// Positive degrees turn counterclockwise: (1, 0) by 90 becomes (0, 1). The length is kept.
sf::Vec2 Turn(sf::Vec2 v, float degrees) {
    const float r = degrees * sf::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void BirdBlueVorl::InitSpecialPower() {
    // A negative amount counts as 0; cast directly to size_t it would ask for an enormous list.
    _childrenBirds.assign(static_cast<size_t>(std::max(_childrenAmount, 0)), {});
    _childrenMade = true;
    if (_childrenAmount <= 0) return;
    const auto& birds = VLWorldAssets::BIRDS();
    auto it = birds.find("BirdBlue");
    if (it == birds.end() || !it->second) return;
    for (size_t i = 0; i < _childrenBirds.size(); ++i) {
        sf::Object& child = sf::Instantiate(*it->second, GetObject().Position(), 0);
        child.SetParent(GetObject().Parent(), true);
        child.SetName("BlueBird_Child" + std::to_string(i));
        auto* blue = child.GetComponent<BirdBlueVorl>();
        _childrenBirds[i].Reset(blue);
        if (auto* sr = child.GetComponent<sf::SpriteRenderer>()) sr->color = sf::Color::Clear();
        // Until the split a hidden child takes no room: made on the bird, it would push
        // it off the selection point (where it waits without gravity) and shove the
        // birds waiting beside it.
        if (auto* c = child.GetComponent<sf::Collider2D>()) c->SetEnabled(false);
        // Without gravity or speed the hidden child stays where it was made until the split.
        if (auto* body = child.GetComponent<sf::Rigidbody2D>()) {
            body->SetGravityScale(0);
            body->SetVelocity({0, 0});
        }
    }
}

void BirdBlueVorl::SpecialAttack() {
    sf::Trace::Emit("special", {{"object", GetObject().Name()}, {"kind", "blue"},
                                {"children", _childrenBirds.size()}});
    PlayClip(OBJECTS_SFX::MISC1);
    sf::Rigidbody2D* rb = RigidBody();
    const sf::Vec2 velocity = rb ? rb->Velocity() : sf::Vec2{};
    const float speed = velocity.Length();
    const float a = _angleBetweenBirds;
    // The first child leaves at the upper edge of the fan and each next one turns back by a. Three
    // children at 5 degrees leave at +7.5, +2.5 and -2.5 degrees from the flight direction.
    sf::Vec2 d = Turn(velocity.Normalized(), a * 0.5f * static_cast<float>(_childrenBirds.size()));
    for (auto& handle : _childrenBirds) {
        BirdBlueVorl* child = handle.Get();
        if (child) {
            // The child takes over the flight state, so the shared bird code treats it as launched
            // and not as a bird still waiting.
            child->SetIsFlying(IsFlying());
            child->SetOutOfSlingShot(OutOfSlingShot());
            child->SetJumpToSlingshot(JumpToSlingshot());
            child->GetObject().SetPosition(GetObject().Position());
            child->CancelInvoke("IdleJump");
            if (auto* sr = child->GetComponent<sf::SpriteRenderer>()) sr->color = sf::Color::White();
            if (sf::Collider2D* c = child->Collider()) c->SetEnabled(true);
            if (sf::Rigidbody2D* body = child->RigidBody()) {
                body->SetGravityScale(rb ? rb->GravityScale() : 1);
                body->SetVelocity(d * speed);
                body->WakeUp();  // it slept while hidden
            }
            if (ParticleSystemVorl* trail = child->TrailParticles()) trail->_shootParticles = true;
        }
        // Turned even when a child is gone, so the others keep their places in the fan.
        // Normalizing stops rounding from changing the speed along the way.
        d = Turn(d, -a).Normalized();
    }
    // The children have their speed by now; the velocity was read before the loop, so stopping the
    // parent does not affect them.
    if (rb) rb->SetVelocity({0, 0});
    if (sf::Collider2D* c = Collider()) c->SetEnabled(false);
    if (auto* sr = GetComponent<sf::SpriteRenderer>()) sr->color = sf::Color::Clear();
    if (ParticleSystemVorl* trail = TrailParticles()) trail->_shootParticles = false;
    // Only the first split sets the time, so a repeated request cannot push the turn's limit back.
    if (_splitTime < 0) _splitTime = sf::Time::GameTime();
}

void BirdBlueVorl::OnFrame() {
    BirdVorl::OnFrame();
    // Before the children are made the list is empty, and without this test the bird would die on
    // its first frame.
    if (!_childrenMade) return;
    // A split at game time 40 is overdue from 55 on.
    const bool overdue = _splitTime >= 0 && sf::Time::GameTime() - _splitTime >= kSplitTurnLimit;
    bool anyLeft = false;
    for (auto& handle : _childrenBirds) {
        BirdBlueVorl* child = handle.Get();
        if (!child) continue;
        if (_splitTime >= 0 && !child->HasDied()) {
            // A child that came to rest without its death started (split before it
            // passed the slingshot area) ends like a bird at rest; so do the children
            // still about when the turn is overdue (a pile of them can creep for ages).
            const sf::Rigidbody2D* body = child->RigidBody();
            const bool asleep = body && !body->IsAwake();
            // A sleeping child already dying is left to finish by itself; the time limit makes no
            // such exception.
            if (overdue || (asleep && !child->IsDying())) child->Die(true);
        }
        // A child counts until its handle is empty, even after its death, so the parent goes only
        // when the last one has been removed.
        anyLeft = true;
    }
    if (!anyLeft) Die(false);
}
