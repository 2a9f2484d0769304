#pragma once
// Replaces the scene it stands in by another one at its first frame (a stand-in first
// scene until the splash screen exists).
#include <string>
#include "platform/data/fields.h"

class StartSceneLoader : public sf::Component {
    SF_COMPONENT(StartSceneLoader, sf::Component)
public:
    std::string scene = "HomeScene";
    void OnStart() override;
};
