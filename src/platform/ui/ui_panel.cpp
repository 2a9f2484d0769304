#include "platform/ui/ui_panel.h"

#include "platform/core/trace.h"

namespace sf {

SF_DEFINE_COMPONENT(Panel) {}

void Panel::OnActivate() { Trace::Emit("active", {{"object", Name()}, {"active", true}}); }

void Panel::OnDeactivate() {
    // Objects going away with their scene are not hidden by the game.
    if (GetObject().IsDestroying()) return;
    Trace::Emit("active", {{"object", Name()}, {"active", false}});
}

}  // namespace sf
