#pragma once
// A minimal kinematic body moved in the frame loop: no collisions, optional gravity
// applied as a force (so light bodies fall faster than free fall).
#include "platform/data/fields.h"

class PhysicalBody : public sf::Component {
    SF_COMPONENT(PhysicalBody, sf::Component)
public:
    float mass = 1;
    bool applyGravity = false;
    sf::Vec2 velocity{};
    sf::Vec2 acceleration{};

    void OnStart() override {}
    void OnFrame() override;
    void ApplyForce(sf::Vec2 force) { acceleration += force / mass; }
};
