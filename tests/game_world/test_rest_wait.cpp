// How long the outcome check waits for the level to come to rest. A round piece rolling
// down a plank that is a fraction of a degree off level reaches a steady speed above
// Box2D's sleep tolerances and keeps the plank awake with it: the wait is bounded, and
// everything that comes to rest by itself still ends at the first check that finds it so.
#include <cmath>
#include <string>
#include <vector>
#include "world_fixture.h"
#include "pieces/vl_pig.h"
#include "platform/core/trace.h"
#include "support/recorders.h"

namespace {

constexpr int kChecks = 60;  // moving checks a wait takes before it settles the level

struct RestWaitTest : WorldTest {
    support::TraceRecorder trace;  // from when the level is at rest

    void SetUp() override {
        WorldTest::SetUp();
        world->hasFailed = false;
        Build(1);    // one bird, one pig, one block, all well right of x = 3
        Seconds(3);  // at rest and asleep
        ASSERT_EQ(world->GetLevelStability(), 0.0f);
        ASSERT_EQ(world->GetPigsStability(), 0.0f);
        trace.Clear();
    }
    std::vector<nlohmann::json> Settled() const { return trace.Events("settled"); }

    // An object made inactive, so that its body and shapes are built from the fields
    // set before Activate.
    sf::Object& Made(const char* name, sf::Object* parent, sf::Vec3 at, float rotation) {
        sf::Object& o = engine.ActiveScene().CreateObject(name, parent);
        o.SetActive(false);
        o.SetPosition(at);
        o.SetRotation(rotation);
        return o;
    }
    // A static ramp with a plank (a piece of the structure) lying on it, both falling to
    // the right by `slopeDeg`; returns the plank.
    sf::Rigidbody2D& Plank(float slopeDeg) {
        sf::Object& ramp = Made("Ramp", nullptr, {0, -3.9f, 0}, -slopeDeg);
        ramp.AddComponent<sf::BoxCollider2D>().size = {6, 0.2f};
        ramp.SetActive(true);
        sf::Object& plank = Made("Plank", sf::Find("Blocks"), {0, -3.6f, 0}, -slopeDeg);
        auto& rb = plank.AddComponent<sf::Rigidbody2D>();
        plank.AddComponent<sf::BoxCollider2D>().size = {5, 0.2f};
        plank.SetActive(true);
        return rb;
    }
    // Sets `o` down on the plank's top, 2 units left of its middle.
    void SetOnPlank(sf::Object& o, float slopeDeg, float radius) {
        const float x = -2;
        o.SetPosition({x, -3.5f - x * std::tan(slopeDeg * 3.14159265f / 180) + radius + 0.01f, 0});
    }
    // Round like the fixture's pig, and as damped.
    sf::Rigidbody2D& RoundBlock() {
        sf::Object& o = Made("Round", sf::Find("Blocks"), {-2, 0, 0}, 0);
        auto& rb = o.AddComponent<sf::Rigidbody2D>();
        rb.angularDamping = 2;
        o.AddComponent<sf::CircleCollider2D>().radius = 0.25f;
        o.SetActive(true);
        return rb;
    }
    bool AtRest(bool withPigs) const {
        return world->GetLevelStability() == 0 && (!withPigs || world->GetPigsStability() == 0);
    }
};

TEST_F(RestWaitTest, ARollThatNeverSleepsIsSettledAndEverythingElseEndsAtTheFirstCheckAtRest) {
    struct Case {
        const char* name;
        float slopeDeg;
        bool pigRolls;  // the level's pig rolls (failed check); else a round block (cleared check)
        bool settles;
    } cases[] = {
        {"pig down a 0.2 degree plank", 0.2f, true, true},
        {"pig on a level plank", 0, true, false},
        {"round block down a 0.2 degree plank", 0.2f, false, true},
        {"round block on a level plank", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {  // a fresh level for each
            TearDown();
            trace.Clear();
            SetUp();
        }
        sf::Rigidbody2D& plank = Plank(c.slopeDeg);
        VLPig* pig = world->_pigs.at(0).Get();
        sf::Rigidbody2D& roller = c.pigRolls ? *pig->GetComponent<sf::Rigidbody2D>() : RoundBlock();
        SetOnPlank(roller.GetObject(), c.slopeDeg, 0.25f);
        Seconds(0.5);
        roller.SetVelocity({0.6f, 0});  // still moving when the wait starts
        Seconds(0.5);
        const std::string panel = c.pigRolls ? "UI/RewardedPanel" : "UI/LevelCompletePanel";
        if (c.pigRolls) {
            auto birds = world->_birds;
            for (auto& b : birds) world->KillBird(b.Get());
        } else {
            auto pigs = world->_pigs;
            for (auto& p : pigs) world->KillPig(p.Get());
        }
        // Frame by frame: when the level was last seen coming to rest, and when the
        // outcome opened (checks fall on whole seconds from the start of the wait).
        int restSince = -1, shownAt = -1;
        for (int f = 1; f <= (kChecks + 5) * 60 && shownAt < 0; ++f) {
            Frames(1);
            if (!AtRest(c.pigRolls)) restSince = -1;
            else if (restSince < 0) restSince = f;
            if (Shown(panel)) shownAt = f;
        }
        ASSERT_GT(shownAt, 0) << "no outcome";
        const int second = (shownAt + 30) / 60;
        EXPECT_LE(std::abs(shownAt - second * 60), 1) << "opened between two checks, at frame " << shownAt;
        if (c.settles) {
            EXPECT_EQ(second, kChecks);
            ASSERT_EQ(Settled().size(), 1u);
            EXPECT_EQ(Settled()[0].value("checks", 0), kChecks);
            EXPECT_GE(Settled()[0].value("bodies", 0), 2);  // the roller and the plank it kept awake
            // Asleep where they stopped, they stay so: the pig cannot die behind the screen.
            Seconds(5);
            EXPECT_FALSE(roller.IsAwake());
            EXPECT_FALSE(plank.IsAwake());
            EXPECT_TRUE(AtRest(c.pigRolls));
            if (c.pigRolls) {
                EXPECT_EQ(world->_pigs.size(), 1u);
            }
        } else {
            EXPECT_TRUE(Settled().empty());
            EXPECT_GT(restSince, 60) << "the roller was at rest by the first check: no retry was tested";
            EXPECT_LE(shownAt - restSince, 60) << "a check at rest let it pass";
        }
        EXPECT_FALSE(Shown("UI/GameoverPanel"));
        if (c.pigRolls) {
            EXPECT_FALSE(Shown("UI/LevelCompletePanel"));
        }
    }
}

// The count starts again with each wait: a second wait in the same level (the last
// bird given back for an advert) gets its full bound.
TEST_F(RestWaitTest, EachWaitCountsItsOwnChecks) {
    sf::Object& o = engine.ActiveScene().CreateObject("Glider", sf::Find("Blocks"));
    o.SetPosition({0, 3, 0});
    auto& rb = o.AddComponent<sf::Rigidbody2D>();
    rb.SetGravityScale(0);
    o.AddComponent<sf::BoxCollider2D>();
    rb.SetVelocity({0.05f, 0});
    auto birds = world->_birds;
    for (auto& b : birds) world->KillBird(b.Get());
    Seconds(kChecks - 0.5);
    EXPECT_FALSE(Shown("UI/RewardedPanel"));
    rb.SetVelocity({0, 0});
    Seconds(1);
    ASSERT_TRUE(Shown("UI/RewardedPanel"));  // at rest by itself, at the last check
    EXPECT_TRUE(Settled().empty());

    engine.ActiveScene().FindIncludingInactive("UI/RewardedPanel")->SetActive(false);
    world->hasFailed = true;
    world->RewardedVideoRestart();
    Seconds(0.5);
    rb.SetVelocity({0.05f, 0});
    world->KillBird(world->_birds.at(0).Get());
    Seconds(kChecks - 0.5);
    EXPECT_FALSE(Shown("UI/GameoverPanel")) << "the first wait's checks were counted on";
    Seconds(1);
    EXPECT_TRUE(Shown("UI/GameoverPanel"));
    ASSERT_EQ(Settled().size(), 1u);
    EXPECT_FALSE(rb.IsAwake());
}

}  // namespace
