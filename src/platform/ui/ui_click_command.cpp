/*
 * Carries out the script's click command by finding a UI object, checking that a press at its
 * centre would reach it, and sending that press and release through the RunContext. The checks run
 * first so that a failure names its cause; the click count is compared afterwards to prove the
 * button reacted. The command registers itself with the Runner during static initialisation.
 */
#include "platform/ui/ui_click_command.h"

#include <cmath>
#include <cstdio>
#include "platform/app/runner.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_tree.h"

namespace sf {
namespace {

std::string Point(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.y);
    return buf;
}

}  // namespace

// Counts on RunContext::Fail not returning, as the pointers are used right after their checks.
void UiScript::Click(RunContext& ctx, const std::string& query) {
    UiSystem* ui = UiSystem::Current();
    if (!ui) ctx.Fail("there is no UI in this run");
    ui->Refresh();
    const UiFind::Found found = UiFind::Shown(query);
    if (!found.object) ctx.Fail(found.error);
    const std::string name = UiFind::PathOf(*found.object);

    const Vec2 screen = UiSystem::ScreenSize();
    const std::optional<UiElement> placed = UiTree::Place(*found.object, screen);
    if (!placed || !placed->placement.HasArea()) ctx.Fail("'" + name + "' has no size on the screen");
    const Vec2 centre = placed->placement.ScreenCenter();
    // Screenshot pixels, y down.
    const Vec2 shot{centre.x, screen.y - centre.y};
    // Written as a negated range test so that a NaN centre fails too.
    if (!(centre.x >= 0 && centre.x <= screen.x && centre.y >= 0 && centre.y <= screen.y))
        ctx.Fail("the centre of '" + name + "' is off the screen at " + Point(shot));

    Button* button = found.button;
    // An object with no enabled button is still pressed, but without the checks for interactable,
    // cover and click.
    if (button) {
        if (!button->interactable) ctx.Fail("'" + name + "' is not interactable");
        const std::vector<UiElement> elements = UiTree::Collect(screen);
        const UiElement* hit = UiTree::HitTest(elements, centre);
        // Compares the button that would take the press, not the object hit, so a label or icon
        // lying on the button does not count as cover. The hit points into `elements`, which must
        // outlive it.
        if (UiTree::ButtonFor(hit ? hit->object : nullptr) != button)
            ctx.Fail("'" + name + "' is covered at " + Point(shot) + " by '" +
                     (hit ? UiFind::PathOf(*hit->object) : std::string("nothing that takes presses")) + "'");
    }
    // A handle and not the raw pointer, because the click may destroy the button; it is also empty
    // when there was none, which skips the last check.
    const Handle<Button> watched(button);
    const int64_t before = button ? button->ClickCount() : 0;
    ctx.Press(shot);
    ctx.Release();
    // A button its own click destroyed was clicked.
    if (watched && watched->ClickCount() == before) ctx.Fail("the press and release on '" + name + "' did not click it");
}

namespace {
const bool g_registered = [] {
    CommandSpec command;
    command.usage = "click OBJECT | click @Class.Operation";
    command.minArgs = command.maxArgs = 1;
    command.run = [](const ScriptArgs& args, RunContext& ctx) { UiScript::Click(ctx, args.Word(0)); };
    Runner::RegisterCommand("click", command);
    return true;
}();

}  // namespace
}  // namespace sf
