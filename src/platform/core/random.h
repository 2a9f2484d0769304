#pragma once
// Seeded uniform random numbers. Own conversions from the raw generator, so the
// same seed gives the same draws on every standard library.
#include <cstdint>
#include "platform/core/math.h"

namespace sf::Random {

void Seed(uint64_t seed);
// Uniform float in the closed range [min, max].
float Range(float min, float max);
// Uniform integer in the half-open range [min, max); returns min when max <= min.
int Range(int min, int max);
// Uniform float in [0, 1].
float Value();
// Uniform point on the unit sphere.
Vec3 OnUnitSphere();
// Uniform point inside the unit circle.
Vec2 InsideUnitCircle();

}  // namespace sf::Random
