#pragma once
// One rubber band of the slingshot: a two-point line from a fixed end near the fork
// (SLING) to the slingshot base (BIRD), drawn by the line drawer of its own object.
// The slingshot template carries one of these per band, and also the pouch object
// "slingshot_base" that the level controller looks up by name.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace sf { class LineRenderer; }

class SlingshotVorl : public sf::Component {
    SF_COMPONENT(SlingshotVorl, sf::Component)
public:
    // ---- data fields ----
    sf::Vec3 _positionOffset{};  // fixed end, from the object's position
    float _width = 0.06f;        // band width at both ends

    void OnStart() override;
    void OnFrame() override;

private:
    sf::Sequence DelayLine();
    sf::Handle<sf::LineRenderer> _lineRenderer;
};
