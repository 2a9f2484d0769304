#pragma once
// Marks a UI object as a screen or panel of the game (a home screen, a pause screen,
// a darkening overlay): every time it is shown or hidden, by itself or with a parent,
// the trace gets {"event":"active","object":NAME,"active":true|false}. It draws
// nothing; give the object an Image for a background.
#include "platform/core/component.h"

namespace sf {

class Panel : public Component {
    SF_COMPONENT(Panel, Component)
public:
    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace sf
