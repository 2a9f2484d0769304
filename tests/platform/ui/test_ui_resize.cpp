// The window shrunk to a single pixel and back: the UI keeps drawing and clicking.
#include <gtest/gtest.h>
#include <SDL.h>
#include <string>
#include "platform/core/engine.h"
#include "platform/services/input.h"
#include "platform/render/render.h"
#include "platform/app/runner.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "support/live_engine.h"

using namespace sf;

namespace {

// Runs input, rendering and UI together on a window that shrinks to extreme sizes and returns to
// 1280 x 720. Clicks and taps go in as small scripts through LiveEngine, and the results are read
// from the button's click count, the reported screen size and a captured picture. The click count
// carries through the whole test, so the order matters: one click before the shrinking, none
// during it, one after.
TEST(UiResize, ShrinkingTheWindowToOnePixelAndBackKeepsTheUiWorking) {
    support::LiveEngine live;
    Engine& engine = live.engine;
    InputConfig ic;
    InputSystem input(ic);
    RenderSystem render;  // headless, 1280 x 720
    UiSystem ui;
    for (Subsystem* s : std::initializer_list<Subsystem*>{&input, &render, &ui}) engine.AddSubsystem(s);

    Scene& scene = engine.ActiveScene();
    Object& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>().matchWidthOrHeight = 0.5f;
    Object& margins = scene.CreateObject("Margins", &canvas);
    auto& mrt = margins.AddComponent<RectTransform>();
    mrt.anchorMin = {0, 0};
    mrt.anchorMax = {1, 1};
    mrt.sizeDelta = {-200, -200};
    // Panel and button have pure colours, so the captured pixels can be compared exactly at the
    // end.
    margins.AddComponent<Image>().color = {0, 0, 1, 1};
    Object& go = scene.CreateObject("Go", &margins);
    go.AddComponent<RectTransform>().sizeDelta = {300, 120};
    go.AddComponent<Image>().color = {1, 0, 0, 1};
    Button& button = go.AddComponent<Button>();
    Object& label = scene.CreateObject("Label", &go);
    label.AddComponent<RectTransform>().sizeDelta = {100, 40};
    auto& text = label.AddComponent<Text>();
    text.text = "a label long enough to wrap into many lines on a narrow screen";
    text.fontSize = 30;

    auto run = [&](const std::string& script) { return live.RunScript(script, &input, "resize.txt"); };

    ASSERT_TRUE(run("click Go").ok);
    EXPECT_EQ(button.ClickCount(), 1);
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 720}, std::pair{1280, 1}, std::pair{37, 5}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SDL_SetWindowSize(render.Window(), w, h);
        // Frames run between the resize and the tap, so the new size has passed through the
        // subsystems before it is checked below.
        EXPECT_TRUE(run("frames 2\ntap 0 0\nframes 1").ok);
        EXPECT_EQ(input.ScreenWidth(), w);
        EXPECT_EQ(Render::ScreenSize(), (Vec2{float(w), float(h)}));
        std::string error;
        SDL_Surface* shot = render.Capture(error);
        ASSERT_NE(shot, nullptr) << error;
        // The caller owns a captured surface and has to free it.
        SDL_FreeSurface(shot);
    }
    EXPECT_EQ(button.ClickCount(), 1);  // the taps at the corner missed it
    SDL_SetWindowSize(render.Window(), 1280, 720);
    const RunResult r = run("frames 2\nclick Go");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(button.ClickCount(), 2);
    std::string error;
    SDL_Surface* shot = render.Capture(error);
    ASSERT_NE(shot, nullptr) << error;
    const auto* px = static_cast<const uint8_t*>(shot->pixels);
    auto rgb = [&](int x, int y) {
        // Rows are pitch bytes apart, which may be more than width * 3 because of padding. A pixel
        // is three bytes, red first.
        const uint8_t* p = px + y * shot->pitch + x * 3;
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(rgb(500, 360), 0xFF0000u);  // the button, beside its label
    EXPECT_EQ(rgb(150, 150), 0x0000FFu);  // the panel around it
    SDL_FreeSurface(shot);
}

}  // namespace
