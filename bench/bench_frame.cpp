// One frame of the heaviest level of the game while a bird flies (trail dots, the camera
// gliding, the structure awake), windowless, drawn with the software renderer at
// 1280x720, through the whole application (every module of the game). Split into the
// update (the frame without drawing) and the draw (the picture of that state), each
// against the idle home scene's frame measured in the same run.
//
//   bench_frame [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include "game_world/game_world_vorl.h"
#include "game_world/level_lifecycle.h"
#include "headless_game.h"
#include "level_setup.h"
#include "pieces/bird_vorl.h"
#include "platform/app/app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "screens/new_level_select_parent.h"
#include "ratio_report.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFlightFrames = 40;  // the bird is still in the air after these

struct Game {
    std::unique_ptr<sf::App> app;
    sf::RenderSystem* render = nullptr;
    int map = 0, heaviest = 0;
    size_t bodies = 0;

    Game() {
        sf::Log::SetEcho(false);
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHint("SDL_FRAMEBUFFER_ACCELERATION", "0");
        sf::AppSettings s = bench::HeadlessSettings("slingfall_bench_frame");
        s.width = 1280;
        s.height = 720;
        app = std::make_unique<sf::App>(s);
        if (app->Start() != sf::kExitOk) std::abort();
        for (int i = 0; i < 240 && !NewLevelSelectParent::Instance; ++i) app->Frame(kFrame);
        render = sf::RenderSystem::Current();
        if (!render || !NewLevelSelectParent::Instance) std::abort();
        const bench::LevelRef heaviestLevel = bench::HeaviestLevel();
        map = heaviestLevel.map;
        heaviest = heaviestLevel.level;
        bodies = heaviestLevel.pieces;
    }

    sf::Engine& Engine() { return app->GetEngine(); }

    void TearDown() {
        TearDownLevel();
        app->Frame(kFrame);
    }

    // Builds the heaviest level as the level grid does, lets it settle and launches the
    // first bird; returns with the bird in the air.
    void LaunchInHeaviestLevel() {
        TearDown();
        BuildLevel(map, heaviest);
        for (int i = 0; i < 150; ++i) app->Frame(kFrame);
        BirdVorl* bird = GameWorldVorl::Instance()->GetCurrentBird();
        if (!bird) std::abort();
        bird->SelectBird();
        bird->GetObject().SetPosition(bird->SelectionPoint() + sf::Vec3{-0.8f, -0.8f, 0});
        bird->LaunchBird();
        for (int i = 0; i < 10; ++i) app->Frame(kFrame);
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

// The frame without its draw: input, physics, every component, timers, destruction.
void Update(benchmark::State& state, bool inFlight) {
    Game& g = TheGame();
    if (inFlight) g.LaunchInHeaviestLevel();
    else g.TearDown();
    g.Engine().RemoveSubsystem(g.render);
    for (auto _ : state) g.Engine().Frame(kFrame);
    g.Engine().AddSubsystem(g.render);
    if (inFlight) {
        BirdVorl* bird = GameWorldVorl::Instance()->GetCurrentBird();
        state.counters["still_flying"] = bird && bird->IsFlying() ? 1 : 0;
        state.counters["bodies"] = static_cast<double>(g.bodies);
        state.counters["map"] = g.map;
        state.counters["level"] = g.heaviest;
    }
}

void Draw(benchmark::State& state, bool inFlight) {
    Game& g = TheGame();
    if (inFlight) g.LaunchInHeaviestLevel();
    else g.TearDown();
    for (auto _ : state) g.render->RenderFrame();
}

void BM_UpdateIdleHome(benchmark::State& s) { Update(s, false); }
void BM_UpdateInFlight(benchmark::State& s) { Update(s, true); }
void BM_DrawIdleHome(benchmark::State& s) { Draw(s, false); }
void BM_DrawInFlight(benchmark::State& s) { Draw(s, true); }

// Each repetition launches a new bird and measures the frames of its flight.
BENCHMARK(BM_UpdateIdleHome)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_UpdateInFlight)->Unit(benchmark::kMillisecond)->Iterations(kFlightFrames)->Repetitions(6)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawIdleHome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawInFlight)->Unit(benchmark::kMillisecond);

// The in-flight figures against the idle frame of the same run.
void Summary(const bench::Times& t) {
    const double u = t.Real("BM_UpdateInFlight"), d = t.Real("BM_DrawInFlight");
    const double u0 = t.Real("BM_UpdateIdleHome"), d0 = t.Real("BM_DrawIdleHome");
    if (u > 0 && d > 0 && u0 > 0 && d0 > 0)
        std::printf("frame in flight: update %.3f ms (%.2fx idle), draw %.3f ms (%.2fx idle), total %.3f ms"
                    " = %.0f%% of a 60 Hz frame\n",
                    u, u / u0, d, d / d0, u + d, (u + d) / (1000.0 / 60.0) * 100.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int rc = bench::RunBenchmarks(argc, argv, Summary);
    TheGame().app.reset();
    return rc;
}
