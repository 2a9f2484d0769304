#pragma once
// A short shake of the picture after a heavy impact or a blast. It moves only the
// drawing of the world (the main camera's draw offset), never the camera itself, so
// the camera's glide, the input and the backdrop see the same state as without it.
#include "platform/data/fields.h"

class CameraShake : public sf::Component {
    SF_COMPONENT(CameraShake, sf::Component)
public:
    float _maxStrength = 0.3f;  // world units; stronger kicks are capped

    // Starts (or strengthens) a shake of `strength` world units that dies out over
    // `seconds` of game time, on the main camera; nothing when there is none.
    static void Kick(float strength, float seconds);

    float Strength() const { return _strength; }
    void OnFrame() override;
    void OnDestroy() override;

private:
    float _strength = 0, _duration = 0, _left = 0;
    double _phase = 0;
};
