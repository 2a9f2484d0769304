/*
 * Forwards every call to the engine current at that moment and keeps no state here, so the values
 * always follow that engine.
 */
#include "platform/core/time.h"
#include "platform/core/engine.h"

namespace sf::Time {
double GameTime() { return Engine::Current().GameTime(); }
float DeltaTime() { return Engine::Current().DeltaTime(); }
float UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
double RealTime() { return Engine::Current().RealTime(); }
float TimeScale() { return Engine::Current().TimeScale(); }
void SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
// Taken from the configuration and narrowed to float; the time scale is not applied here.
float FixedDeltaTime() { return static_cast<float>(Engine::Current().Config().fixedStep); }
int64_t FrameCount() { return Engine::Current().FrameCount(); }
}  // namespace sf::Time
