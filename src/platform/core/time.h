#pragma once
// Game time. The frame time is scaled by the time scale; at scale 0 physics, delayed
// calls, sequences and anything that moves by the frame time stand still.
#include <cstdint>

namespace sf::Time {

double GameTime();          // scaled seconds since start
float DeltaTime();          // scaled duration of this frame
float UnscaledDeltaTime();
double RealTime();          // unscaled seconds since start (virtual in headless runs)
float TimeScale();
void SetTimeScale(float scale);
float FixedDeltaTime();     // the physics step, a project setting
int64_t FrameCount();

}  // namespace sf::Time
