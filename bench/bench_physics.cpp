// 300 boxes dropped in loose piles onto a ground and left to settle, stepped through the
// bridge (engine frames with only physics objects in the scene) and, as the baseline,
// the same bodies in a bare b2World, in pairs (bench/paired.h). Prints bridge/raw for
// each run length: the median of the pairs' ratios.
//
//   bench_physics [--benchmark_filter=...]
//
// "settle" (120 steps) is the busy part: falling, piling, contacts beginning;
// "rest" (600 steps) adds the seconds in which the piles fall asleep and sit.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "paired.h"
#include "ratio_report.h"

namespace {

constexpr int kBoxes = 300;
constexpr int kColumns = 30;
constexpr float kStep = 1.0f / 60.0f;

// Box i of the layout: 30 piles of 10, dropped from small gaps and a little
// staggered, far enough apart that each settles on its own.
b2Vec2 BoxPosition(int i) {
    const int col = i % kColumns, row = i / kColumns;
    const float x = static_cast<float>(col), y = static_cast<float>(row), stagger = static_cast<float>(row % 3);
    return {-28.0f + x * 1.93f + 0.05f * stagger, 0.5f + y * 1.05f};
}

struct RawWorld {
    std::unique_ptr<b2World> world;
    RawWorld() : world(std::make_unique<b2World>(b2Vec2{0, -9.81f})) {
        b2BodyDef gd;
        gd.position = {0, -0.5f};
        b2Body* ground = world->CreateBody(&gd);
        b2PolygonShape gs;
        gs.SetAsBox(30, 0.5f);
        b2FixtureDef gf;
        gf.shape = &gs;
        gf.friction = 0.4f;
        ground->CreateFixture(&gf);
        for (int i = 0; i < kBoxes; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position = BoxPosition(i);
            bd.angularDamping = 0.05f;
            b2Body* b = world->CreateBody(&bd);
            b2PolygonShape s;
            s.SetAsBox(0.5f, 0.5f);
            b2FixtureDef f;
            f.shape = &s;
            f.density = 1;
            f.friction = 0.4f;
            b->CreateFixture(&f);
        }
    }
};

// The timed part of each side: `steps` steps of the same 300 boxes, set up and torn
// down outside the timer. Returns thread CPU seconds; `awake` counts the bodies still
// awake at the end (the same on both sides when they simulate alike).
double RunRaw(int steps, int& awake) {
    auto raw = std::make_unique<RawWorld>();
    const bench::CpuTimer timer;
    for (int i = 0; i < steps; ++i) raw->world->Step(kStep, 8, 3);
    const double seconds = timer.Seconds();
    awake = 0;
    for (b2Body* b = raw->world->GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake();
    return seconds;
}

double RunBridge(int steps, int& awake) {
    auto engine = std::make_unique<sf::Engine>();
    sf::Scene& scene = engine->ActiveScene();
    scene.BeginBuild();
    sf::Object& ground = scene.CreateObject("Ground");
    ground.SetPosition({0, -0.5f, 0});
    ground.AddComponent<sf::BoxCollider2D>().size = {60, 1};
    sf::Object& blocks = scene.CreateObject("Blocks");
    for (int i = 0; i < kBoxes; ++i) {
        sf::Object& o = scene.CreateObject("Box", &blocks);
        b2Vec2 p = BoxPosition(i);
        o.SetPosition({p.x, p.y, 0});
        o.AddComponent<sf::Rigidbody2D>();
        o.AddComponent<sf::BoxCollider2D>();
    }
    scene.EndBuild(nullptr);
    engine->Frame(0);  // starts the components; no step is due yet
    const bench::CpuTimer timer;
    for (int i = 0; i < steps; ++i) engine->Frame(kStep);
    const double seconds = timer.Seconds();
    awake = 0;
    for (b2Body* b = engine->Physics().World().GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake();
    return seconds;
}

// One pair per iteration: raw Box2D (the baseline) and the bridge, in turn first.
void BM_BridgeOverRaw(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    sf::Log::SetEcho(false);
    bench::Pairs pairs;
    int awakeRaw = 0, awakeBridge = 0;
    for (auto _ : state) {
        double raw = 0, bridge = 0;
        if (pairs.BaselineFirst()) {
            raw = RunRaw(steps, awakeRaw);
            bridge = RunBridge(steps, awakeBridge);
        } else {
            bridge = RunBridge(steps, awakeBridge);
            raw = RunRaw(steps, awakeRaw);
        }
        pairs.Add(state, raw, bridge);
    }
    pairs.Report(state);
    state.counters["awake_raw"] = awakeRaw;
    state.counters["awake_bridge"] = awakeBridge;
}

// Pairs of a 120-step run take about 80 ms, of a 600-step one about 250 ms.
constexpr int kPairs120 = 40, kPairs600 = 16;
BENCHMARK(BM_BridgeOverRaw)->Arg(120)->Iterations(kPairs120)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeOverRaw)->Arg(600)->Iterations(kPairs600)->UseManualTime()->Unit(benchmark::kMillisecond);

void Summary(const bench::Times& t) {
    for (const auto& [steps, pairs] : {std::pair{120, kPairs120}, std::pair{600, kPairs600}}) {
        const std::string name =
            "BM_BridgeOverRaw/" + std::to_string(steps) + "/iterations:" + std::to_string(pairs) + "/manual_time";
        const double ratio = t.Counter(name, "ratio");
        if (ratio <= 0) continue;
        std::printf("bridge/raw, %d steps: %.3f, median of %d pairs (raw %.2f ms, bridge %.2f ms; goal <= 1.1)\n",
                    steps, ratio, pairs, t.Counter(name, "base_ms"), t.Counter(name, "measured_ms"));
    }
}

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv, Summary); }
