/*
 * Runs the UI each frame: ReadInput turns pointer changes into button presses and clicks, and the
 * overlay callback draws the canvases. Both collect the shown elements afresh through UiTree, into
 * separate lists. The pressed button is kept in a handle between calls, so one press can span many
 * frames.
 */
#include "platform/ui/ui_system.h"

#include <vector>
#include "platform/app/app.h"
#include "platform/services/input.h"
#include "platform/render/render.h"
#include "platform/render/render_context.h"
#include "platform/ui/ui_advert.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_text_cache.h"
#include "platform/ui/ui_tree.h"

namespace sf {

namespace {
UiSystem* g_current = nullptr;
}

UiSystem::UiSystem() : _texts(std::make_unique<TextCache>()), _advert(std::make_unique<TestAdvertView>()) {
    // Comes before any registration: if it throws, the destructor does not run, and nothing would
    // take the overlay or g_current back.
    UiFonts::Check();
    _previous = g_current;
    g_current = this;
    _overlay = Render::AddOverlay(kOverlayOrder, [this](RenderContext& ctx) { DrawCanvases(ctx); });
}

UiSystem::~UiSystem() {
    Render::RemoveOverlay(_overlay);
    if (g_current == this) g_current = _previous;
    _texts.reset();
    if (!g_current) UiFonts::CloseAll();
}

UiSystem* UiSystem::Current() { return g_current; }

Vec2 UiSystem::ScreenSize() { return Render::ScreenSize(); }

Button* UiSystem::PressedButton() const { return _pressed.Get(); }

void UiSystem::Refresh() { _advert->Update(); }

void UiSystem::ReadInput() {
    Refresh();
    const bool down = Input::ButtonDown(0), held = Input::ButtonHeld(0), up = Input::ButtonUp(0);
    Button* pressed = _pressed.Get();
    // A button hidden or disabled while held loses its press, so a later release does not click
    // it.
    if (pressed && !pressed->IsActiveAndEnabled()) {
        pressed->SetPointer(false, false);
        _pressed.Reset();
        pressed = nullptr;
    }
    if (!down && !up && !(held && pressed)) return;

    const Vec2 at = Input::PointerPosition().xy();
    UiTree::Collect(ScreenSize(), _underPointer);
    Button* under = UiTree::ButtonAt(_underPointer, at);
    // Handled before the release, so a press and release read in the same call can still click.
    if (down) {
        if (pressed) pressed->SetPointer(false, false);
        _pressed.Reset();
        pressed = nullptr;
        if (under && under->interactable && under->IsActiveAndEnabled()) {
            pressed = under;
            _pressed.Reset(pressed);
        }
    }
    if (!pressed) return;
    if (up) {
        const bool over = under == pressed;
        // The press is cleared before Click, so PressedButton is already empty while the click's
        // code runs.
        pressed->SetPointer(false, false);
        _pressed.Reset();
        if (over && pressed->interactable) pressed->Click();
        return;
    }
    pressed->SetPointer(true, under == pressed);
}

void UiSystem::DrawCanvases(RenderContext& ctx) {
    _texts->BeginFrame(Engine::HasCurrent() ? Engine::Current().FrameCount() : 0);
    Refresh();
    UiTree::Collect(ctx.ScreenSize(), _drawn);
    // Buttons set tints on graphics, so the looks of all enabled buttons are applied before the
    // first graphic draws, whatever their order in the list.
    for (const UiElement& e : _drawn)
        ForEachComponent<Button>(*e.object, [](Button& b) {
            if (b.Enabled()) b.ApplyLook();
        });
    UiDrawContext dc{ctx, *_texts};
    for (const UiElement& e : _drawn)
        ForEachComponent<Graphic>(*e.object, [&](Graphic& g) {
            if (g.Enabled()) g.Draw(dc, e.placement);
        });
}

namespace {
const bool g_registered = (App::RegisterModule(200, "ui", [](App&) -> std::unique_ptr<Subsystem> {
    return std::make_unique<UiSystem>();
}), true);
}  // namespace

}  // namespace sf
