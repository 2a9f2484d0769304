/*
 * Adds up scaled frame time and turns it into progress, which either shows the effect or ends it.
 */
#include "platform/core/timed_effect.h"
#include <algorithm>
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace sf {

SF_DEFINE_COMPONENT(TimedEffect) {}

// The floor of 1 ms keeps a zero duration from dividing by zero.
float TimedEffect::Progress() const { return _age / std::max(Duration(), 1e-3f); }

void TimedEffect::OnFrame() {
    _age += Time::DeltaTime();
    const float t = Progress();
    // Returning before Apply keeps its t below 1.
    if (t >= 1) {
        Destroy(ObjectPtr());
        return;
    }
    Apply(t);
}

}  // namespace sf
