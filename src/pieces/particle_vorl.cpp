#include "pieces/particle_vorl.h"
#include "pieces/particle_system_vorl.h"
#include "platform/core/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"

SF_DEFINE_COMPONENT(ParticleVorl) {
    type.Op("Kill", &ParticleVorl::Kill);
}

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
    GetObject().SetActive(true);
    if (sf::SpriteRenderer* r = _renderer.Get()) r->color.a = 1;
    if (lifetime > 0) Invoke("Kill", lifetime);
}

void ParticleVorl::OnFrame() {
    PhysicalBody::OnFrame();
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
