// 300 boxes dropped in loose piles onto a ground and left to settle, stepped through the
// bridge (engine frames with only physics objects in the scene) and, as the baseline,
// the same bodies in a bare b2World. Prints bridge/raw for each run length.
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
#include "ratio_report.h"

namespace {

constexpr int kBoxes = 300;
constexpr int kColumns = 30;
constexpr float kStep = 1.0f / 60.0f;

// Box i of the layout: 30 piles of 10, dropped from small gaps and a little
// staggered, far enough apart that each settles on its own.
b2Vec2 BoxPosition(int i) {
    int col = i % kColumns, row = i / kColumns;
    return {-28.0f + col * 1.93f + 0.05f * (row % 3), 0.5f + row * 1.05f};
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

void BM_Raw(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    int awake = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto raw = std::make_unique<RawWorld>();
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i) raw->world->Step(kStep, 8, 3);
        state.PauseTiming();
        awake = 0;
        for (b2Body* b = raw->world->GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake();
        raw.reset();
        state.ResumeTiming();
    }
    state.counters["awake_at_end"] = awake;
}

void BM_Bridge(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    sf::Log::SetEcho(false);
    int awake = 0;
    for (auto _ : state) {
        state.PauseTiming();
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
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i) engine->Frame(kStep);
        state.PauseTiming();
        awake = 0;
        for (b2Body* b = engine->Physics().World().GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["awake_at_end"] = awake;
}

BENCHMARK(BM_Raw)->Arg(120)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Bridge)->Arg(120)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void Summary(const bench::Times& t) {
    for (const char* steps : {"120", "600"}) {
        const double raw = t.Cpu(std::string("BM_Raw/") + steps + "/min_time:2.000");
        const double bridge = t.Cpu(std::string("BM_Bridge/") + steps + "/min_time:2.000");
        if (raw <= 0 || bridge <= 0) continue;
        std::printf("bridge/raw, %s steps: %.3f (goal <= 1.2)\n", steps, bridge / raw);
    }
}

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv, Summary); }
