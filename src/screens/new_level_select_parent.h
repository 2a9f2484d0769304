#pragma once
// Holds the map roots: entry m is map m, whose child 1 holds its level definitions.
#include <vector>
#include "platform/fields.h"

class NewLevelSelectParent : public sf::Component {
    SF_COMPONENT(NewLevelSelectParent, sf::Component)
public:
    static inline sf::Handle<NewLevelSelectParent> Instance;
    std::vector<sf::Handle<sf::Object>> Levels;

    void OnCreate() override { Instance.Reset(this); }
};
