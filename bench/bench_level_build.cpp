// Building and tearing down the largest level of map 0 (the most bodies), per call:
// BuildLevel on the home scene, then TearDownLevel and the frame that carries out the
// destruction. The baseline is that empty frame alone.
//
//   bench_level_build [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include "game_world/game_world_vorl.h"
#include "game_world/level_lifecycle.h"
#include "game_world/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "screens/new_level_select_parent.h"

namespace {

struct Home {
    sf::Engine engine;
    GameWorldVorl* world;
    int largest = 0;
    Home() {
        sf::Log::SetEcho(false);
        engine.LoadSceneNow("HomeScene");
        world = GameWorldVorl::Instance();
        sf::Object* defs = NewLevelSelectParent::Instance->Levels[0]->Child(1);
        size_t most = 0;
        for (size_t i = 0; i < defs->ChildCount(); ++i) {
            size_t n = 0;
            auto* m = defs->Child(i)->GetComponent<LevelManager>();
            for (auto& s : m->EnemyPrefab) n += s->ChildCount();
            n += m->PigPrefab.size() + m->BirdsPrefab.size();
            if (n > most) most = n, largest = static_cast<int>(i);
        }
    }
    void TearDown() {
        TearDownLevel();
        engine.Frame(1.0 / 60);
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    Home home;
    for (auto _ : state) home.engine.Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

void BM_BuildAndTearDownLargestLevel(benchmark::State& state) {
    Home home;
    for (auto _ : state) {
        BuildLevel(0, home.largest);
        home.TearDown();
    }
    state.counters["bodies"] = static_cast<double>(home.world->BlocksAtStart());
}
BENCHMARK(BM_BuildAndTearDownLargestLevel);

}  // namespace

BENCHMARK_MAIN();
