#pragma once
// One sprite particle: shot by its emitter, fades out quickly once killed and goes
// back to the emitter's pool.
#include "pieces/physical_body.h"

namespace sf { class SpriteRenderer; }
class ParticleSystemVorl;

class ParticleVorl : public PhysicalBody {
    SF_COMPONENT(ParticleVorl, PhysicalBody)
public:
    float _lifetime = 0;  // fade progress after a kill, 0..1
    bool _isDying = false;
    sf::Handle<sf::SpriteRenderer> _renderer;
    sf::Handle<ParticleSystemVorl> _emitter;

    void Create(ParticleSystemVorl* emitter);
    void Shoot(sf::Vec2 velocity, float lifetime, bool applyGravity, bool addNoise);
    void Kill() { _isDying = true; }
    void OnFrame() override;
    // The height a falling particle comes to lie on (the first collider under the point
    // it was shot from); lowest float when nothing is below.
    float FloorY() const { return _floorY; }

private:
    float _floorY = -3.4e38f;
};
