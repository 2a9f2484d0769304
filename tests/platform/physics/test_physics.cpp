// The Box2D bridge: bodies and fixtures from components, the step with its teleports
// and write-backs, contact and trigger delivery, rest, queries and bad numbers.
#include <gtest/gtest.h>
#include <box2d/box2d.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/data/fields.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "support/live_engine.h"

using namespace sf;

namespace {

// One frame of this length runs one physics step, so the tests turn frames into seconds with it:
// 30 frames are half a second, and 60 frames give a sleeping overlap 60 stays.
constexpr double kDt = 1.0 / 60.0;
constexpr float kG = 9.81f;

// Everything the physics hooks hand to a component, with the world's state at that moment.
struct Seen {
    // One of the five labels the overrides below pass to Note: contact, contactEnd, begin, stay,
    // end. Count, Steps and First compare it as text, so a misspelt label in a test does not fail
    // to compile but simply matches nothing.
    std::string hook;
    // Copied as text when the hook runs, because several tests destroy the other object and read
    // the log afterwards. The name is empty when the handle no longer leads to an object.
    std::string other, otherTag;
    Vec2 relative, normal;
    uint64_t step = 0;
    bool worldLocked = false;
    bool objectAtBody = true;  // the write-back happened before the hook
    Vec2 velocityAsStepBegan;  // our body's, when the step that led here started
};

// Put on both sides of a pair, this keeps every delivery in the order it arrived. The tests read
// order and step numbers from it as well as counts, so nothing is merged or dropped here.
class ContactLog : public Component {
    SF_COMPONENT(ContactLog, Component)
public:
    std::vector<Seen> seen;
    // Gains one entry per step while the object has a Rigidbody2D. An object with only a collider
    // leaves it empty, and its records then carry a zero starting velocity.
    std::vector<Vec2> velocityBeforeStep;  // our body's velocity as each step starts

    int Count(const std::string& hook) const {
        int n = 0;
        for (auto& s : seen) n += s.hook == hook;
        return n;
    }
    // Step numbers come out in delivery order, with one entry per delivery. Two deliveries in the
    // same step therefore show up as a repeated number, which the trigger test would notice.
    std::vector<uint64_t> Steps(const std::string& hook) const {
        std::vector<uint64_t> out;
        for (auto& s : seen)
            if (s.hook == hook) out.push_back(s.step);
        return out;
    }
    // The pointer leads into the vector and goes stale when another hook appends to it, so take it
    // after the last frame has run. It is null when that hook never came, and callers check the
    // count first or wait for it.
    const Seen* First(const std::string& hook) const {
        for (auto& s : seen)
            if (s.hook == hook) return &s;
        return nullptr;
    }

    // Runs before the step changes velocities, so the last entry is the speed the body had before
    // gravity and the solver touched it. DropTest measures the reported approach speed against
    // that entry.
    void OnPhysicsStep() override {
        if (auto* rb = GetComponent<Rigidbody2D>()) velocityBeforeStep.push_back(rb->Velocity());
    }
    void OnContact(const Contact& c) override { Note("contact", c.other, c.otherTag, c.relativeVelocity, c.normal); }
    void OnContactEnd(const Contact& c) override { Note("contactEnd", c.other, c.otherTag, c.relativeVelocity, c.normal); }
    // Overlaps carry no velocity or normal, so zero vectors fill those places in the record.
    void OnOverlapBegin(const Overlap& o) override { Note("begin", o.other, o.otherTag, {}, {}); }
    void OnOverlapStay(const Overlap& o) override { Note("stay", o.other, o.otherTag, {}, {}); }
    void OnOverlapEnd(const Overlap& o) override { Note("end", o.other, o.otherTag, {}, {}); }

private:
    // Takes the snapshot while the hook is still running, since the lock state, step count and
    // object position could all differ by the time the test looks. The overrides above all go
    // through here.
    void Note(const char* hook, const Handle<Object>& other, const std::string& tag, Vec2 rel, Vec2 normal) {
        PhysicsWorld& w = Engine::Current().Physics();
        // The values are matched to the fields of Seen by position, so a field added or moved
        // there has to be added or moved here too. objectAtBody starts out true and the starting
        // velocity zero.
        Seen s{hook, other ? other->Name() : "", tag, rel, normal, w.StepCount(), w.World().IsLocked(), true, {}};
        // Only a side with a live body is compared. For a bare collider such as the ground the
        // flag stays true and proves nothing, so DropTest checks it on the box alone.
        if (auto* rb = GetComponent<Rigidbody2D>(); rb && rb->Body())
            s.objectAtBody = Vec2::Distance(GetObject().Position().xy(), rb->Position()) < 1e-5f;
        if (!velocityBeforeStep.empty()) s.velocityAsStepBegan = velocityBeforeStep.back();
        seen.push_back(s);
    }
};
SF_DEFINE_COMPONENT(ContactLog) {}

// Runs a test-chosen action from OnContact, once.
class OnFirstContact : public Component {
    SF_COMPONENT(OnFirstContact, Component)
public:
    std::function<void(OnFirstContact&, const Contact&)> action;
    bool done = false;
    void OnContact(const Contact& c) override {
        if (done || !action) return;
        // Set before the action runs, because the action may destroy or deactivate this very
        // object. It also keeps a second contact from running the action again, and HookChangeTest
        // polls it to learn that the action has started.
        done = true;
        action(*this, c);
    }
};
SF_DEFINE_COMPONENT(OnFirstContact) {}

// Supplies the scene building and lookup helpers for the tests below. The members are public
// because the lambdas in the parameter tables stand outside the class and still call Make,
// DynamicBox, S, W, Log and Rb.
class PhysicsTest : public ::testing::Test, public support::LiveEngine {
public:

    Scene& S() { return engine.ActiveScene(); }
    PhysicsWorld& W() { return engine.Physics(); }

    // Creates an object, lets `setup` add and configure components, then wakes it,
    // as a template copy would.
    Object& Make(const std::string& name, Vec2 pos, const std::function<void(Object&)>& setup, Object* parent = nullptr) {
        // The build bracket keeps the object from waking until setup has filled in its fields, so
        // bodies and fixtures are made from final values. After EndBuild the body exists at once,
        // and tests use Rb(...).Body() without running a frame first.
        S().BeginBuild();
        Object& o = S().CreateObject(name, parent);
        // A world position even when a parent is given: a child made at {4, 4} under a parent
        // scaled by 2 has its collider centred on {4, 4}, not {8, 8}.
        o.SetPosition({pos.x, pos.y, 0});
        setup(o);
        S().EndBuild(&o);
        return o;
    }
    // With the default size the half height is 0.5, so a box lying flat on Ground() has its centre
    // at y = 0.5. Many of the expected positions below rest on that figure.
    Object& DynamicBox(const std::string& name, Vec2 pos, Vec2 size = {1, 1}, Object* parent = nullptr) {
        return Make(name, pos, [&](Object& o) {
            o.AddComponent<Rigidbody2D>();
            o.AddComponent<BoxCollider2D>().size = size;
            o.AddComponent<ContactLog>();
        }, parent);
    }
    // A collider without a body: it gets a static body of its own.
    Object& StaticBox(const std::string& name, Vec2 pos, Vec2 size) {
        return Make(name, pos, [&](Object& o) {
            o.AddComponent<BoxCollider2D>().size = size;
            o.AddComponent<ContactLog>();
        });
    }
    // Top surface at y = 0.
    Object& Ground() { return StaticBox("Ground", {0, -0.5f}, {60, 1}); }

    // Runs the frame first and tests afterwards, so the result is the number of frames run, from 1
    // up to limit, even if the condition already held on entry. Running out gives -1, which is why
    // callers assert a result above 0.
    template <class Pred>
    int FramesUntil(Pred done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            engine.Frame(kDt);
            if (done()) return i;
        }
        return -1;
    }
    // Both helpers dereference without a check, so the object must still exist and still have the
    // component. After remove_own_body, for instance, the table calls GetComponent directly
    // because Rb would follow a null pointer.
    static ContactLog& Log(Object& o) { return *o.GetComponent<ContactLog>(); }
    static Rigidbody2D& Rb(Object& o) { return *o.GetComponent<Rigidbody2D>(); }
};

// ---- contacts ----

struct DropCase {
    const char* name;
    float height;        // from the box's bottom to the ground's top
    bool concaveGround;  // the ground is a polygon cut into several fixtures
};

class DropTest : public PhysicsTest, public ::testing::WithParamInterface<DropCase> {};

// Drops a box, lets it settle, then compares the two logs of the one landing. The concave case
// repeats the two metre drop on a floor of several fixtures, where one pair of colliders must
// still be reported once.
TEST_P(DropTest, BothSidesGetTheImpactSpeedAfterTheStep) {
    const DropCase& tc = GetParam();
    Object* ground;
    if (tc.concaveGround) {
        // A floor with a shallow dip under the box: cut into pieces that meet there,
        // so the box lands on two fixtures of one collider.
        ground = &Make("Ground", {0, 0}, [](Object& o) {
            // The vertex at {0, -0.01} lies just below the line between its neighbours, which
            // makes the outline concave. One convex Box2D polygon cannot hold it, so the collider
            // has to split it.
            o.AddComponent<PolygonCollider2D>().points = {{-10, -3}, {10, -3}, {10, 0}, {0, -0.01f}, {-10, 0}};
            o.AddComponent<ContactLog>();
        });
        ASSERT_GT(ground->GetComponent<Collider2D>()->Fixtures().size(), 1u);
    } else {
        ground = &Ground();
    }
    ground->SetTag("Floor");
    // The centre is half a box above the wanted gap: a height of 2 puts it at y = 2.5. At x = 0.2
    // the box spans -0.3 to 0.7 and so lies across the dip at x = 0.
    Object& box = DynamicBox("Box", {0.2f, tc.height + 0.5f});
    box.SetTag("Crate");

    // 300 frames are 5 s, well beyond the longest fall: 5 m takes sqrt(2 * 5 / 9.81), about 1.01 s
    // or 61 frames.
    int frames = FramesUntil([&] { return Log(box).Count("contact") > 0; }, 300);
    ASSERT_GT(frames, 0) << "no contact";
    Frames(30);  // resting on the ground starts nothing new
    if (tc.concaveGround) {
        int touching = 0;
        // Box2D's contact list also holds pairs whose bounding boxes merely overlap, so only those
        // that are really touching are counted.
        for (b2ContactEdge* ce = Rb(box).Body()->GetContactList(); ce; ce = ce->next) touching += ce->contact->IsTouching();
        ASSERT_GE(touching, 2) << "the case needs two Box2D contacts in one pair";
    }

    ContactLog& boxLog = Log(box);
    ContactLog& groundLog = Log(*ground);
    ASSERT_EQ(boxLog.Count("contact"), 1);
    ASSERT_EQ(groundLog.Count("contact"), 1);
    const Seen& b = *boxLog.First("contact");
    const Seen& g = *groundLog.First("contact");

    // After the step, never inside it, with the objects already written back.
    EXPECT_FALSE(b.worldLocked);
    EXPECT_FALSE(g.worldLocked);
    EXPECT_TRUE(b.objectAtBody);
    EXPECT_EQ(b.step, g.step);

    EXPECT_EQ(b.other, "Ground");
    EXPECT_EQ(b.otherTag, "Floor");
    EXPECT_EQ(g.other, "Box");
    EXPECT_EQ(g.otherTag, "Crate");

    // Other minus ours: the still ground moves up relative to the falling box.
    EXPECT_NEAR(b.relative.x, 0, 1e-4);
    EXPECT_GT(b.relative.y, 0);
    EXPECT_FLOAT_EQ(g.relative.x, -b.relative.x);
    EXPECT_FLOAT_EQ(g.relative.y, -b.relative.y);
    EXPECT_NEAR(b.normal.y, -1, 1e-4);  // from us towards the other
    EXPECT_NEAR(g.normal.y, 1, 1e-4);

    // The approach speed, not what the solver leaves: at least the box's speed as the
    // contact's step began, at most one step's gravity more (when continuous
    // collision finds the contact after the step's velocity update).
    float before = -b.velocityAsStepBegan.y;
    // Falling is negative y, hence the flipped sign in the line above. A zero here would mean the
    // log never saw a step begin, and the bounds that follow would then say little.
    ASSERT_GT(before, 0);
    float speed = b.relative.y;
    EXPECT_GE(speed, before - 1e-4f);
    EXPECT_LE(speed, before + kG * float(kDt) + 1e-4f);

    // Against free fall: the integrator gains g*dt per step and the contact is seen at
    // the start of the step that reaches the ground, up to one step early through
    // Box2D's contact skin (0.02 m) and the step's travel; so one step's worth of speed
    // either way covers it.
    float ideal = std::sqrt(2 * kG * tc.height);
    // For the two metre drop the ideal is sqrt(2 * 9.81 * 2), about 6.26 m/s, and the tolerance is
    // 9.81 / 60 + 0.05, about 0.21 m/s.
    EXPECT_NEAR(speed, ideal, kG * float(kDt) + 0.05f) << "ideal " << ideal;
}

INSTANTIATE_TEST_SUITE_P(Heights, DropTest,
                         ::testing::Values(DropCase{"half_metre", 0.5f, false}, DropCase{"two_metres", 2, false},
                                           DropCase{"five_metres", 5, false}, DropCase{"onto_pieces", 2, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The relative velocity belongs to the side that reads it. A moves at 3 and B at -1, so A sees -1
// - 3 = -4 while B sees 3 - (-1) = 4.
TEST_F(PhysicsTest, HeadOnBodiesEachSeeOtherMinusOurs) {
    Object& a = DynamicBox("A", {-2, 5});
    Object& b = DynamicBox("B", {2, 5});
    // Without gravity the two stay level and the relative velocity has no vertical part. The faces
    // start 3 m apart and close at 4 m/s, so they meet after about 45 frames.
    for (Object* o : {&a, &b}) Rb(*o).SetGravityScale(0);
    Rb(a).SetVelocity({3, 0});
    Rb(b).SetVelocity({-1, 0});
    ASSERT_GT(FramesUntil([&] { return Log(a).Count("contact") > 0; }, 120), 0);

    const Seen& sa = *Log(a).First("contact");
    const Seen& sb = *Log(b).First("contact");
    EXPECT_NEAR(sa.relative.x, -4, 1e-3);
    EXPECT_NEAR(sa.relative.y, 0, 1e-3);
    EXPECT_NEAR(sb.relative.x, 4, 1e-3);
    EXPECT_NEAR(sa.normal.x, 1, 1e-4);
    EXPECT_NEAR(sb.normal.x, -1, 1e-4);
}

// ---- triggers ----

struct TriggerCase {
    const char* name;
    bool concave;       // a trigger cut into several fixtures still makes one pair
    int stepsPerFrame;  // several steps in one frame each deliver their own stay
};

class TriggerTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

// Sends a ball straight through a trigger and checks the whole life of the overlap on both sides,
// using step numbers. Frame numbers would not do, as one case packs three steps into a frame.
TEST_P(TriggerTest, BeginOnceStayEveryStepEndOnce) {
    const TriggerCase& tc = GetParam();
    Object& area = Make("Area", {0, 0}, [&](Object& o) {
        if (tc.concave) {
            // An "L" lying down: the ball runs along its foot, across several pieces.
            o.AddComponent<PolygonCollider2D>().points = {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-0.5f, 0.5f}, {-0.5f, 2}, {-1, 2}};
        } else {
            o.AddComponent<BoxCollider2D>().size = {2, 1};
        }
        // Set through the base class so that one line serves both shapes, and still inside setup,
        // so the fixtures are sensors from the start.
        o.GetComponent<Collider2D>()->isTrigger = true;
        o.AddComponent<ContactLog>();
    });
    area.SetTag("Slingshot");
    if (tc.concave) {
        ASSERT_GT(area.GetComponent<Collider2D>()->Fixtures().size(), 1u);
    }
    Object& ball = Make("Ball", {-3, 0}, [](Object& o) {
        auto& rb = o.AddComponent<Rigidbody2D>();
        rb.gravityScale = 0;
        o.AddComponent<CircleCollider2D>().radius = 0.25f;
        o.AddComponent<ContactLog>();
    });
    Rb(ball).SetVelocity({3, 0});

    // Each case simulates the same 2.5 s, either as 150 frames of one step or as 50 frames of
    // three. At 3 m/s the ball goes from x = -3 to about 4.5, well past the area's edge at x = 1.
    Frames(150 / tc.stepsPerFrame, kDt * tc.stepsPerFrame);
    ASSERT_GT(ball.Position().x, 2.0f) << "the ball must have left the area";

    for (Object* side : {&area, &ball}) {
        SCOPED_TRACE(side->Name());
        ContactLog& log = Log(*side);
        ASSERT_EQ(log.Count("begin"), 1);
        ASSERT_EQ(log.Count("end"), 1);
        EXPECT_EQ(log.Count("contact"), 0);
        uint64_t begin = log.Steps("begin")[0], end = log.Steps("end")[0];
        std::vector<uint64_t> stays = log.Steps("stay");
        // Exactly one stay in every step from the beginning one to the one before the end.
        ASSERT_EQ(stays.size(), end - begin);
        // The first stay shares its step with the begin, and the step that delivers the end has no
        // stay. A pair that begins in step 10 and ends in step 12 has stays in steps 10 and 11.
        for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i], begin + i);
        EXPECT_FALSE(log.First("stay")->worldLocked);
    }
    EXPECT_EQ(Log(area).First("begin")->other, "Ball");
    EXPECT_EQ(Log(ball).First("stay")->otherTag, "Slingshot");
    // Ball of 0.5 through 2 m at 3 m/s: about 2.5 / 3 s of overlap.
    EXPECT_NEAR(double(Log(ball).Count("stay")), 2.5 / 3 * 60, 3);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerTest,
                         ::testing::Values(TriggerCase{"box", false, 1}, TriggerCase{"pieces", true, 1},
                                           TriggerCase{"box_three_steps_a_frame", false, 3}),
                         [](const auto& param) { return std::string(param.param.name); });

struct EndCase {
    const char* name;
    std::function<void(Object& area, Object& ball)> act;
    // Kept apart from the area's side, which must hear exactly one end in every case. The ball
    // hears it only if its ContactLog is still active once the action is over.
    bool ballHearsEnd;  // a side that is inactive or gone is not told
};

class OverlapEndTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

// Nothing moves here: the overlap ends because one side is disabled, deactivated, destroyed or
// stripped of a component. No later step may report the pair as still staying.
TEST_P(OverlapEndTest, PairEndsOnceWhenASideGoes) {
    Object& area = Make("Area", {0, 0}, [](Object& o) {
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = {3, 3};
        box.isTrigger = true;
        o.AddComponent<ContactLog>();
    });
    Object& ball = Make("Ball", {0, 0}, [](Object& o) {
        o.AddComponent<Rigidbody2D>().gravityScale = 0;
        o.AddComponent<CircleCollider2D>();
        o.AddComponent<ContactLog>();
    });
    Frames(60);  // long enough for the ball to fall asleep: a sleeping pair still stays
    ASSERT_FALSE(Rb(ball).IsAwake());
    ASSERT_EQ(Log(area).Count("begin"), 1);
    // One stay for each of the 60 frames, including the first, where the begin is delivered too,
    // and including those after the ball fell asleep.
    ASSERT_EQ(Log(area).Count("stay"), 60);

    // Taken before the action, because in the destroying case the ball reference dangles
    // afterwards. The handle turns empty instead, and the check below relies on that.
    Handle<Object> ballH(ball);
    GetParam().act(area, ball);
    Frames(3);
    int staysAfterEnd = 0;
    bool ended = false;
    // Walks the log in arrival order, since counts alone could not tell a stay that came before
    // the end from one that came after it.
    for (auto& s : Log(area).seen) {
        if (s.hook == "end") ended = true;
        else if (ended && s.hook == "stay") ++staysAfterEnd;
    }
    EXPECT_EQ(Log(area).Count("end"), 1);
    EXPECT_EQ(staysAfterEnd, 0);
    // The pair had 60 stays before the action, so this leaves room for at most one more before the
    // end arrives.
    EXPECT_LE(Log(area).Count("stay"), 61);
    if (ballH) {
        EXPECT_EQ(Log(ball).Count("end"), GetParam().ballHearsEnd ? 1 : 0);
    } else {
        // The ball's log has gone with the ball, so nothing can be read from it. This only
        // confirms that the table does not expect a destroyed ball to have heard something.
        EXPECT_FALSE(GetParam().ballHearsEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OverlapEndTest,
    ::testing::Values(
        EndCase{"area_collider_disabled", [](Object& a, Object&) { a.GetComponent<Collider2D>()->SetEnabled(false); }, true},
        EndCase{"ball_deactivated", [](Object&, Object& b) { b.SetActive(false); }, false},
        EndCase{"ball_destroyed", [](Object&, Object& b) { Destroy(&b); }, false},
        // the object stays active, so its other components hear it
        EndCase{"ball_collider_removed", [](Object&, Object& b) { Destroy(b.GetComponent<Collider2D>()); }, true},
        EndCase{"ball_body_removed",
                // its collider stays, on a static body of its own, still overlapping a
                // trigger that nothing dynamic touches any more
                [](Object&, Object& b) { Destroy(b.GetComponent<Rigidbody2D>()); }, true}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- changing the world from a hook ----

struct HookCase {
    const char* name;
    // Runs in the middle of a delivery, from the box's first contact hook, with other components
    // and the other side possibly still waiting for theirs.
    std::function<void(OnFirstContact&, const Contact&)> act;
    // Called about a second after the action. It gets handles rather than references because the
    // action may have destroyed either object, and the lambda has to know which of the two it can
    // still follow.
    std::function<void(PhysicsTest&, const Handle<Object>& box, const Handle<Object>& ground)> check;
};

class HookChangeTest : public PhysicsTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookChangeTest, IsSafeAndSkipsDeliveriesToWhatWentAway) {
    std::vector<std::string> errors;
    // The fixture has a static function named Log, but a name in front of :: is looked up among
    // types and namespaces only, so this still reaches the logger class.
    auto old = Log::SetListener([&](LogLevel l, const std::string& t) {
        if (l == LogLevel::Error) errors.push_back(t);
    });
    Object& ground = Ground();
    // The acting component comes first, so the box's log hears only what is left.
    Object& box = Make("Box", {0, 1.5f}, [&](Object& o) {
        o.AddComponent<Rigidbody2D>();
        o.AddComponent<BoxCollider2D>();
        o.AddComponent<OnFirstContact>().action = GetParam().act;
        o.AddComponent<ContactLog>();
    });
    Handle<Object> boxH(box), groundH(ground);
    // When the action destroys the box, its component goes too and can no longer be asked whether
    // it is done, so an empty handle also counts as finished. The one metre fall takes about 27 of
    // the 120 frames.
    ASSERT_GT(FramesUntil([&] { return !boxH || boxH->GetComponent<OnFirstContact>()->done; }, 120), 0);
    // Gives deferred destruction time to finish and lets a box that lost its support fall. A
    // second of free fall is about 4.9 m, far below the -1 that some checks ask for.
    Frames(60);
    GetParam().check(*this, boxH, groundH);
    // The message after << is built only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    Log::SetListener(old);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, HookChangeTest,
    ::testing::Values(
        HookCase{"destroy_own_object", [](OnFirstContact& me, const Contact&) { Destroy(&me.GetObject()); },
                 [](PhysicsTest& test, const Handle<Object>& box, const Handle<Object>& ground) {
                     EXPECT_FALSE(box);
                     // The ground is still told about the contact although the box destroyed
                     // itself in its own hook. The one body left over is the ground's.
                     EXPECT_EQ(PhysicsTest::Log(*ground).Count("contact"), 1);
                     EXPECT_EQ(test.W().BodyCount(), 1);
                 }},
        HookCase{"destroy_other_object", [](OnFirstContact&, const Contact& c) { Destroy(c.other.Get()); },
                 [](PhysicsTest& test, const Handle<Object>& box, const Handle<Object>& ground) {
                     EXPECT_FALSE(ground);
                     EXPECT_EQ(PhysicsTest::Log(*box).Count("contact"), 1);
                     EXPECT_LT(box->Position().y, -1.0f) << "the ground has gone";
                     EXPECT_EQ(test.W().BodyCount(), 1);
                 }},
        HookCase{"deactivate_own_object", [](OnFirstContact& me, const Contact&) { me.GetObject().SetActive(false); },
                 [](PhysicsTest& test, const Handle<Object>& box, const Handle<Object>& ground) {
                     // The box was switched off by its first component, so its log, next in line
                     // on the same object, hears neither the contact nor the end.
                     EXPECT_EQ(PhysicsTest::Log(*box).seen.size(), 0u);
                     // Deactivation switches the body off but keeps it, which is why the body
                     // count below is still 2. The ground stays active and hears both the contact
                     // and its end.
                     EXPECT_FALSE(PhysicsTest::Rb(*box).Body()->IsEnabled());
                     EXPECT_EQ(PhysicsTest::Log(*ground).Count("contact"), 1);
                     EXPECT_EQ(PhysicsTest::Log(*ground).Count("contactEnd"), 1);
                     EXPECT_EQ(test.W().BodyCount(), 2);
                 }},
        HookCase{"disable_own_collider",
                 [](OnFirstContact& me, const Contact&) { me.GetObject().GetComponent<Collider2D>()->SetEnabled(false); },
                 [](PhysicsTest& test, const Handle<Object>& box, const Handle<Object>& ground) {
                     ContactLog& g = PhysicsTest::Log(*ground);
                     // Disabling only the collider leaves the object active, so its log still gets
                     // the contact already under way. The body stays as well, now without a
                     // fixture to stop it.
                     EXPECT_EQ(PhysicsTest::Log(*box).Count("contact"), 1);
                     ASSERT_EQ(g.Count("contact"), 1);
                     ASSERT_EQ(g.Count("contactEnd"), 1);
                     EXPECT_EQ(g.Steps("contactEnd")[0], g.Steps("contact")[0]) << "ended in the same pass";
                     EXPECT_LT(box->Position().y, -1.0f) << "without its collider the box falls through";
                     EXPECT_EQ(test.W().BodyCount(), 2);
                 }},
        HookCase{"remove_own_body",
                 [](OnFirstContact& me, const Contact&) { Destroy(me.GetObject().GetComponent<Rigidbody2D>()); },
                 [](PhysicsTest& test, const Handle<Object>& box, const Handle<Object>& ground) {
                     EXPECT_EQ(box->GetComponent<Rigidbody2D>(), nullptr);
                     EXPECT_EQ(PhysicsTest::Log(*box).Count("contact"), 1);
                     EXPECT_EQ(PhysicsTest::Log(*ground).Count("contactEnd"), 1);
                     // Its collider stays where it was, on a static body of its own.
                     ASSERT_NE(box->GetComponent<Collider2D>()->Body(), nullptr);
                     EXPECT_EQ(box->GetComponent<Collider2D>()->Body()->GetType(), b2_staticBody);
                     // The dynamic body was removed at the moment of landing, so the box stays
                     // near its resting height of 0.5. The tolerance allows for where in the step
                     // the contact was found.
                     EXPECT_NEAR(box->Position().y, 0.5f, 0.1f);
                     // Still two: the ground's, and the static body that replaced the box's
                     // dynamic one.
                     EXPECT_EQ(test.W().BodyCount(), 2);
                 }},
        HookCase{"spawn_a_body",
                 [](OnFirstContact&, const Contact&) {
                     // Built without the BeginBuild bracket, so the body is wanted right here in
                     // the hook. Box2D creates no bodies while its world is locked in a step, so
                     // this works only if hooks run after the step.
                     Object& o = CreateObject("Spawned");
                     o.SetPosition({5, 5, 0});
                     o.AddComponent<Rigidbody2D>();
                     o.AddComponent<BoxCollider2D>();
                 },
                 [](PhysicsTest& test, const Handle<Object>&, const Handle<Object>&) {
                     Object* spawned = test.S().Find("Spawned");
                     ASSERT_NE(spawned, nullptr);
                     ASSERT_NE(PhysicsTest::Rb(*spawned).Body(), nullptr) << "a locked world refuses bodies";
                     EXPECT_LT(spawned->Position().y, 5.0f);
                     // The ground, the box and the spawned object.
                     EXPECT_EQ(test.W().BodyCount(), 3);
                 }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- rest ----

struct RestCase {
    const char* name;
    // Creates the pile and appends the bodies that have to come to rest. The ground is made
    // beforehand and left out, since it has no Rigidbody2D for Rb to return.
    std::function<void(PhysicsTest&, std::vector<Object*>&)> build;
};

class RestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, EveryVelocityBecomesExactlyZero) {
    Ground();
    std::vector<Object*> bodies;
    GetParam().build(*this, bodies);
    // Compares with exact zero on purpose. Box2D clears a body's velocities when it puts it to
    // sleep, so a body that is asleep but reports a tiny leftover speed counts as a failure.
    auto allStill = [&] {
        for (Object* o : bodies)
            if (Rb(*o).IsAwake() || Rb(*o).Velocity() != Vec2{} || Rb(*o).AngularVelocity() != 0) return false;
        return true;
    };
    int frames = FramesUntil(allStill, 8 * 60);
    ASSERT_GT(frames, 0) << "still moving after 8 s";
    EXPECT_LT(frames, 6 * 60);

    // Resting stays resting: the write-backs are not taken for code moves.
    std::vector<Vec2> at;
    for (Object* o : bodies) at.push_back(Rb(*o).Position());
    Frames(120);
    EXPECT_TRUE(allStill());
    for (size_t i = 0; i < bodies.size(); ++i) {
        // The body has to be exactly where it was, as any drift would mean that something woke or
        // moved it. The object is compared with a tolerance, since its position may pass through a
        // parent's transform and pick up rounding.
        EXPECT_EQ(Rb(*bodies[i]).Position(), at[i]);
        EXPECT_NEAR(bodies[i]->Position().x, at[i].x, 1e-4);
        EXPECT_NEAR(bodies[i]->Position().y, at[i].y, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Piles, RestTest,
    ::testing::Values(
        RestCase{"column_of_eight",
                 [](PhysicsTest& test, std::vector<Object*>& out) {
                     auto& rt = test;
                     // A spacing of 1.02 for boxes 1 high leaves gaps of 0.02: the centres are at
                     // 0.5, 1.52, 2.54 and so on up to 7.64. The column therefore lands on itself
                     // before it can settle.
                     for (int i = 0; i < 8; ++i) out.push_back(&rt.DynamicBox("Block", {0, 0.5f + 1.02f * static_cast<float>(i)}));
                 }},
        RestCase{"pyramid_under_an_offset_parent",
                 [](PhysicsTest& test, std::vector<Object*>& out) {
                     auto& rt = test;
                     Object& parent = rt.Make("Blocks", {3, 0.25f}, [](Object&) {});
                     // Rows of 4, 3, 2 and 1 boxes, ten in all. Each row starts half a box further
                     // right, so the first box of row 1 is at {2.0, 1.51}. The positions are world
                     // ones, and the parent's offset only matters when they are written back.
                     for (int row = 0; row < 4; ++row)
                         for (int i = 0; i < 4 - row; ++i) {
                             const float y = static_cast<float>(row), x = static_cast<float>(i);
                             out.push_back(&rt.DynamicBox("P", {1.5f + y * 0.5f + x * 1.05f, 0.5f + y * 1.01f}, {1, 1}, &parent));
                         }
                 }},
        RestCase{"ball_and_a_hit_crate",
                 [](PhysicsTest& test, std::vector<Object*>& out) {
                     auto& rt = test;
                     out.push_back(&rt.Make("Ball", {-4, 0.6f}, [](Object& o) {
                         o.AddComponent<Rigidbody2D>();
                         o.AddComponent<CircleCollider2D>().radius = 0.5f;
                     }));
                     Object& crate = rt.DynamicBox("Crate", {4, 2});
                     crate.GetComponent<Rigidbody2D>()->SetVelocity({2, 3});
                     // In degrees per second, as the write-back test below also reads it, so the
                     // crate tumbles before it lands.
                     crate.GetComponent<Rigidbody2D>()->SetAngularVelocity(200);
                     out.push_back(&crate);
                 }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- inactive objects ----

TEST_F(PhysicsTest, InactiveObjectsBodyIsOffAndCollidesWithNothing) {
    Ground();
    Object& shelf = Make("Shelf", {0, 3}, [](Object& o) {
        o.AddComponent<Rigidbody2D>().bodyType = BodyType::Static;
        o.AddComponent<BoxCollider2D>().size = {4, 0.5f};
    });
    Object& loose = Make("Loose", {6, 3}, [](Object& o) { o.AddComponent<BoxCollider2D>(); });
    shelf.SetActive(false);
    loose.SetActive(false);
    // An inactive object keeps its body, and the body is merely disabled. The shelf has a
    // Rigidbody2D to ask, while the loose collider can only be checked through queries.
    ASSERT_NE(Rb(shelf).Body(), nullptr);
    EXPECT_FALSE(Rb(shelf).Body()->IsEnabled());
    EXPECT_TRUE(Physics::OverlapPoint({0, 3}, true).empty());
    EXPECT_TRUE(Physics::OverlapPoint({6, 3}, true).empty());
    // The ray goes down through the place where the shelf would be, y = 2.75 to 3.25, so reaching
    // the ground shows that queries skip disabled bodies.
    auto down = Physics::Raycast({0, 10}, {0, -1}, 20);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->object->Name(), "Ground");

    Object& first = DynamicBox("First", {0, 6});
    Object& second = DynamicBox("Second", {6, 6});
    Frames(120);
    EXPECT_NEAR(first.Position().y, 0.5f, 0.05f) << "fell through the inactive shelf onto the ground";
    EXPECT_NEAR(second.Position().y, 0.5f, 0.05f);

    // Back on: it collides again, where it is now.
    shelf.SetPosition({0, 2, 0});
    // The shelf was moved while it was off, and its body has to take up the new place on return.
    // Centred on y = 2 and 0.5 thick, it has its top at 2.25, where Third comes to rest.
    shelf.SetActive(true);
    loose.SetActive(true);
    EXPECT_TRUE(Rb(shelf).Body()->IsEnabled());
    Object& third = DynamicBox("Third", {0, 6});
    Object& fourth = DynamicBox("Fourth", {6, 6});
    Frames(120);
    EXPECT_NEAR(third.Position().y, 2.25f + 0.5f, 0.05f);
    // The loose box is 1 high around y = 3, so its top is at 3.5. First and Second lie on the
    // ground beneath and are not in the way.
    EXPECT_NEAR(fourth.Position().y, 3.5f + 0.5f, 0.05f);
}

TEST_F(PhysicsTest, DeactivatedBodyHoldsStillAndKeepsItsObjectWhereItWas) {
    Object& box = DynamicBox("Box", {0, 10});
    Frames(10);
    box.SetActive(false);
    Vec3 at = box.Position();
    Frames(30);
    // Exact equality, because a disabled body must not be written back to its object at all.
    EXPECT_EQ(box.Position(), at);
    box.SetActive(true);
    Frames(1);
    EXPECT_LT(box.Position().y, at.y);
}

// ---- scale ----

struct ScaleCase {
    const char* name;
    std::function<Object&(PhysicsTest&)> make;
    Bounds expected;
    std::vector<Vec2> inside, outside;  // world points the fixtures must and must not contain
};

class ScaleTest : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTest, CollidersFollowTheWorldScale) {
    const ScaleCase& tc = GetParam();
    Object& o = tc.make(*this);
    // Searched through the children because the last case returns the scaled parent, whose
    // collider sits on its child. In the other cases the collider is on the object itself.
    Collider2D& c = *o.GetComponentInChildren<Collider2D>();
    Bounds b = c.WorldBounds();
    EXPECT_NEAR(b.center.x, tc.expected.center.x, 1e-4);
    EXPECT_NEAR(b.center.y, tc.expected.center.y, 1e-4);
    EXPECT_NEAR(b.size.x, tc.expected.size.x, 1e-4);
    EXPECT_NEAR(b.size.y, tc.expected.size.y, 1e-4);

    // The fixtures agree with the bounds.
    for (Vec2 p : tc.inside) EXPECT_TRUE(c.OverlapPoint(p)) << p.x << "," << p.y;
    for (Vec2 p : tc.outside) EXPECT_FALSE(c.OverlapPoint(p)) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScaleTest,
    ::testing::Values(
        ScaleCase{"box_scaled_with_offset",
                  [](PhysicsTest& test) -> Object& {
                      return test.Make("O", {10, 0}, [](Object& o) {
                          // The scale applies to the offset as well as the size: 1 x 1 becomes 2 x
                          // 3, and the offset of 0.5 becomes 1. The box is centred on x = 11 and
                          // spans 10 to 12.
                          o.SetLocalScale({2, 3, 1});
                          auto& b = o.AddComponent<BoxCollider2D>();
                          b.size = {1, 1};
                          b.offset = {0.5f, 0};
                      });
                  },
                  {{11, 0}, {2, 3}},
                  {{10.02f, -1.48f}, {11.98f, 1.48f}},
                  {{9.98f, 0}, {12.02f, 0}, {11, 1.52f}, {11, -1.52f}}},
        ScaleCase{"circle_takes_the_larger_factor",
                  [](PhysicsTest& test) -> Object& {
                      return test.Make("O", {0, 5}, [](Object& o) {
                          // Box2D has no ellipse, so the radius grows by the larger factor: 0.5 *
                          // 2 = 1 in all directions. The probe at {0.72, 5.72} is about 1.018 from
                          // the centre, outside the circle but inside its bounds.
                          o.SetLocalScale({2, 1, 1});
                          o.AddComponent<Rigidbody2D>().gravityScale = 0;
                          o.AddComponent<CircleCollider2D>().radius = 0.5f;
                      });
                  },
                  {{0, 5}, {2, 2}},
                  {{0.98f, 5}, {0, 4.02f}},
                  {{1.02f, 5}, {0, 6.02f}, {0.72f, 5.72f}}},
        ScaleCase{"mirrored_triangle",
                  [](PhysicsTest& test) -> Object& {
                      return test.Make("O", {0, 0}, [](Object& o) {
                          // The mirrored corners are {0, 0}, {-2, 0} and {-2, 1}, in reversed
                          // winding order. The probe at {-0.5, 0.5} is inside the bounds but above
                          // the slanted edge, which is at y = 0.25 there, so the real shape is
                          // tested too.
                          o.SetLocalScale({-1, 1, 1});
                          o.AddComponent<PolygonCollider2D>().points = {{0, 0}, {2, 0}, {2, 1}};
                      });
                  },
                  {{-1, 0.5f}, {2, 1}},
                  {{-1.98f, 0.9f}, {-0.1f, 0.02f}},
                  {{0.1f, 0.02f}, {-0.5f, 0.5f}, {-1.98f, 1.02f}}},
        ScaleCase{"child_of_a_scaled_parent",
                  [](PhysicsTest& test) -> Object& {
                      auto& st = test;
                      Object& parent = st.Make("P", {0, 0}, [](Object& o) { o.SetLocalScale({2, 2, 1}); });
                      st.Make("C", {4, 4}, [](Object& o) {
                          // The factors multiply down the tree: 2 * 0.5 = 1 across and 2 * 1 = 2
                          // up, so a 2 x 1 box comes out as 2 x 2.
                          o.SetLocalScale({0.5f, 1, 1});
                          o.AddComponent<BoxCollider2D>().size = {2, 1};
                      }, &parent);
                      return parent;
                  },
                  {{4, 4}, {2, 2}},
                  {{3.02f, 3.02f}, {4.98f, 4.98f}},
                  {{2.98f, 4}, {5.02f, 4}, {4, 5.02f}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, ScaleChangedByCodeRebuildsTheFixturesAndKeepsTheMass) {
    Object& box = Make("Box", {0, 5}, [](Object& o) {
        auto& rb = o.AddComponent<Rigidbody2D>();
        rb.gravityScale = 0;
        rb.mass = 2;
        o.AddComponent<BoxCollider2D>();
    });
    Collider2D& c = *box.GetComponent<Collider2D>();
    // Two probes bracket the change. The half width is 0.5 at first, so 1.2 is outside; scaled by
    // 3 it is 1.5, which takes in 1.2 and leaves out 1.6.
    EXPECT_FALSE(c.OverlapPoint({1.2f, 5}));
    box.SetLocalScale({3, 1, 1});
    Frames(1);
    EXPECT_TRUE(c.OverlapPoint({1.2f, 5}));
    EXPECT_FALSE(c.OverlapPoint({1.6f, 5}));
    // The area has tripled, yet the total still comes from the mass field, so the rebuilt fixtures
    // must have had their densities worked out again.
    EXPECT_FLOAT_EQ(Rb(box).Mass(), 2);
}

// ---- mass and materials ----

TEST_F(PhysicsTest, MassFieldIsTheTotalAndDensitiesShareItOut) {
    Object& o = Make("Dumbbell", {0, 5}, [](Object& d) {
        auto& rb = d.AddComponent<Rigidbody2D>();
        rb.gravityScale = 0;
        rb.mass = 4;
        auto& left = d.AddComponent<BoxCollider2D>();
        left.offset = {-1, 0};
        auto& right = d.AddComponent<BoxCollider2D>();
        right.offset = {1, 0};
        right.density = 3;
        // Large and far to the left on purpose: if it weighed anything, it would pull the centre
        // of mass well away from the expected 0.5.
        auto& sensor = d.AddComponent<CircleCollider2D>();  // triggers weigh nothing
        sensor.isTrigger = true;
        sensor.radius = 5;
        sensor.offset = {-4, 0};
    });
    b2Body* b = Rb(o).Body();
    EXPECT_FLOAT_EQ(b->GetMass(), 4);
    EXPECT_NEAR(b->GetLocalCenter().x, 0.5f, 1e-4);  // 1 part at -1, 3 parts at +1

    // An impulse changes velocity by impulse / mass at once: 8 / 4 = 2, with no frame needed in
    // between.
    Rb(o).AddForce({8, 0}, ForceMode::Impulse);
    EXPECT_NEAR(Rb(o).Velocity().x, 2, 1e-5);

    // Losing a collider keeps the total; the centre moves to what is left.
    o.GetComponents<BoxCollider2D>()[1]->SetEnabled(false);
    EXPECT_FLOAT_EQ(b->GetMass(), 4);
    EXPECT_NEAR(b->GetLocalCenter().x, -1, 1e-4);
}

struct BounceCase {
    const char* name;
    float bounciness;
    float minRebound, maxRebound;  // upward speed after the hit, as a share of the impact speed
};

class BounceTest : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceTest, SharedMaterialSetsTheBounce) {
    Ground();
    PhysicsMaterial material;
    material.bounciness = GetParam().bounciness;
    Object& ball = Make("Ball", {0, 3.5f}, [&](Object& o) {
        o.AddComponent<Rigidbody2D>();
        o.AddComponent<CircleCollider2D>().sharedMaterial = &material;
        o.AddComponent<ContactLog>();
    });
    ASSERT_GT(FramesUntil([&] { return Log(ball).Count("contact") > 0; }, 120), 0);
    // The bounce is judged as a share of this reported approach speed, so the drop height does not
    // have to appear in the expected range.
    float impact = Log(ball).First("contact")->relative.Length();
    // Leaves time for the bounce to be solved. Gravity may take back up to 2 * 9.81 / 60, about
    // 0.33 m/s, in those frames, so the lively range reaches some way below its bounciness of 0.8.
    Frames(2);
    float rebound = Rb(ball).Velocity().y / impact;
    EXPECT_GE(rebound, GetParam().minRebound);
    EXPECT_LE(rebound, GetParam().maxRebound);
}

INSTANTIATE_TEST_SUITE_P(Materials, BounceTest,
                         ::testing::Values(BounceCase{"dead", 0, -0.05f, 0.05f}, BounceCase{"lively", 0.8f, 0.7f, 0.85f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, FrictionFromTheMaterialHoldsOrLetsGo) {
    Ground();
    PhysicsMaterial ice, rubber;
    ice.friction = 0;
    rubber.friction = 1;
    Object& a = DynamicBox("OnIce", {-10, 0.5f});
    Object& b = DynamicBox("OnRubber", {10, 0.5f});
    Frames(30);  // settle first, then change the material of resting boxes
    // Swapped on colliders that already have fixtures and resting contacts, so the new friction
    // has to reach those and not only fixtures made later.
    a.GetComponent<Collider2D>()->SetSharedMaterial(&ice);
    b.GetComponent<Collider2D>()->SetSharedMaterial(&rubber);
    Rb(a).SetVelocity({3, 0});
    Rb(b).SetVelocity({3, 0});
    Frames(60);
    // Without friction 3 m/s for one second gives -10 + 3 = -7. The other box stops within its
    // metre if the friction is at least 3 * 3 / (2 * 9.81 * 1), about 0.46.
    EXPECT_NEAR(a.Position().x, -7, 0.1f) << "slides without loss";
    EXPECT_LT(b.Position().x, 10 + 1.0f) << "stops within a metre";
}

// ---- queries ----

TEST_F(PhysicsTest, RaycastReturnsTheClosestHit) {
    // Made farthest first: the answer must not depend on creation order.
    StaticBox("Far", {6, 0}, {1, 1});
    StaticBox("Near", {2, 0}, {1, 1});
    StaticBox("Middle", {4, 0}, {1, 1});
    // A trigger standing in front of all three boxes, from x = 0.75 to 1.25. A plain ray has to
    // pass through it, and only a ray that asks for triggers may stop there.
    Make("Zone", {1, 0}, [](Object& o) {
        auto& b = o.AddComponent<BoxCollider2D>();
        b.size = {0.5f, 4};
        b.isTrigger = true;
    });

    // The direction has length 2 but is used only as a direction: the distance is 1.5 in world
    // units, and the fraction is 1.5 / 10 = 0.15 of the requested length.
    auto hit = Physics::Raycast({0, 0}, {2, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "Near");
    EXPECT_NEAR(hit->point.x, 1.5f, 1e-4);
    EXPECT_NEAR(hit->normal.x, -1, 1e-4);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4);
    EXPECT_NEAR(hit->fraction, 0.15f, 1e-4);

    auto trig = Physics::Raycast({0, 0}, {1, 0}, 10, true);
    ASSERT_TRUE(trig);
    EXPECT_EQ(trig->object->Name(), "Zone");

    // The ray ends at 1.2, short of the near face at 1.5. It does cross the trigger, which must
    // not count here.
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 1.2f));
    auto unlimited = Physics::Raycast({20, 0}, {-1, 0}, INFINITY);
    ASSERT_TRUE(unlimited);
    EXPECT_EQ(unlimited->object->Name(), "Far");
    // From x = 20 to Far's right face at 6.5. An infinite length has to be brought down to
    // something finite without losing accuracy in the result.
    EXPECT_NEAR(unlimited->distance, 13.5f, 1e-3);

    // From inside a collider, or with no direction at all: the collider under the point.
    auto inside = Physics::Raycast({4.2f, 0.1f}, {0, 0}, INFINITY);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->object->Name(), "Middle");
    EXPECT_EQ(inside->distance, 0);
    EXPECT_FALSE(Physics::Raycast({3, 3}, {0, 0}, INFINITY));
}

// ---- code moves ----

struct MoveCase {
    const char* name;
    std::function<void(Object& parent, Object& box, Object& ground)> move;
    // Follows from what the move does to the support: the ground moved to y = -2.5 has its top at
    // -2, so the box ends at -1.5, whereas a box set down elsewhere on the untouched ground ends
    // at 0.5.
    Vec2 restsAt;  // the box's position once it has settled again
};

class MoveTest : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, CodeMovedObjectsAreTeleportedAndWoken) {
    Object& ground = Ground();
    Object& parent = Make("Holder", {0, 0}, [](Object&) {});
    Object& box = DynamicBox("Box", {0, 0.5f}, {1, 1}, &parent);
    // The move must find the box asleep. Box2D does not simulate sleeping bodies, so without being
    // woken the box would hang where it was put, or stay in the air when the ground is taken away.
    ASSERT_GT(FramesUntil([&] { return !Rb(box).IsAwake(); }, 300), 0);

    GetParam().move(parent, box, ground);
    Frames(1);
    Frames(180);
    EXPECT_NEAR(Rb(box).Position().x, GetParam().restsAt.x, 0.02f);
    EXPECT_NEAR(Rb(box).Position().y, GetParam().restsAt.y, 0.02f);
    EXPECT_NEAR(box.Position().x, GetParam().restsAt.x, 0.02f);
    EXPECT_NEAR(box.Position().y, GetParam().restsAt.y, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveTest,
    ::testing::Values(
        MoveCase{"box_itself", [](Object&, Object& box, Object&) { box.SetPosition({5, 4, 0}); }, {5, 0.5f}},
        MoveCase{"its_parent", [](Object& parent, Object&, Object&) { parent.SetPosition({-3, 0, 0}); }, {-3, 0.5f}},
        MoveCase{"its_parent_while_switched_off",
                 [](Object& parent, Object& box, Object&) {
                     box.Position();  // asked for, so the node has an answer to keep
                     // The parent moves while the whole branch is off, so the box must not come
                     // back with the position it gave a moment ago. Once on again, its body has to
                     // appear at x = 4.
                     parent.SetActive(false);
                     parent.SetPosition({4, 0, 0});
                     parent.SetActive(true);
                 },
                 {4, 0.5f}},
        MoveCase{"ground_from_under_it", [](Object&, Object&, Object& g) { g.SetPosition({0, -2.5f, 0}); }, {0, -1.5f}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, TeleportHappensBeforeTheNextStep) {
    Object& box = DynamicBox("Box", {0, 10});
    // With no gravity and no velocity the step adds nothing, so the body must be exactly at the
    // place the code chose. Had the write-back run first, it would have put the object back at y =
    // 10.
    Rb(box).SetGravityScale(0);
    Frames(1);
    box.SetPosition({7, 3, 0});
    box.SetRotation(90);
    Frames(1);
    EXPECT_NEAR(Rb(box).Position().x, 7, 1e-5);
    EXPECT_NEAR(Rb(box).Position().y, 3, 1e-5);
    // Objects take degrees and Box2D bodies use radians, so 90 becomes pi / 2.
    EXPECT_NEAR(Rb(box).Body()->GetAngle(), kPi / 2, 1e-5);
}

TEST_F(PhysicsTest, WriteBackKeepsDepthAndWorksUnderATransformedParent) {
    Object& parent = Make("Parent", {10, 2}, [](Object& o) {
        o.SetLocalRotation(90);
        o.SetLocalScale({2, 2, 1});
    });
    Object& box = DynamicBox("Box", {10, 8}, {1, 1}, &parent);
    Vec3 p = box.Position();
    // The body knows only x, y and one angle. The depth therefore has to survive every write-back
    // from the object's own side, even with a rotated and scaled parent between them.
    p.z = -3;
    box.SetPosition(p);
    Rb(box).SetGravityScale(0);
    Frames(1);
    Rb(box).SetVelocity({3, 0});
    Rb(box).SetAngularVelocity(30);
    Frames(30);
    EXPECT_NEAR(box.Position().x, Rb(box).Position().x, 1e-4);
    EXPECT_NEAR(box.Position().y, Rb(box).Position().y, 1e-4);
    // Velocity is in world units, whatever the parent's scale of 2: 3 m/s for 30 frames, or 0.5 s,
    // moves the box from 10 to 11.5.
    EXPECT_NEAR(box.Position().x, 10 + 3 * 0.5f, 1e-3);
    EXPECT_NEAR(box.Position().z, -3, 1e-5);
    EXPECT_NEAR(box.Rotation(), WrapDegrees(Rb(box).Body()->GetAngle() * kRad2Deg), 1e-3);
    EXPECT_NEAR(box.Rotation(), 90 + 15, 0.5);  // the parent's quarter turn, then 0.5 s at 30 deg/s
}

// ---- bad numbers ----

TEST_F(PhysicsTest, BodyWithBadNumbersIsLoggedAndRemovedAlone) {
    std::vector<std::string> errors;
    auto old = Log::SetListener([&](LogLevel l, const std::string& t) {
        if (l == LogLevel::Error) errors.push_back(t);
    });
    Ground();
    Object& bad = DynamicBox("Rotten", {0, 3});
    Object& good = DynamicBox("Fine", {5, 3});
    Handle<Object> badHandle(bad);

    // Through the bridge: refused at the door.
    Rb(good).SetVelocity({NAN, 0});
    Rb(good).AddForce({0, INFINITY});
    // One error for each refused call, logged at once, with no frame run in between. The velocity
    // checked next is still zero, so the bad values did not get through.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Rb(good).Velocity(), Vec2{});

    // Behind the bridge's back: found after the step.
    Rb(bad).Body()->SetLinearVelocity({NAN, 0});
    // Drops the two errors from the refused calls, so that the count after the frame covers only
    // what the step itself found.
    errors.clear();
    Frames(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Rotten"), std::string::npos);
    EXPECT_FALSE(badHandle) << "destroyed at the end of the frame";
    Frames(60);
    // Still one after another second: the bad body has gone and is not reported again on every
    // step. The other body meanwhile falls 2.5 m and lands, so the bad number did not spread to
    // it.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(std::isfinite(good.Position().y));
    EXPECT_NEAR(good.Position().y, 0.5f, 0.05f);
    Log::SetListener(old);
}

// ---- data ----

struct FieldCase {
    const char* type;
    const char* field;
    Json value;
    std::function<bool(const Component&)> check;
};

// Needs no engine or scene: the component is created from its registered type and a single field
// is loaded into it directly.
class FieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, LoadsFromData) {
    const FieldCase& tc = GetParam();
    const TypeInfo* type = TypeRegistry::Find(tc.type);
    ASSERT_NE(type, nullptr);
    const FieldInfo* f = nullptr;
    // Matches the field by its name in the data, so renaming a registered field makes its case
    // fail at the assertion below.
    for (const FieldInfo* x : type->AllFields())
        if (x->name == tc.field) f = x;
    ASSERT_NE(f, nullptr) << tc.field;
    auto c = type->Create();
    LoadContext ctx;
    ctx.file = "test";
    f->load(*c, tc.value, ctx, "/x");
    EXPECT_TRUE(tc.check(*c));
}

// Lets each case check its own component type while the table holds a single function type. The
// cast is unchecked, so T must be the very type that the case names in its text.
template <class T>
std::function<bool(const Component&)> Is(std::function<bool(const T&)> f) {
    return [f](const Component& c) { return f(static_cast<const T&>(c)); };
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldTest,
    ::testing::Values(
        FieldCase{"Rigidbody2D", "bodyType", 1, Is<Rigidbody2D>([](auto& r) { return r.bodyType == BodyType::Kinematic; })},
        FieldCase{"Rigidbody2D", "bodyType", 2, Is<Rigidbody2D>([](auto& r) { return r.bodyType == BodyType::Static; })},
        FieldCase{"Rigidbody2D", "mass", 2.5, Is<Rigidbody2D>([](auto& r) { return r.mass == 2.5f; })},
        FieldCase{"Rigidbody2D", "gravityScale", 0, Is<Rigidbody2D>([](auto& r) { return r.gravityScale == 0; })},
        FieldCase{"Rigidbody2D", "linearDamping", 0.5, Is<Rigidbody2D>([](auto& r) { return r.linearDamping == 0.5f; })},
        FieldCase{"Rigidbody2D", "angularDamping", 2, Is<Rigidbody2D>([](auto& r) { return r.angularDamping == 2; })},
        FieldCase{"Rigidbody2D", "fixedRotation", true, Is<Rigidbody2D>([](auto& r) { return r.fixedRotation; })},
        FieldCase{"Rigidbody2D", "bullet", true, Is<Rigidbody2D>([](auto& r) { return r.bullet; })},
        FieldCase{"Rigidbody2D", "canSleep", false, Is<Rigidbody2D>([](auto& r) { return !r.canSleep; })},
        FieldCase{"BoxCollider2D", "isTrigger", true, Is<BoxCollider2D>([](auto& b) { return b.isTrigger; })},
        FieldCase{"BoxCollider2D", "offset", Json::array({1, 2}),
                  Is<BoxCollider2D>([](auto& b) { return b.offset == Vec2{1, 2}; })},
        FieldCase{"BoxCollider2D", "density", 3, Is<BoxCollider2D>([](auto& b) { return b.density == 3; })},
        FieldCase{"BoxCollider2D", "sharedMaterial", nullptr,
                  Is<BoxCollider2D>([](auto& b) { return b.sharedMaterial == nullptr; })},
        FieldCase{"BoxCollider2D", "size", Json::array({2, 0.5}),
                  Is<BoxCollider2D>([](auto& b) { return b.size == Vec2{2, 0.5f}; })},
        FieldCase{"CircleCollider2D", "radius", 0.3, Is<CircleCollider2D>([](auto& c) { return c.radius == 0.3f; })},
        FieldCase{"PolygonCollider2D", "points", Json::parse("[[0,0],[1,0],[0,1]]"),
                  Is<PolygonCollider2D>([](auto& p) { return p.points.size() == 3 && p.points[1] == Vec2{1, 0}; })}),
    [](const auto& param) {
        std::string name = param.param.field;
        // Field names repeat in the table, as bodyType does, while test names within a suite must
        // be unique. The index tells them apart: bodyType_0, bodyType_1.
        name += '_';
        name += std::to_string(param.index);
        return name;
    });

TEST_F(PhysicsTest, BodySettingsFromFieldsReachBox2D) {
    Object& o = Make("Bird", {0, 5}, [](Object& bird) {
        auto& rb = bird.AddComponent<Rigidbody2D>();
        rb.bodyType = BodyType::Kinematic;
        rb.gravityScale = 0.5f;
        rb.linearDamping = 0.25f;
        rb.angularDamping = 0.75f;
        rb.fixedRotation = true;
        rb.bullet = true;
        rb.canSleep = false;
        bird.AddComponent<CircleCollider2D>();
    });
    // Reads the settings from the Box2D body itself, without running a frame, so they must already
    // have been applied when the object woke.
    b2Body* b = Rb(o).Body();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), b2_kinematicBody);
    EXPECT_FLOAT_EQ(b->GetGravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(b->GetLinearDamping(), 0.25f);
    EXPECT_FLOAT_EQ(b->GetAngularDamping(), 0.75f);
    EXPECT_TRUE(b->IsFixedRotation());
    EXPECT_TRUE(b->IsBullet());
    EXPECT_FALSE(b->IsSleepingAllowed());
}

}  // namespace
