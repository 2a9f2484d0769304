// Once a scene has run for a while, a physics step (contacts beginning and ending,
// triggers staying, hooks delivered), ray casts (from inside a collider too, as debris
// asks where it lands), the scene node's world questions and moves,
// collider bounds and switching pooled objects on and off take nothing from the heap.
// Counted with a replaced global operator new.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "support/allocation_count.h"

using namespace sf;
using support::AllocationsIn;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Takes every hook the bridge delivers, without keeping anything.
class Tally : public Component {
    SF_COMPONENT(Tally, Component)
public:
    int hooks = 0;
    void OnContact(const Contact&) override { ++hooks; }
    void OnContactEnd(const Contact&) override { ++hooks; }
    void OnOverlapBegin(const Overlap&) override { ++hooks; }
    void OnOverlapStay(const Overlap&) override { ++hooks; }
    void OnOverlapEnd(const Overlap&) override { ++hooks; }
};
SF_DEFINE_COMPONENT(Tally) {}

TEST(SteadyStateAllocations, TheCounterSeesAnAllocation) {
    static std::vector<int> kept;
    kept.clear();
    kept.shrink_to_fit();
    EXPECT_EQ(AllocationsIn([] { kept.push_back(1); }), 1);
}

TEST(SteadyStateAllocations, NoneInStepsRayCastsNodeMovesBoundsOrPooledSwitching) {
    Engine engine;
    Scene& s = engine.ActiveScene();
    s.BeginBuild();
    Object& ground = s.CreateObject("Ground");
    ground.SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider2D>().size = {40, 1};
    ground.AddComponent<Tally>();
    // Under a turned, scaled holder, like pieces under their level's parent.
    Object& holder = s.CreateObject("Holder");
    holder.SetLocalRotation(5);
    holder.SetLocalScale({1.5f, 1.5f, 1});
    // Bouncing balls begin and end contacts with the ground all the time.
    PhysicsMaterial bouncy{"bouncy", 0.2f, 1.0f};
    std::vector<Object*> balls;
    for (int i = 0; i < 6; ++i) {
        Object& b = s.CreateObject("Ball", &holder);
        b.SetPosition({-10.0f + 4.0f * static_cast<float>(i), 2.0f + static_cast<float>(i), 0});
        b.AddComponent<Rigidbody2D>().canSleep = false;
        auto& c = b.AddComponent<CircleCollider2D>();
        c.radius = 0.4f;
        c.sharedMaterial = &bouncy;
        b.AddComponent<Tally>();
        balls.push_back(&b);
    }
    // A trigger the first ball keeps passing through, and a resting box inside another.
    Object& zone = s.CreateObject("Zone");
    zone.SetPosition({-10, 1, 0});
    auto& zc = zone.AddComponent<BoxCollider2D>();
    zc.size = {3, 4};
    zc.isTrigger = true;
    zone.AddComponent<Tally>();
    Object& boxZone = s.CreateObject("BoxZone");
    boxZone.SetPosition({12, 1, 0});
    auto& bz = boxZone.AddComponent<BoxCollider2D>();
    bz.size = {3, 3};
    bz.isTrigger = true;
    Object& box = s.CreateObject("Box");
    box.SetPosition({12, 0.5f, 0});
    box.AddComponent<Rigidbody2D>();
    box.AddComponent<PolygonCollider2D>().points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.8f}, {-0.5f, 0.5f}};
    box.AddComponent<Tally>();
    // A pooled piece: a plain object with a child, switched on and off.
    Object& pooled = s.CreateObject("Pooled", &holder);
    s.CreateObject("Spark", &pooled).AddComponent<Tally>();
    s.EndBuild(nullptr);
    engine.Frame(0);

    PhysicsWorld& physics = engine.Physics();
    float sink = 0;
    int rayHits = 0;
    auto frame = [&](int i) {
        physics.Step(kDt);
        for (Vec2 from : {box.Position().xy(), Vec2{0, 5}})
            if (auto hit = physics.Raycast(from, {0, -1}, 20)) {
                ++rayHits;
                sink += hit->distance + hit->object->Position().y;
            }
        for (Object* b : balls) {
            sink += b->Position().x + b->Rotation() + b->LossyScale().x + b->LocalToWorld().a;
            sink += b->TransformPoint({1, 0, 0}).y + b->InverseTransformPoint({0, 0, 0}).x;
            sink += b->GetComponent<Collider2D>()->WorldBounds().size.x;
        }
        sink += box.GetComponent<Collider2D>()->WorldBounds().size.y;
        holder.SetLocalRotation(5.0f + 0.01f * static_cast<float>(i % 7));
        pooled.Translate({0.01f, 0, 0});
        pooled.SetRotation(static_cast<float>(i));
        pooled.SetActive(i % 2 == 0);
    };
    for (int i = 0; i < 240; ++i) frame(i);  // buffers grow to what the scene needs

    int hooksBefore = 0;
    for (Object* b : balls) hooksBefore += b->GetComponent<Tally>()->hooks;
    hooksBefore += zone.GetComponent<Tally>()->hooks;
    rayHits = 0;
    const long allocations = AllocationsIn([&] {
        for (int i = 240; i < 480; ++i) frame(i);
    });
    int hooksAfter = 0;
    for (Object* b : balls) hooksAfter += b->GetComponent<Tally>()->hooks;
    hooksAfter += zone.GetComponent<Tally>()->hooks;

    EXPECT_EQ(allocations, 0);
    // The counted frames did deliver contacts and overlaps.
    EXPECT_GT(hooksAfter - hooksBefore, 20);
    EXPECT_EQ(rayHits, 2 * 240);
    EXPECT_TRUE(std::isfinite(sink));
}

}  // namespace
