#pragma once
// The level grid; owns the number of the chosen level within the map.
#include <cstdint>
#include "platform/fields.h"

class NewParentScript : public sf::Component {
    SF_COMPONENT(NewParentScript, sf::Component)
public:
    static inline sf::Handle<NewParentScript> Instance;
    int32_t Counter = 0;

    void OnCreate() override { Instance.Reset(this); }
};
