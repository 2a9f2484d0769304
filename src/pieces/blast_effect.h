#pragma once
// The picture of a blast: a flash that swells and fades and a ring that runs out to
// the blast's reach, then the object removes itself. Its children "Flash" and "Ring"
// carry sprites one world unit across.
#include "platform/core/timed_effect.h"
#include "platform/data/fields.h"

class BlastEffect : public sf::TimedEffect {
    SF_COMPONENT(BlastEffect, sf::TimedEffect)
public:
    float _duration = 0.45f;  // seconds of game time
    float _radius = 1;        // reach of the ring at its end, world units

    // A copy of `original` at `position`, under `parent`, reaching `radius`.
    static BlastEffect* Spawn(const sf::Object& original, sf::Vec3 position, float radius, sf::Object* parent);

    void OnStart() override;

private:
    float Duration() const override { return _duration; }
    void Apply(float t) override;
};
