#pragma once
// A sprite particle emitter: while switched on it shoots one particle per interval
// from a fixed pool, each with a random speed, direction, mass and time to live.
#include <cstdint>
#include <memory>
#include <vector>
#include "game_world/object_pool_vorl.h"
#include "pieces/particle_vorl.h"

class ParticleSystemVorl : public sf::Component {
    SF_COMPONENT(ParticleSystemVorl, sf::Component)
public:
    ParticleSystemVorl();
    ~ParticleSystemVorl() override;

    int32_t _minVel = 0, _maxVel = 0;
    int32_t _minAngle = 0, _maxAngle = 0;
    float _minMass = 0, _maxMass = 0;
    float _minLifetime = 0, _maxLifetime = 0;
    float _systemLifetime = 0;
    float _shootingRate = 0;
    bool _addNoise = false;
    bool _applyGravity = false;
    bool _shootParticles = false;
    std::vector<sf::Handle<sf::Object>> _particleSprites;
    float _shootingTimer = 0;
    float _selfDestructionTimer = 0;
    std::unique_ptr<ObjectPoolVorl<ParticleVorl>> _particles;

    void OnStart() override { CreatePartical(); }
    void OnFrame() override;
    void CreatePartical();
    void InitParticle(ParticleVorl* particle) { particle->Create(this); }
    ParticleVorl* ShootParticle();
    std::vector<ParticleVorl*> GetUsedParticles() const;
    void KillParticle(ParticleVorl* particle);
    void KillAllParticles();
    void SetParticlesParent(sf::Object*) {}
};
