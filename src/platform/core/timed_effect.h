#pragma once
// A component that plays once over a fixed span of game time and then removes its
// object: each frame it is shown at its progress t, from 0 to just under 1.
#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace sf {

class TimedEffect : public Component {
    SF_COMPONENT(TimedEffect, Component)
public:
    void OnFrame() override;

protected:
    // Seconds of game time from start to end.
    virtual float Duration() const = 0;
    // Shows the effect at t in [0, 1).
    virtual void Apply(float t) = 0;
    float Progress() const;

private:
    float _age = 0;
};

}  // namespace sf
