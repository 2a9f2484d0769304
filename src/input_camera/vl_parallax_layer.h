#pragma once
// A backdrop layer that moves against the level camera's horizontal motion, by the
// camera's move of each frame times _speed times the physics step length.
#include "platform/data/fields.h"

class VLParallaxLayer : public sf::Component {
    SF_COMPONENT(VLParallaxLayer, sf::Component)
public:
    float _speed = 1;
    sf::Vec3 _dragOrigin;

    void OnStart() override;
    void OnAfterFrame() override;

private:
    // The level camera's position; false when the level has no camera.
    static bool CameraPosition(sf::Vec3& out);
};
