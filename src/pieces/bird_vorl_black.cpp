/*
 * Blows the bird up once, either directly through SpecialAttack or when the "explode" animation
 * started by a contact outside the slingshot ends. Both ways meet in Explode, which runs Blast
 * while the bird still counts as alive and then calls Die. Blast pushes and damages the pieces in
 * reach, and _blasted keeps it from running twice.
 */
#include "pieces/bird_vorl_black.h"
#include <algorithm>
#include <cmath>
#include "game_world/constants_vorl.h"
#include "game_world/game_world_vorl.h"
#include "input_camera/camera_shake.h"
#include "pieces/blast_effect.h"
#include "pieces/particle_system_vorl.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/physics/physics.h"

SF_DEFINE_COMPONENT(BirdVorlBlack) {
    type.Field("_explosionArea", &BirdVorlBlack::_explosionArea)
        .Field("_explosionPower", &BirdVorlBlack::_explosionPower)
        .Field("_explosionDamage", &BirdVorlBlack::_explosionDamage)
        .Field("_blastEffect", &BirdVorlBlack::_blastEffect);
    type.Op("SpecialAttack", &BirdVorlBlack::SpecialAttack).Op("Explode", &BirdVorlBlack::Explode);
}

namespace {

// Distance from p to the nearest point of the box (0 inside it).
float DistanceToBounds(sf::Vec2 p, const sf::Bounds& b) {
    // With a box from (1, 0) to (3, 2) and p at (0, 3), dx and dy are both 1, so the distance is
    // about 1.41. On an axis where p lies within the box, the 0 wins.
    const sf::Vec2 lo = b.Min(), hi = b.Max();
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void BirdVorlBlack::SpecialAttack() {
    sf::Trace::Emit("special", {{"object", GetObject().Name()}, {"kind", "black"}});
    Explode();
}

void BirdVorlBlack::Explode() {
    if (HasDied()) return;
    Blast();
    Die(true);
}

void BirdVorlBlack::Blast() {
    if (_blasted) return;
    _blasted = true;
    const sf::Vec2 centre = GetObject().Position().xy();
    // The lower limit keeps the division by reach valid when _explosionArea is zero or negative.
    const float reach = std::max(_explosionArea, 1e-3f);
    GameWorldVorl* world = GameWorldVorl::Instance();
    // Every block and pig of the scene, wherever the level put it; birds take no damage.
    std::vector<GameObjectVorl*> pieces;
    if (const sf::Scene* scene = GetObject().GetScene())
        for (const sf::Object* root : scene->Roots())
            for (GameObjectVorl* piece : root->GetComponentsInChildren<GameObjectVorl>()) pieces.push_back(piece);
    int hit = 0;
    for (GameObjectVorl* piece : pieces) {
        if (piece->HasDied() || dynamic_cast<BirdVorl*>(piece)) continue;
        const sf::Collider2D* col = piece->Collider();
        if (!col || !col->Enabled()) continue;
        const float d = DistanceToBounds(centre, col->WorldBounds());
        if (d > reach) continue;
        // With a reach of 2 and a piece 0.5 away, falloff is 0.75, so a power of 10 pushes with
        // 7.5.
        const float falloff = 1 - d / reach;
        if (sf::Rigidbody2D* rb = piece->RigidBody()) {
            sf::Vec2 away = rb->Position() - centre;
            // A body centred on the bird has no direction to be pushed in, so it goes straight up.
            away = away.SqrLength() > 1e-8f ? away.Normalized() : sf::Vec2{0, 1};
            rb->WakeUp();
            rb->AddForce(away * (_explosionPower * falloff), sf::ForceMode::Impulse);
        }
        // Damage follows the push: if it kills the piece, Die zeroes the velocity and the dead
        // body does not carry the push on.
        piece->DealDamage(_explosionDamage * falloff);
        ++hit;
    }
    if (const sf::Object* tpl = _blastEffect.Get())
        BlastEffect::Spawn(*tpl, GetObject().Position(), reach, world->AddParent.Get());
    CameraShake::Kick(0.22f, 0.45f);
    sf::Trace::Emit("explosion", {{"object", GetObject().Name()}, {"pieces", hit}, {"area", reach}});
}

// BirdVorl::OnContact is not called, so neither the dying state nor the rest checks start here.
void BirdVorlBlack::OnContact(const sf::Contact&) {
    if (ParticleSystemVorl* trail = TrailParticles()) trail->_shootParticles = false;
    if (!OutOfSlingShot()) return;
    if (!_fuseLit) {
        // The fuse is lit: its hiss runs while "explode" plays.
        _fuseLit = true;
        FirstHit();
        PlayClip(OBJECTS_SFX::MISC1);
    }
    PlayAnimation("explode");
}

void BirdVorlBlack::OnAnimationEnd(const std::string& state) {
    if (state == "explode") Explode();
}
