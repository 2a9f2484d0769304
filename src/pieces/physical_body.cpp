/*
 * Moves a body by its velocity in each frame, after adding the forces gathered since the last one.
 */
#include "pieces/physical_body.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/time.h"

SF_DEFINE_COMPONENT(PhysicalBody) {
    type.Field("mass", &PhysicalBody::mass);
    type.Field("applyGravity", &PhysicalBody::applyGravity);
    type.Field("velocity", &PhysicalBody::velocity);
    type.Field("acceleration", &PhysicalBody::acceleration);
}

void PhysicalBody::OnFrame() {
    float dt = sf::Time::DeltaTime();
    if (applyGravity) ApplyForce(sf::Engine::Current().Physics().Gravity() * dt);
    // No dt here: gravity was already scaled by it. With mass 0.5 the body gains twice the speed
    // of free fall.
    velocity += acceleration;
    GetObject().Translate(sf::Vec3(velocity * dt, 0));
    acceleration = {};
}
