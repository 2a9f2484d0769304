// The heaviest level collapsing: the level is built as the level grid builds it, left
// to come to rest, then a heavy ball is fired into the foot of its structure, and
// 150 frames (2.5 s) of the collapse are timed through the game (every component,
// contacts delivered, damage, breaking; no drawing). The baseline is the same bodies
// (copied from the game's b2World at the moment of that shot: shapes, materials,
// masses, velocities, sleep states) stepped as often in a bare b2World; the two run
// in pairs (bench/paired.h).
//
//   bench_level_physics [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "level_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/services/store.h"
#include "paired.h"
#include "ratio_report.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCollapseFrames = 150;

// A b2Body as data, to be made again in another world.
struct BodyCopy {
    struct Fixture {
        b2FixtureDef def;
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        b2Shape::Type type = b2Shape::e_circle;
    };
    b2BodyDef def;
    b2MassData mass{};
    std::vector<Fixture> fixtures;
};

struct WorldCopy {
    b2Vec2 gravity{0, 0};
    bool allowSleeping = true, warmStarting = true, continuous = true, subStepping = false;
    int velocityIterations = 8, positionIterations = 3;
    std::vector<BodyCopy> bodies;
};

WorldCopy Copy(sf::PhysicsWorld& physics) {
    b2World& w = physics.World();
    WorldCopy c;
    c.gravity = w.GetGravity();
    c.allowSleeping = w.GetAllowSleeping();
    c.warmStarting = w.GetWarmStarting();
    c.continuous = w.GetContinuousPhysics();
    c.subStepping = w.GetSubStepping();
    c.velocityIterations = physics.velocityIterations;
    c.positionIterations = physics.positionIterations;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        BodyCopy bc;
        bc.def.type = b->GetType();
        bc.def.position = b->GetPosition();
        bc.def.angle = b->GetAngle();
        bc.def.linearVelocity = b->GetLinearVelocity();
        bc.def.angularVelocity = b->GetAngularVelocity();
        bc.def.linearDamping = b->GetLinearDamping();
        bc.def.angularDamping = b->GetAngularDamping();
        bc.def.allowSleep = b->IsSleepingAllowed();
        bc.def.awake = b->IsAwake();
        bc.def.fixedRotation = b->IsFixedRotation();
        bc.def.bullet = b->IsBullet();
        bc.def.enabled = b->IsEnabled();
        bc.def.gravityScale = b->GetGravityScale();
        b->GetMassData(&bc.mass);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            BodyCopy::Fixture fc;
            fc.type = f->GetType();
            switch (fc.type) {
            case b2Shape::e_circle: fc.circle = *static_cast<b2CircleShape*>(f->GetShape()); break;
            case b2Shape::e_polygon: fc.polygon = *static_cast<b2PolygonShape*>(f->GetShape()); break;
            case b2Shape::e_edge: fc.edge = *static_cast<b2EdgeShape*>(f->GetShape()); break;
            default: std::fprintf(stderr, "bench_level_physics: a chain shape cannot be copied\n"); std::abort();
            }
            fc.def.friction = f->GetFriction();
            fc.def.restitution = f->GetRestitution();
            fc.def.restitutionThreshold = f->GetRestitutionThreshold();
            fc.def.density = f->GetDensity();
            fc.def.isSensor = f->IsSensor();
            fc.def.filter = f->GetFilterData();
            bc.fixtures.push_back(fc);
        }
        c.bodies.push_back(std::move(bc));
    }
    // GetBodyList runs newest first; make them in the game's order.
    std::reverse(c.bodies.begin(), c.bodies.end());
    return c;
}

std::unique_ptr<b2World> Make(WorldCopy& c) {
    auto w = std::make_unique<b2World>(c.gravity);
    w->SetAllowSleeping(c.allowSleeping);
    w->SetWarmStarting(c.warmStarting);
    w->SetContinuousPhysics(c.continuous);
    w->SetSubStepping(c.subStepping);
    for (BodyCopy& bc : c.bodies) {
        b2Body* b = w->CreateBody(&bc.def);
        for (BodyCopy::Fixture& fc : bc.fixtures) {
            fc.def.shape = fc.type == b2Shape::e_circle    ? static_cast<b2Shape*>(&fc.circle)
                           : fc.type == b2Shape::e_polygon ? static_cast<b2Shape*>(&fc.polygon)
                                                           : static_cast<b2Shape*>(&fc.edge);
            b->CreateFixture(&fc.def);
        }
        if (bc.def.type == b2_dynamicBody) b->SetMassData(&bc.mass);
        b->SetAwake(bc.def.awake);
    }
    return w;
}

struct Game {
    // The game asks its progress (hints seen, the level's best) as it plays; in memory here.
    sf::ProgressStore store;
    std::unique_ptr<sf::Engine> engine;
    bench::LevelRef level;

    Game() {
        sf::Log::SetEcho(false);
        sf::ProgressStore::SetCurrent(&store);
        engine = std::make_unique<sf::Engine>();
        engine->LoadSceneNow("HomeScene");
        for (int i = 0; i < 3; ++i) engine->Frame(kFrame);
        level = bench::HeaviestLevel();
    }

    // Builds the level afresh, lets it come to rest and fires the ball.
    void Prepare() {
        TearDownLevel();
        engine->Frame(kFrame);
        BuildLevel(level.map, level.level);
        if (!bench::Settle([this] { engine->Frame(kFrame); }, 60 * 20)) {
            std::fprintf(stderr, "bench_level_physics: level %d-%d never came to rest\n", level.map, level.level);
            std::abort();
        }
        // The structure's extent, from its blocks' bodies.
        float minX = 1e9f, minY = 1e9f, maxY = -1e9f;
        for (auto* rb : sf::Find("Blocks")->GetComponentsInChildren<sf::Rigidbody2D>()) {
            const sf::Vec2 p = rb->Position();
            minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        sf::Object& ball = sf::CreateObject("WreckingBall", sf::Find("Blocks"));
        ball.SetPosition({minX - 1.5f, minY + 0.25f * (maxY - minY) + 0.4f, 0});
        auto& rb = ball.AddComponent<sf::Rigidbody2D>();
        rb.mass = 12;
        rb.bullet = true;
        ball.AddComponent<sf::CircleCollider2D>().radius = 0.6f;
        rb.SetVelocity({24, 2});
    }
};

// The collapse through the game: thread CPU seconds; `steps` the physics steps it ran.
double RunGame(Game& g, uint64_t& steps) {
    const uint64_t steps0 = g.engine->Physics().StepCount();
    const bench::CpuTimer timer;
    for (int i = 0; i < kCollapseFrames; ++i) g.engine->Frame(kFrame);
    const double seconds = timer.Seconds();
    steps = g.engine->Physics().StepCount() - steps0;
    return seconds;
}

// The same bodies as they were at the shot, stepped `steps` times in a bare world.
double RunRaw(WorldCopy& atShot, uint64_t steps) {
    std::unique_ptr<b2World> w = Make(atShot);
    const bench::CpuTimer timer;
    for (uint64_t i = 0; i < steps; ++i)
        w->Step(static_cast<float>(kFrame), atShot.velocityIterations, atShot.positionIterations);
    return timer.Seconds();
}

// One pair per iteration, on a level built, settled and shot afresh: the game's
// collapse and raw Box2D from a copy of the game's bodies at that shot, in turn first.
void BM_GameOverRaw(benchmark::State& state) {
    static Game g;
    bench::Pairs pairs;
    size_t bodies = 0;
    int bodiesAtEnd = 0;
    for (auto _ : state) {
        g.Prepare();
        WorldCopy atShot = Copy(g.engine->Physics());
        bodies = atShot.bodies.size();
        uint64_t steps = kCollapseFrames;  // one step a frame at the default fixed step
        double game = 0, raw = 0;
        if (pairs.BaselineFirst()) {
            raw = RunRaw(atShot, steps);
            uint64_t ran = 0;
            game = RunGame(g, ran);
            if (ran != steps) {
                state.SkipWithError("the game ran another number of physics steps than the baseline");
                break;
            }
        } else {
            game = RunGame(g, steps);
            raw = RunRaw(atShot, steps);
        }
        bodiesAtEnd = g.engine->Physics().BodyCount();
        pairs.Add(state, raw, game);
    }
    pairs.Report(state);
    // The game's frame update (no drawing) while the structure collapses.
    state.counters["frame_ms"] = pairs.MeasuredMedian() * 1e3 / kCollapseFrames;
    state.counters["bodies"] = static_cast<double>(bodies);
    state.counters["bodies_at_end"] = bodiesAtEnd;
    state.counters["map"] = g.level.map;
    state.counters["level"] = g.level.level;
    state.counters["components"] = static_cast<double>(g.engine->ComponentCount());
}

// A pair takes about 50 ms of timed work and a level build and settle beside it.
constexpr int kPairs = 30;
BENCHMARK(BM_GameOverRaw)->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);

void Summary(const bench::Times& t) {
    const std::string name = "BM_GameOverRaw/iterations:" + std::to_string(kPairs) + "/manual_time";
    const double ratio = t.Counter(name, "ratio");
    if (ratio <= 0) return;
    std::printf("collapse of the heaviest level (%d-%d, %.0f bodies), %d frames: game %.3f ms, raw Box2D %.3f ms, "
                "game/raw %.3f, median of %d pairs (goal <= 1.2); the game's frame update %.3f ms (goal <= 0.5)\n",
                static_cast<int>(t.Counter(name, "map")), static_cast<int>(t.Counter(name, "level")),
                t.Counter(name, "bodies"), kCollapseFrames, t.Counter(name, "measured_ms"), t.Counter(name, "base_ms"),
                ratio, kPairs, t.Counter(name, "frame_ms"));
}

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv, Summary); }
