#pragma once
// The bird area: a collider near the slingshot whose press lets the player grab the
// current bird without touching the bird itself.
#include "platform/data/fields.h"

class AreaScript : public sf::Component {
    SF_COMPONENT(AreaScript, sf::Component)
public:
    static inline sf::Handle<AreaScript> Instance;

    void OnCreate() override { Instance.Reset(this); }
    void OnPointerDown() override;
    // Bound to a UI control only: logs "c : " when the primary button went down.
    void ClickSecond();
};
