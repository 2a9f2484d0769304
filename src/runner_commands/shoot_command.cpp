// Runner commands that play a level through the real input path:
//   shoot DX DY    press the waiting bird, drag it over 0.5 s to (DX, DY) world units from
//                  the selection point, hold 0.25 s so the bird catches up, release
//   tap-special    once the current bird flies in front of the slingshot, a tap on a
//                  point of the sky that holds no collider
#include <cmath>
#include "game_world/game_world_vorl.h"
#include "pieces/bird_vorl.h"
#include "platform/render/camera.h"
#include "platform/physics/physics.h"
#include "platform/app/runner.h"

namespace {

// The current bird when it stands still on the selection point, ready to be grabbed.
BirdVorl* ReadyBird() {
    GameWorldVorl* world = GameWorldVorl::Instance();
    BirdVorl* bird = world->GetCurrentBird();
    if (!bird || bird->IsFlying() || bird->IsDying() || bird->HasDied() || bird->JumpToSlingshot() ||
        bird->IsSelected())
        return nullptr;
    if ((bird->GetObject().Position() - bird->SelectionPoint()).xy().Length() > 1e-3f) return nullptr;
    return bird;
}

BirdVorl* FlyingBird() {
    BirdVorl* bird = GameWorldVorl::Instance()->GetCurrentBird();
    return bird && bird->IsFlying() && bird->IsInFrontOfSlingshot() ? bird : nullptr;
}

template <class Find>
BirdVorl* WaitFor(sf::RunContext& ctx, double seconds, Find find) {
    const int64_t n = ctx.FramesFor(seconds);
    for (int64_t i = 0;; ++i) {
        if (BirdVorl* b = find()) return b;
        if (i >= n) return nullptr;
        ctx.Frame();
    }
}

sf::Vec2 ScreenshotOf(sf::RunContext& ctx, sf::Vec3 world) {
    const sf::Camera* cam = sf::Camera::Main();
    if (!cam) ctx.Fail("the scene has no camera");
    const sf::Vec3 s = cam->WorldToScreenPoint(world);
    return ctx.ScreenshotPoint(s.xy());
}

void Shoot(const sf::ScriptArgs& args, sf::RunContext& ctx) {
    const sf::Vec3 pull{args.Coordinate(0), args.Coordinate(1), 0};
    BirdVorl* bird = WaitFor(ctx, 30, ReadyBird);
    if (!bird) ctx.Fail("no bird waits at the slingshot");
    sf::Handle<BirdVorl> held(bird);
    const sf::Vec3 s = bird->SelectionPoint();
    ctx.Press(ScreenshotOf(ctx, bird->GetObject().Position()));
    const int64_t n = std::max<int64_t>(1, ctx.FramesFor(0.5));
    // Each point is placed with the camera of its own frame, so a gliding camera does
    // not bend the pull.
    for (int64_t k = 1; k <= n; ++k)
        ctx.Move(ScreenshotOf(ctx, s + pull * (static_cast<float>(k) / static_cast<float>(n))));
    for (int64_t k = 0, hold = ctx.FramesFor(0.25); k < hold; ++k) ctx.Move(ScreenshotOf(ctx, s + pull));
    ctx.Release();
    if (!held || !held->IsFlying()) ctx.Fail("the bird was not launched");
}

void TapSpecial(const sf::ScriptArgs&, sf::RunContext& ctx) {
    if (!WaitFor(ctx, 10, FlyingBird)) ctx.Fail("no bird flies in front of the slingshot");
    const sf::Camera* cam = sf::Camera::Main();
    if (!cam) ctx.Fail("the scene has no camera");
    const sf::Vec2 size = ctx.ScreenSize();
    for (float fx : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
        const sf::Vec2 screen{size.x * fx, size.y * 0.8f};  // y up: high in the sky
        if (!sf::Physics::OverlapPoint(cam->ScreenToWorldPoint(screen).xy(), true).empty()) continue;
        ctx.Tap(ctx.ScreenshotPoint(screen));
        return;
    }
    ctx.Fail("no free point in the sky to tap");
}

const bool g_commands = [] {
    sf::Runner::RegisterCommand("shoot", sf::CommandSpec{
        "shoot DX DY", 2, 2, [](const sf::ScriptArgs& a) { a.Coordinate(0); a.Coordinate(1); }, Shoot});
    sf::Runner::RegisterCommand("tap-special", sf::CommandSpec{"tap-special", 0, 0, nullptr, TapSpecial});
    return true;
}();

}  // namespace
