/*
 * Every draw here comes from one process-wide 64-bit Mersenne Twister, so each call moves the
 * shared stream on and changes what later callers get. Seed restarts that stream.
 */
#include "platform/core/random.h"
#include <random>

namespace sf::Random {
namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 gen(1);
    return gen;
}
// 24 random bits mapped onto [0, 1] inclusive at both ends.
float Unit() { return static_cast<float>(Gen()() >> 40) / static_cast<float>((1u << 24) - 1); }
}  // namespace

void Seed(uint64_t seed) { Gen().seed(seed); }
float Value() { return Unit(); }
float Range(float min, float max) { return min + (max - min) * Unit(); }
int Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // With a span of 10, UINT64_MAX % 10 is 5, so the top 6 raw values are redrawn.
    do { r = Gen()(); } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}
Vec3 OnUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 2.0f * kPi);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
Vec2 InsideUnitCircle() {
    float a = Range(0.0f, 2.0f * kPi);
    // Area grows with the square of the radius: a draw of 0.25 gives radius 0.5, which encloses a
    // quarter of the disc.
    float r = std::sqrt(Unit());
    return {r * std::cos(a), r * std::sin(a)};
}
}  // namespace sf::Random
