#pragma once
// The full-screen advert of the desktop test network, built as UI objects in the
// persistent scene on the first show and kept: "TestAdvert" (a canvas above every
// other) with a dark backdrop that takes every press, a card with "Test advert", the
// kind and unit of the advert, its countdown, and "TestAdvert/CloseButton", which is
// interactable once the network allows closing and closes the advert.
#include "platform/core/handle.h"

namespace sf {

class Object;
class Text;
class Button;

class TestAdvertView {
public:
    static constexpr int kSortingOrder = 32000;

    // Shows, updates or hides the view after the run's test network.
    void Update();
    Object* Root() const { return _root.Get(); }

private:
    void Build();
    Handle<Object> _root;
    Handle<Text> _kind, _countdown;
    Handle<Button> _close;
};

}  // namespace sf
