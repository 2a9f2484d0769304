#pragma once
// The script's `click OBJECT` (see platform/ui/ui_find.h for what OBJECT may be), for
// other commands that go through the menus the same way ("play MAP LEVEL ...").
#include <string>

namespace sf {

class RunContext;

namespace UiScript {
// Presses and releases on the centre of the shown UI object, through the real input
// path (two frames). Fails the line (RunContext::Fail) when the object is missing,
// hidden, ambiguous, has no size, is off the screen, or is a button that is not
// interactable, is covered by something else, or was not clicked.
void Click(RunContext& ctx, const std::string& query);
}  // namespace UiScript

}  // namespace sf
