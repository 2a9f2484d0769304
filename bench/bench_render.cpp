// Frame time of the software renderer at 1280x720: 500 world sprites and a few UI-like
// quads drawn through the engine (sorting, transforms, culling, texture lookup), against
// the same picture drawn with direct SDL calls on the same renderer in the same run.
// Goals: engine/direct <= 1.3, engine <= 4 ms per frame.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/render/render_context.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture_cache.h"
#include "ratio_report.h"

using namespace sf;

namespace {

constexpr int kSprites = 500;
constexpr int kWidth = 1280, kHeight = 720;

// One scene, kept for every benchmark of a run.
struct World {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    std::vector<SpriteRenderer*> sprites;
    const Sprite* button = nullptr;
    int overlay = 0;

    World() {
        Log::SetEcho(false);
        // SDL reads this variable when its video part starts, so it must be set before the
        // RenderSystem is built; the 1 overwrites a value already there.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineConfig ec;
        ec.assetsDir = SLINGFALL_ASSETS_DIR;
        engine = std::make_unique<Engine>(ec);
        RenderConfig rc;
        rc.width = kWidth;
        rc.height = kHeight;
        render = std::make_unique<RenderSystem>(rc);
        engine->AddSubsystem(render.get());

        Scene& scene = engine->ActiveScene();
        Object& cam = scene.CreateObject("Camera");
        cam.SetPosition({0, 0, -10});
        // Half the view height in units: 720 / (2 * 5) = 72. DirectSdl works out the same scale as
        // kHeight / 10, so the two must change together.
        cam.AddComponent<Camera>().orthographicSize = 5;  // 72 pixels per unit
        const Sprite* crate = Resources::LoadSprite("Sprites/Sandbox/Crate");
        const Sprite* blob = Resources::LoadSprite("Sprites/Sandbox/Blob_0");
        button = Resources::LoadSprite("Sprites/Sandbox/Sun");
        // A grid over the whole view, blocks and characters about 40 pixels across.
        for (int i = 0; i < kSprites; ++i) {
            std::string name = "Sprite";
            name += std::to_string(i);
            Object& o = scene.CreateObject(name);
            // 25 columns by 20 rows, odd rows shifted: i = 37 is column 12, row 1, at x = -8.5 +
            // 8.4 + 0.3 = 0.2 and y = -4.12. Every centre lies inside the view, which reaches
            // about 8.9 by 5 units from the middle.
            const int col = i % 25, row = i / 25;
            const float x = static_cast<float>(col), y = static_cast<float>(row), shift = static_cast<float>(row % 2);
            o.SetPosition({-8.5f + x * 0.7f + shift * 0.3f, -4.6f + y * 0.48f, 0});
            o.SetLocalScale({0.55f, 0.55f, 1});
            auto& sr = o.AddComponent<SpriteRenderer>();
            sr.sprite = i % 3 == 0 ? blob : crate;
            sr.sortingOrder = i % 7;
            sprites.push_back(&sr);
        }
        // The in-level UI: a bar, a score box, four buttons.
        overlay = Render::AddOverlay(0, [this](RenderContext& ctx) {
            ctx.FillRect({0, 660, 1280, 60}, {0.1f, 0.1f, 0.2f, 0.8f});
            ctx.FillRect({1040, 600, 220, 50}, {1, 1, 1, 0.6f});
            for (int b = 0; b < 4; ++b) ctx.DrawSprite(*button, {40.0f + static_cast<float>(b * 90), 668, 44, 44});
        });
        for (int i = 0; i < 40; ++i) engine->Frame(1.0 / 60);  // textures made and settled
    }
    ~World() {
        // The overlay callback captures this, so it is removed first. The render system is
        // unregistered before it is freed, since the engine was given only a raw pointer to it,
        // and the scene is emptied while the engine still exists.
        Render::RemoveOverlay(overlay);
        engine->RemoveSubsystem(render.get());
        engine->ActiveScene().DestroyAllNow();
        render.reset();
        engine.reset();
    }
    // With 10, sprites 0, 10, 20 and so on turn, each to its own angle (sprite 20 to 37 degrees).
    // With 0, the first test keeps the modulo from dividing by zero.
    void SetRotated(int every) {
        for (int i = 0; i < kSprites; ++i)
            sprites[size_t(i)]->GetObject().SetRotation(every > 0 && i % every == 0 ? 17.0f + static_cast<float>(i) : 0.0f);
        for (int i = 0; i < 40; ++i) engine->Frame(1.0 / 60);
    }
};

// Built when a benchmark first asks for it, then shared: the angles one benchmark sets stay for
// the next, so each sets its own before its timed loop.
World& TheWorld() {
    static World w;
    return w;
}

void EngineFrame(benchmark::State& state) {
    World& w = TheWorld();
    w.SetRotated(static_cast<int>(state.range(0)));
    for (auto _ : state) w.engine->Frame(1.0 / 60);
}

// The same picture by hand: textures and rectangles worked out once, in draw order.
void DirectSdl(benchmark::State& state) {
    World& w = TheWorld();
    w.SetRotated(static_cast<int>(state.range(0)));
    SDL_Renderer* r = w.render->Sdl();
    struct Call { SDL_Texture* tex; SDL_Rect dst; double angle; };
    std::vector<Call> calls;
    const float k = kHeight / 10.0f;
    for (Renderer* base : Renderer::InDrawOrder()) {
        // Unchecked cast: it holds because World adds no other kind of renderer.
        auto* sr = static_cast<SpriteRenderer*>(base);
        const Object& o = sr->GetObject();
        // Screen pixels per sprite pixel. The x scale serves both axes, as World scales both by
        // 0.55.
        const float sx = o.LossyScale().x * k / sr->sprite->ppu;
        const Vec2 size = sr->sprite->PixelSize();
        const int pw = static_cast<int>(std::lround(size.x * sx));
        const int ph = static_cast<int>(std::lround(size.y * sx));
        const SpriteTexture t = w.render->Textures().Get(*sr->sprite, pw, ph);
        const Vec3 p = o.Position();
        // The camera sits at x = y = 0, so the world origin is the screen centre, and y flips:
        // (0.2, -4.12) gives 640 + 14 = 654 and 360 + 297 = 657.
        const int cx = static_cast<int>(std::lround(kWidth / 2 + p.x * k));
        const int cy = static_cast<int>(std::lround(kHeight / 2 - p.y * k));
        // SDL counts angles clockwise, hence the sign. An upright sprite gives -0, which still
        // equals 0 in the test that picks the plain copy.
        calls.push_back({t.texture, {cx - t.width / 2, cy - t.height / 2, t.width, t.height}, -o.Rotation()});
    }
    // The overlay counts y from the bottom and SDL from the top: 720 - 660 - 60 = 0 for the bar,
    // 720 - 600 - 50 = 70 for the score box.
    const SDL_Rect bar{0, 0, kWidth, 60}, score{1040, 70, 220, 50};
    const SpriteTexture button = w.render->Textures().Get(*w.button, 44, 44);
    for (auto _ : state) {
        // Colour and blend mode stay on the renderer from the end of the last iteration, so both
        // are set again.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 48, 77, 120, 255);
        SDL_RenderClear(r);
        for (const Call& c : calls) {
            if (c.angle == 0) SDL_RenderCopy(r, c.tex, nullptr, &c.dst);
            else SDL_RenderCopyEx(r, c.tex, nullptr, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 26, 26, 51, 204);
        SDL_RenderFillRect(r, &bar);
        SDL_SetRenderDrawColor(r, 255, 255, 255, 153);
        SDL_RenderFillRect(r, &score);
        for (int b = 0; b < 4; ++b) {
            const SDL_Rect d{40 + b * 90, 8, button.width, button.height};
            SDL_RenderCopy(r, button.texture, nullptr, &d);
        }
        SDL_RenderPresent(r);
    }
}

// 0: every sprite upright; 10: every tenth one turned.
BENCHMARK(EngineFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(DirectSdl)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Engine against direct SDL for each argument.
void Summary(const bench::Times& t) {
    for (const char* arg : {"0", "10"}) {
        // The run's name contains the Arg and MinTime given at registration; change either there
        // alone and this lookup returns 0.
        const double e = t.Real(std::string("EngineFrame/") + arg + "/min_time:1.000");
        const double d = t.Real(std::string("DirectSdl/") + arg + "/min_time:1.000");
        // A benchmark left out by a command-line filter has time 0: its line is skipped and
        // nothing is divided by it.
        if (e <= 0 || d <= 0) continue;
        std::printf("rotated every %s: engine %.3f ms/frame, direct SDL %.3f ms/frame, ratio %.2f (goal <= 1.3; "
                    "engine goal <= 4 ms)\n",
                    arg[0] == '0' ? "none" : arg, e, d, e / d);
    }
}

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv, Summary); }
