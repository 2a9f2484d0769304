#pragma once
// The map screen; owns the number of the chosen map.
#include <cstdint>
#include "platform/fields.h"

class NewLevelScript : public sf::Component {
    SF_COMPONENT(NewLevelScript, sf::Component)
public:
    static inline sf::Handle<NewLevelScript> Instance;
    int32_t MapCounter = 0;

    void OnCreate() override { Instance.Reset(this); }
};
