// The bird: drag inside the pull circle, launch impulse proportional to the pull, the
// first contact after the slingshot area and the death once the bird is still, and the
// return to the slingshot.
#include <cmath>
#include "pieces_world.h"

using namespace pieces_test;

namespace {
struct Ready {
    PiecesWorld w;
    BirdVorl* bird;
    sf::Vec3 s;
    Ready() : bird(&w.AddBird()) {
        bird->_dragRadius = 1;  // the cases below are worked out for a pull circle of 1
        w.Frames(2);
        s = w.world->SelectionPoint();
    }
    sf::Vec2 Offset() const { return (bird->GetObject().Position() - s).xy(); }
};
}  // namespace

struct DragCase {
    sf::Vec2 touch;     // from S
    sf::Vec2 expected;  // where a full-speed drag puts the bird, from S
};

class DragClamp : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragClamp, TargetStaysInsideThePullCircle) {
    Ready r;
    r.bird->_dragSpeed = 60;  // the whole way in one 1/60 s frame
    r.bird->SelectBird();
    const sf::Vec2 t = r.s.xy() + GetParam().touch;
    r.bird->DragBird({t.x, t.y, 0});
    EXPECT_NEAR(r.Offset().x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(r.Offset().y, GetParam().expected.y, 1e-4f);
    const sf::Vec3 base = r.w.world->GetSlingshotBasePosition();
    EXPECT_TRUE(std::isfinite(base.x) && std::isfinite(base.y));
}

INSTANTIATE_TEST_SUITE_P(Bird, DragClamp,
                         ::testing::Values(DragCase{{-3, 0}, {-1, 0}}, DragCase{{0, -0.5f}, {0, -0.5f}},
                                           DragCase{{-2, -2}, {-0.70711f, -0.70711f}},
                                           DragCase{{0.6f, 0.8f}, {0.6f, 0.8f}},   // exactly on the circle
                                           DragCase{{0, 0}, {0, 0}}));             // on S: no NaN

TEST(Bird, DragCoversTheFractionDragSpeedTimesFrameTime) {
    Ready r;
    r.bird->_dragSpeed = 1;
    const sf::Vec2 t = r.s.xy() + sf::Vec2{-3, 0};
    r.bird->DragBird({t.x, t.y, 0});
    EXPECT_NEAR(r.Offset().x, -1.0f / 60.0f, 1e-4f);
    // The base sits behind the bird, away from S, and turns toward the drag.
    const sf::Vec3 base = r.w.world->GetSlingshotBasePosition();
    EXPECT_LT(base.x, r.bird->GetObject().Position().x);
}

TEST(Bird, DragIgnoresPositionsThatAreNotNumbers) {
    Ready r;
    const sf::Vec3 before = r.bird->GetObject().Position();
    r.bird->DragBird({std::nanf(""), 1, 0});
    r.bird->DragBird({1, std::nanf(""), 0});
    EXPECT_EQ(r.bird->GetObject().Position(), before);
}

struct LaunchCase {
    sf::Vec2 pull;
    float force;
};

class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, ImpulseIsMinusPullTimesLaunchForce) {
    Ready r;
    TraceLog trace;
    const LaunchCase& c = GetParam();
    r.bird->_launchForce = c.force;
    r.bird->SelectBird();
    r.bird->GetObject().SetPosition(r.s + sf::Vec3(c.pull.x, c.pull.y, 0));
    auto* rb = r.bird->RigidBody();
    r.bird->LaunchBird();
    const sf::Vec2 v = rb->Velocity() * rb->Mass();
    EXPECT_NEAR(v.x, -c.pull.x * c.force, 1e-3f);
    EXPECT_NEAR(v.y, -c.pull.y * c.force, 1e-3f);
    EXPECT_TRUE(r.bird->IsFlying());
    EXPECT_FALSE(r.bird->IsSelected());
    EXPECT_EQ(rb->GravityScale(), r.bird->_launchGravity);
    EXPECT_TRUE(r.bird->TrailParticles()->_shootParticles);
    ASSERT_EQ(trace.Events("launch").size(), 1u);
    EXPECT_EQ(r.bird->GetAnimator()->CurrentStateName(), "flying");
}

INSTANTIATE_TEST_SUITE_P(Bird, Launch,
                         ::testing::Values(LaunchCase{{-0.8f, 0}, 10}, LaunchCase{{-0.4f, 0}, 10},
                                           LaunchCase{{-0.6f, -0.3f}, 14}, LaunchCase{{0, 0}, 14}));

TEST(Bird, SimulationShootsNoTrail) {
    Ready r;
    r.w.world->_isSimulation = true;
    r.bird->LaunchBird();
    EXPECT_FALSE(r.bird->TrailParticles()->_shootParticles);
}

TEST(Bird, SelectingAFlyingOrDyingBirdDoesNothing) {
    Ready r;
    r.bird->SetIsFlying(true);
    r.bird->SelectBird();
    EXPECT_FALSE(r.bird->IsSelected());
    r.bird->SetIsFlying(false);
    r.bird->SetIsDying(true);
    r.bird->SelectBird();
    EXPECT_FALSE(r.bird->IsSelected());
}

TEST(Bird, DiesOnceStillAfterItsFirstContactPastTheSlingshot) {
    Ready r;
    TraceLog trace;
    r.bird->SelectBird();
    r.bird->GetObject().SetPosition(r.s + sf::Vec3(-0.35f, -0.25f, 0));
    r.bird->LaunchBird();
    int contactFrame = -1, deathFrame = -1;
    for (int f = 0; f < 60 * 30 && deathFrame < 0; ++f) {
        r.w.Frames(1);
        if (contactFrame < 0 && r.bird->IsDying()) {
            contactFrame = f;
            EXPECT_TRUE(r.bird->OutOfSlingShot());
            EXPECT_FALSE(r.bird->IsFlying());
            EXPECT_FALSE(r.bird->TrailParticles()->_shootParticles);
            EXPECT_EQ(r.bird->GetAnimator()->CurrentStateName(), "die");
            EXPECT_FALSE(r.w.world->_birdTrajectory.empty()) << "the trail dots go to the controller";
        }
        if (!trace.Events("death").empty()) deathFrame = f;
    }
    ASSERT_GE(contactFrame, 0) << "never touched anything";
    ASSERT_GE(deathFrame, 0) << "never died";
    const float first = r.bird->_firstRestCheck;
    ASSERT_LT(first, 3) << "the template checks sooner than the default";
    EXPECT_GE(deathFrame - contactFrame, first * 60 - 1) << "no check before the first one";
    // Still by then or at one of the checks every _restCheckInterval after it.
    const float after = static_cast<float>(deathFrame - contactFrame + 1) / 60 - first;
    const float steps = std::round(after / r.bird->_restCheckInterval);
    EXPECT_NEAR(after, steps * r.bird->_restCheckInterval, 1.5f / 60);
    EXPECT_TRUE(r.w.world->_birds.empty()) << "KillBird removed it";
    r.w.Seconds(5);
    auto deaths = trace.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["kind"], "bird");
    EXPECT_EQ(deaths[0]["effect"], true);
}

// The trace marks each time a dying bird comes to rest, so the wait for the next bird is
// measured from the stop that ended the turn, not from one it was knocked out of.
TEST(Bird, StillIsTracedEachTimeTheDyingBirdComesToRest) {
    Ready r;
    TraceLog trace;
    r.bird->_firstRestCheck = 6;  // room for a stop, a push and a second stop
    r.bird->SelectBird();
    r.bird->GetObject().SetPosition(r.s + sf::Vec3(-0.35f, -0.25f, 0));
    r.bird->LaunchBird();
    auto stills = [&] { return trace.Events("still").size(); };
    ASSERT_TRUE(r.w.SecondsUntil(5, [&] { return stills() > 0; })) << "never came to rest";
    ASSERT_TRUE(r.bird->IsDying());
    r.w.Seconds(0.5);
    EXPECT_EQ(stills(), 1u) << "traced again while lying still";
    r.bird->RigidBody()->SetVelocity({2, 1});
    r.w.Frames(2);
    ASSERT_GT(r.bird->RigidBody()->Velocity().Length(), r.bird->_restSpeed);
    EXPECT_EQ(stills(), 1u);
    EXPECT_TRUE(r.w.SecondsUntil(5, [&] { return stills() > 1; })) << "the second stop is not traced";
    EXPECT_EQ(stills(), 2u);
    EXPECT_FALSE(r.bird->HasDied()) << "died before its first rest check";
}

// A dying bird that leaves the level sideways dies there (velocity zeroed); a speed
// check falling due in that moment must not cancel its removal.
TEST(Bird, ASpeedCheckAfterTheDeathKeepsTheRemoval) {
    Ready r;
    sf::Handle<BirdVorl> bird(r.bird);
    r.bird->LaunchBird();
    r.w.Frames(2);
    ASSERT_TRUE(r.bird->OutOfSlingShot());
    r.bird->OnContact(ContactWith(nullptr, "Rect", 5));
    ASSERT_TRUE(r.bird->IsInvoking("CheckVelocityToDie"));
    r.bird->GetObject().SetPosition({14, 3, 0});
    r.w.Frames(1);  // the out-of-world check
    ASSERT_TRUE(r.bird->HasDied());
    r.bird->CheckVelocityToDie();
    EXPECT_FALSE(r.bird->IsInvoking("CheckVelocityToDie"));
    r.w.Seconds(1);
    EXPECT_FALSE(bird.Alive()) << "never removed: its collider-less body falls for ever";
}

TEST(Bird, ContactsBeforeLeavingTheSlingshotAreaDoNothing) {
    Ready r;
    sf::Object& ground = *sf::Find("Ground");
    r.bird->OnContact(ContactWith(&ground, "Untagged", 5));
    EXPECT_FALSE(r.bird->IsDying());
    EXPECT_FALSE(r.bird->IsInvoking("CheckVelocityToDie"));
}

TEST(Bird, ArrivingOnTheSlingshotMakesAFlyingBirdReady) {
    Ready r;
    r.bird->LaunchBird();
    r.w.Frames(10);
    ASSERT_TRUE(r.bird->IsFlying());
    // A waiting bird's death calls the flying bird back.
    r.bird->RigidBody()->SetGravityScale(0);
    r.bird->SetJumpToSlingshot(true);
    r.bird->_dragSpeed = 20;
    for (int i = 0; i < 120 && r.bird->JumpToSlingshot(); ++i) {
        r.bird->SetBirdOnSlingshot();
        r.w.Frames(1);
    }
    EXPECT_FALSE(r.bird->JumpToSlingshot());
    EXPECT_EQ(r.bird->GetObject().Position(), r.s);
    EXPECT_FALSE(r.bird->IsFlying());
    EXPECT_FALSE(r.bird->OutOfSlingShot());
    EXPECT_FALSE(r.bird->TrailParticles()->_shootParticles);
    r.bird->SelectBird();
    EXPECT_TRUE(r.bird->IsSelected());
}

TEST(Bird, InFrontOfTheSlingshotIsStrict) {
    Ready r;
    r.bird->RigidBody()->SetBodyType(sf::BodyType::Kinematic);
    const float threshold = r.s.x + 2 * r.bird->_dragRadius;
    auto place = [&](float x) { r.bird->GetObject().SetPosition({x, 3, r.s.z}); };
    auto reach = [&] { return r.bird->GetObject().Position().x + r.bird->Collider()->WorldBounds().size.x; };
    // The x at which the bird's right reach lands exactly on the threshold in float
    // arithmetic (the box's width, measured where the bird stands, rounds with x).
    float edge = threshold - r.bird->Collider()->WorldBounds().size.x;
    place(edge);
    for (int i = 0; i < 32 && reach() != threshold; ++i) place(edge = std::nextafter(edge, reach() > threshold ? -1e9f : 1e9f));
    ASSERT_EQ(reach(), threshold);
    EXPECT_FALSE(r.bird->IsInFrontOfSlingshot());
    place(edge + 1e-3f);
    EXPECT_TRUE(r.bird->IsInFrontOfSlingshot());
}

// A dying bird rolling down a plank a fraction of a degree off level keeps a steady
// speed above the rest limit, and Box2D never puts it to sleep: its turn still ends 15 s
// after its first contact, as at rest, and the next bird is called. A bird that comes to
// rest by itself ends at the first check that finds it so; with the template's rest
// speed a bird creeping slower than that counts as at rest.
TEST(Bird, TheTurnEndsAtRestOrFifteenSecondsAfterTheFirstContact) {
    constexpr float kStill = 0.001f;  // the rest speed of a bird without the template's
    constexpr float kTemplate = -1;   // the template's own rest speed
    struct Case {
        const char* name;
        float slopeDeg;  // the plank falls to the right
        float push;      // rolling speed along the plank when the bird is set down
        bool settles;
        bool damped = false;  // the template's damping after a hit, else the flight's
        int atLeastSeconds = 0;
        float restSpeed = kStill;
    } cases[] = {
        {"creeping down a 0.08 degree plank", 0.08f, 0.3f, true},
        {"rolling down a 0.5 degree plank", 0.5f, 0, true},
        {"set down on a level plank", 0, 0, false},
        {"rolling to a stop on a level plank", 0, 1.5f, false},
        // After a hit the bird brakes: it rests by the first check, 3 s after the contact.
        {"damped, rolling fast on a level plank", 0, 5.0f, false, true},
        {"damped, creeping down a 0.06 degree plank", 0.06f, 0.3f, false, true},
        {"undamped, rolling fast on a level plank", 0, 5.0f, false, false, 6},
        // About 0.016 units/s down the 0.08 degree plank: at rest for the template, at
        // its first check; 0.1 units/s down the 0.5 degree one is not.
        {"template rest speed, creeping down a 0.08 degree plank", 0.08f, 0.3f, false, false, 3, kTemplate},
        {"template rest speed, rolling down a 0.5 degree plank", 0.5f, 0, true, false, 0, kTemplate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PiecesWorld w;
        TraceLog trace;
        BirdVorl& bird = w.AddBird();
        BirdVorl& next = w.AddBird();
        // The rest checks of a bird without the template's quicker ones: 3 s after the
        // contact, then every second; without the damping after a hit, the slopes keep
        // the bird moving.
        bird._firstRestCheck = 3;
        bird._restCheckInterval = 1;
        ASSERT_GT(bird._restSpeed, 0.01f) << "the template's rest speed";
        if (c.restSpeed != kTemplate) bird._restSpeed = c.restSpeed;
        if (!c.damped) bird._linearDampingAfterHit = bird._angularDampingAfterHit = -1;
        sf::Object& plank = w.engine.ActiveScene().CreateObject("Plank");
        plank.SetActive(false);  // its shape is built from the fields set before it wakes
        plank.SetPosition({3, 2, 0});
        plank.SetRotation(-c.slopeDeg);
        plank.AddComponent<sf::BoxCollider2D>().size = {18, 0.2f};
        plank.SetActive(true);
        w.Frames(2);
        bird.LaunchBird();
        w.Frames(2);
        ASSERT_TRUE(bird.OutOfSlingShot());
        // Set down just above the plank's top, 7 units left of its middle.
        const float slope = std::tan(c.slopeDeg * 3.14159265f / 180);
        const float radius = bird.Collider()->WorldBounds().size.y / 2;
        bird.GetObject().SetPosition({-4, 2 + 7 * slope + 0.1f + radius + 0.01f, 0});
        bird.RigidBody()->SetVelocity(sf::Vec2{1, -slope}.Normalized() * c.push);
        bird.RigidBody()->SetAngularVelocity(-c.push / radius * 57.29578f);
        sf::Handle<BirdVorl> held(&bird);
        const float restSpeed = bird._restSpeed;
        int contact = -1, death = -1;
        float lastSpeed = 0;
        for (int f = 0; f < 60 * 40 && death < 0; ++f) {
            if (held && !held->HasDied()) lastSpeed = held->RigidBody()->Velocity().Length();
            w.Frames(1);
            if (contact < 0 && held && held->IsDying()) contact = f;
            if (!trace.Events("death").empty()) death = f;
        }
        ASSERT_GE(contact, 0) << "never touched the plank";
        ASSERT_GE(death, 0) << "the turn never ended";
        const auto settled = trace.Events("bird-settled");
        if (c.settles) {
            EXPECT_NEAR(death - contact, 15 * 60, 2) << "not at the check 15 s after the contact";
            EXPECT_GE(lastSpeed, restSpeed) << "it came to rest by itself";
            ASSERT_EQ(settled.size(), 1u);
            EXPECT_EQ(settled[0]["object"], "bird_0");
            EXPECT_EQ(settled[0]["checks"], 13);
        } else {
            EXPECT_LT(death - contact, c.damped ? 3 * 60 + 2 : 12 * 60) << "at rest, yet held its turn";
            EXPECT_GE(death - contact, c.atLeastSeconds * 60);
            EXPECT_LT(lastSpeed, restSpeed);
            EXPECT_TRUE(settled.empty());
        }
        EXPECT_EQ(trace.Events("death").at(0)["effect"], true);
        ASSERT_EQ(w.world->_birds.size(), 1u);
        EXPECT_EQ(w.world->GetCurrentBird(), &next);
        EXPECT_TRUE(next.JumpToSlingshot());
    }
}
