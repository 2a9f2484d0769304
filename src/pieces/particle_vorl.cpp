#include "pieces/particle_vorl.h"
#include "pieces/particle_system_vorl.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"

SF_DEFINE_COMPONENT(ParticleVorl) {
    type.Op("Kill", &ParticleVorl::Kill);
}

namespace {
// The top of the first solid collider below p; when p lies inside one, the first below
// that one's bottom.
float FloorUnder(sf::Vec2 p) {
    for (int tries = 0; tries < 2; ++tries) {
        const auto hit = sf::Physics::Raycast(p, {0, -1}, 200);
        if (!hit) break;
        if (hit->distance > 0 || !hit->collider) return hit->point.y;
        p.y = hit->collider->WorldBounds().Min().y - 0.01f;
    }
    return -3.4e38f;
}
}  // namespace

void ParticleVorl::Create(ParticleSystemVorl* emitter) {
    mass = 0.15f;
    _renderer.Reset(GetComponent<sf::SpriteRenderer>());
    _emitter.Reset(emitter);
}

void ParticleVorl::Shoot(sf::Vec2 v, float lifetime, bool gravity, bool addNoise) {
    _isDying = false;
    _lifetime = 0;
    velocity = v;
    applyGravity = gravity;
    sf::Vec3 offset{};
    if (addNoise) {
        sf::Vec3 n = sf::Random::OnUnitSphere() * 0.25f;
        offset = {n.x, n.y, 0};
    }
    sf::Vec3 origin = _emitter ? _emitter->GetObject().Position() : GetObject().Position();
    GetObject().SetPosition(origin + offset);
    GetObject().SetRotation(sf::Random::Range(0.0f, 360.0f));
    _floorY = gravity ? FloorUnder((origin + offset).xy()) : -3.4e38f;
    GetObject().SetActive(true);
    if (sf::SpriteRenderer* r = _renderer.Get()) r->color.a = 1;
    if (lifetime > 0) Invoke("Kill", lifetime);
}

void ParticleVorl::OnFrame() {
    PhysicalBody::OnFrame();
    // Debris and smoke lie on what is under them instead of sinking into the ground.
    const sf::Vec3 p = GetObject().Position();
    if (applyGravity && p.y < _floorY) {
        GetObject().SetPosition({p.x, _floorY, p.z});
        velocity = {velocity.x * 0.5f, 0};
    }
    ParticleSystemVorl* emitter = _emitter.Get();
    if (emitter) applyGravity = emitter->_applyGravity;
    if (!_isDying) return;
    float dt = sf::Time::DeltaTime();
    _lifetime += 10 * dt;
    if (sf::SpriteRenderer* r = _renderer.Get()) r->color.a = sf::Lerp(r->color.a, 0, sf::Clamp(10 * dt, 0, 1));
    if (_lifetime >= 1) {
        // An emitter that is gone cannot take the particle back: it leaves on its own.
        if (emitter) emitter->KillParticle(this);
        else GetObject().SetActive(false);
    }
}
