/*
 * Shoots sprite particles from a pool that CreatePartical builds at start. While _shootParticles
 * is set, OnFrame counts frame time and lets ShootParticle send out a free particle with random
 * values at each interval. The particle then moves and fades in its own frames and comes back
 * through KillParticle. Without a pool, shooting returns nullptr and killing does nothing.
 */
#include "pieces/particle_system_vorl.h"
#include <cmath>
#include "game_world/constants_vorl.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

SF_DEFINE_COMPONENT(ParticleSystemVorl) {
    type.Field("_minVel", &ParticleSystemVorl::_minVel);
    type.Field("_maxVel", &ParticleSystemVorl::_maxVel);
    type.Field("_minAngle", &ParticleSystemVorl::_minAngle);
    type.Field("_maxAngle", &ParticleSystemVorl::_maxAngle);
    type.Field("_minMass", &ParticleSystemVorl::_minMass);
    type.Field("_maxMass", &ParticleSystemVorl::_maxMass);
    type.Field("_minLifetime", &ParticleSystemVorl::_minLifetime);
    type.Field("_maxLifetime", &ParticleSystemVorl::_maxLifetime);
    type.Field("_systemLifetime", &ParticleSystemVorl::_systemLifetime);
    type.Field("_shootingRate", &ParticleSystemVorl::_shootingRate);
    type.Field("_addNoise", &ParticleSystemVorl::_addNoise);
    type.Field("_applyGravity", &ParticleSystemVorl::_applyGravity);
    type.Field("_shootParticles", &ParticleSystemVorl::_shootParticles);
    type.Field("_particleSprites", &ParticleSystemVorl::_particleSprites);
    type.Op("CreatePartical", &ParticleSystemVorl::CreatePartical);
    type.Op("KillAllParticles", &ParticleSystemVorl::KillAllParticles);
}

ParticleSystemVorl::ParticleSystemVorl() = default;
ParticleSystemVorl::~ParticleSystemVorl() = default;

// Uses the sprite objects set at this moment and skips empty handles, so a later change of
// _particleSprites needs another call, which replaces the pool.
void ParticleSystemVorl::CreatePartical() {
    std::vector<sf::Object*> looks;
    for (auto& h : _particleSprites)
        if (h) looks.push_back(h.Get());
    _particles = std::make_unique<ObjectPoolVorl<ParticleVorl>>(
        ConstantsVorl::BLOCK_PARTCICLE_PER_SYSTEM, &looks, [this](ParticleVorl* p) { InitParticle(p); });
}

void ParticleSystemVorl::OnFrame() {
    if (!_shootParticles) return;
    float dt = sf::Time::DeltaTime();
    if (_systemLifetime > 0) {
        _selfDestructionTimer += dt;
        // The rest of this frame still runs, so a particle that is due now is shot before the
        // emitter falls silent.
        if (_selfDestructionTimer >= _systemLifetime) _shootParticles = false;
    }
    _shootingTimer += dt;
    if (_shootingTimer >= _shootingRate) {
        ShootParticle();
        // The excess over the interval is dropped and a frame shoots at most once: with a rate of
        // 0.04 s and frames of 1/60 s, a particle leaves every third frame, about 0.05 s apart.
        _shootingTimer = 0;
    }
}

ParticleVorl* ParticleSystemVorl::ShootParticle() {
    if (!_particles) return nullptr;
    ParticleVorl* p = _particles->GetFreeObject();
    if (!p) return nullptr;
    float m = sf::Random::Range(_minMass, _maxMass);
    int speed = sf::Random::Range(_minVel, _maxVel);
    // Whole degrees, counter-clockwise from the x axis: speed 4 at angle 90 gives a velocity of
    // about (0, 4).
    int angle = sf::Random::Range(_minAngle, _maxAngle);
    float ttl = sf::Random::Range(_minLifetime, _maxLifetime);
    float rad = static_cast<float>(angle) * (sf::kPi / 180.0f);
    sf::Vec2 v = sf::Vec2{std::cos(rad), std::sin(rad)} * static_cast<float>(speed);
    p->mass = m;
    p->Shoot(v, ttl, _applyGravity, _addNoise);
    return p;
}

std::vector<ParticleVorl*> ParticleSystemVorl::GetUsedParticles() const {
    return _particles ? _particles->GetUsedObjects() : std::vector<ParticleVorl*>{};
}

void ParticleSystemVorl::KillParticle(ParticleVorl* particle) {
    if (_particles && particle) _particles->SetFreeObject(&particle->GetObject());
}

void ParticleSystemVorl::KillAllParticles() {
    if (_particles) _particles->FreeAllObjects();
}
