// The piece base: damage from the relative speed of contacts, damage steps with their
// sprites, death with and without effect, the sound gate and the out-of-world kill.
#include "pieces_world.h"

using namespace pieces_test;

namespace {

// A world with one started plank of life 20. The world is declared first, so it exists before the
// plank is spawned into it. Both pointers are plain ones and may be used only until the piece is
// removed.
struct Plank {
    PiecesWorld w{false};
    sf::Object* obj = nullptr;
    BlockVorl* block = nullptr;
    explicit Plank(sf::Vec3 at = {0, 0.11f, 0}) {
        obj = &w.SpawnFixture("block_life20.json", at);
        block = obj->GetComponent<BlockVorl>();
        w.Frames(1);
        // The total is static and shared by all tests, so it is cleared last, after the setup
        // frame.
        ScoreHud::ResetScore();
    }
    // Index of the shown sprite in _sprites, -1 for none of them.
    int Shown() const {
        // Compares by identity and returns the first match, so the result is only meaningful when
        // the entries are different sprites.
        const sf::Sprite* s = block->_spriteRenderer->sprite;
        for (size_t i = 0; i < block->_sprites.size(); ++i)
            if (block->_sprites[i] == s) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace

// _life 20 and four sprites: steps at 16, 12, 8, 4 and 0.
struct DamageCase {
    const char* what;
    std::vector<float> hits;  // relative speeds of successive contacts with a non-bird
    float life;
    // Counts steps passed, which can differ from the steps the life has fallen below, as one
    // contact passes one at most.
    int steps;
    int shown;  // entry of _sprites on show (0 also before any step)
    bool dead;
};

class DamageBySpeed : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageBySpeed, StepsAndSprites) {
    const DamageCase& c = GetParam();
    Plank p;
    sf::Object& other = sf::CreateObject("Rubble");
    // The contacts follow each other without a frame between them, so life falls by the listed
    // speeds alone.
    for (float speed : c.hits) p.block->OnContact(ContactWith(&other, "Untagged", speed));
    EXPECT_NEAR(p.block->CurrentLife(), c.life, 1e-4f);
    EXPECT_EQ(p.block->SpriteChangedTimes(), c.steps);
    EXPECT_EQ(p.Shown(), c.shown);
    EXPECT_EQ(p.block->HasDied(), c.dead);
}

// Traced for the 13 case: 20 - 13 = 7 lies below both 16 and 12, but only the first step is
// passed; the next contact, at speed 0, passes the second. Life is not held at 0: 25 leaves -5.
// Tests are named by index, as the descriptions contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Piece, DamageBySpeed,
    ::testing::Values(
        DamageCase{"just short of the first step", {3.99f}, 16.01f, 0, 0, false},
        DamageCase{"exactly on the first step", {4.0f}, 16, 1, 0, false},
        DamageCase{"second step shows entry 1", {4.0f, 4.0f}, 12, 2, 1, false},
        DamageCase{"one big hit passes one step only", {13.0f}, 7, 1, 0, false},
        DamageCase{"the next contact passes the next step, even at speed 0", {13.0f, 0.0f}, 7, 2, 1, false},
        DamageCase{"four steps show entries 0 to 3", {4, 4, 4, 4}, 4, 4, 3, false},
        DamageCase{"the fifth step plays no sprite just before the death", {4, 4, 4, 4, 4}, 0, 5, 3, true},
        DamageCase{"a single lethal hit", {25.0f}, -5, 1, 0, true}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(Piece, DamageStepsLieAtFourFifthsToOneFifthOfLife) {
    for (float life : {10.0f, 20.0f, 35.0f}) {
        SCOPED_TRACE(life);
        PiecesWorld w(false);
        sf::Object& o = w.SpawnFixture("block_life20.json", {0, 0.11f, 0}, {{"BlockVorl", {{"_life", life}}}});
        auto* block = o.GetComponent<BlockVorl>();
        ASSERT_EQ(block->CurrentLife(), life);
        sf::Object& other = sf::CreateObject("Rubble");
        for (int i = 0; i < 4; ++i) {
            const float step = life * (0.8f - 0.2f * static_cast<float>(i));
            // Brings the life to half a point above the step, and the contact then lands on it.
            // For life 10 and the first step at 8, 10 - 8 - 0.5 = 1.5 leaves 8.5, and 0.5 more
            // reaches 8.
            block->DealDamage(block->CurrentLife() - step - 0.5f);
            EXPECT_EQ(block->SpriteChangedTimes(), i) << "half a point above step " << i;
            block->OnContact(ContactWith(&other, "Untagged", 0.5f));
            EXPECT_EQ(block->SpriteChangedTimes(), i + 1) << "at step " << i;
            EXPECT_EQ(block->_spriteRenderer->sprite, block->_sprites[static_cast<size_t>(i)]);
        }
        EXPECT_FALSE(block->HasDied());
        // A fifth of the life is left after the fourth step; dealing exactly that much must kill.
        block->DealDamage(block->CurrentLife());
        EXPECT_TRUE(block->HasDied());
    }
}

// The fixture starts with the gate shut. While it is shut a step is counted but its sprite is not
// shown, and it is not made up for later.
TEST(Piece, SoundGateHoldsSpritesForTheFirstSecondButCountsSteps) {
    PiecesWorld w(false);
    sf::Object& o = w.SpawnFixture("block_life20.json", {0, 0.11f, 0}, {{"BlockVorl", {{"IsSoundd", false}}}});
    auto* block = o.GetComponent<BlockVorl>();
    // With no sprite set beforehand, any sprite written while the gate is shut would show.
    block->_spriteRenderer->sprite = nullptr;
    w.Frames(1);  // the first frame
    block->DealDamage(4);
    EXPECT_EQ(block->SpriteChangedTimes(), 1);
    EXPECT_EQ(block->_spriteRenderer->sprite, nullptr) << "a sprite changed while the gate was shut";
    // 1 + 58 = 59 frames are just under a second at 60 a second; the 2 frames after that take it
    // past the second.
    w.Frames(58);
    EXPECT_FALSE(block->IsSoundd);
    w.Frames(2);
    EXPECT_TRUE(block->IsSoundd) << "gate still shut a second after the first frame";
    // The first 4 points led to step one at 16, these lead to step two at 12, hence entry 1 and
    // not entry 0.
    block->DealDamage(4);
    EXPECT_EQ(block->_spriteRenderer->sprite, block->_sprites[1]) << "the next step shows the following sprite";
}

// Debris is expected only when the effect is asked for and the world is not in simulation.
struct DeathCase {
    bool withEffect;
    bool simulation;
    bool shoots;
};

class Death : public ::testing::TestWithParam<DeathCase> {};

TEST_P(Death, RunsOnceAndRemovesThePieceAfterTheEffect) {
    const DeathCase& c = GetParam();
    Plank p({0, 3, 0});
    TraceLog trace;
    p.w.world->_isSimulation = c.simulation;
    p.block->GetComponent<sf::Rigidbody2D>()->SetVelocity({1, 2});
    p.block->Die(c.withEffect);
    // Asks for the effect even where the first call did not, so a second run would show as debris,
    // double points or another event.
    p.block->Die(true);  // a second death does nothing
    EXPECT_EQ(p.block->DestroyEffect()->_shootParticles, c.shoots);
    EXPECT_EQ(p.block->RigidBody()->Velocity(), sf::Vec2(0, 0));
    EXPECT_EQ(p.block->_spriteRenderer->color.a, 0.0f);
    EXPECT_FALSE(p.block->Collider()->Enabled());
    EXPECT_EQ(ScoreHud::Total(), 30u) << "a block tagged Rect credits its points once";
    auto deaths = trace.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["object"], "TestPlank");
    EXPECT_EQ(deaths[0]["kind"], "block");
    EXPECT_EQ(deaths[0]["effect"], c.shoots);
    EXPECT_EQ(deaths[0]["points"], 30);
    // The object is freed during the waits below, so it is watched through a handle. The plank
    // goes between 0.4 and 0.6 s after its death, with or without debris.
    sf::Handle<sf::Object> h(p.obj);
    p.w.Seconds(0.4);
    EXPECT_TRUE(h.Alive()) << "removed before the effect's lifetime";
    p.w.Seconds(0.2);
    EXPECT_FALSE(h.Alive()) << "kept after the effect's lifetime";
}

INSTANTIATE_TEST_SUITE_P(Piece, Death,
                         ::testing::Values(DeathCase{true, false, true}, DeathCase{false, false, false},
                                           DeathCase{true, true, false}));

TEST(Piece, OnlyPiecesTaggedRectCreditPoints) {
    Plank p;
    p.obj->SetTag("Untagged");
    p.block->Die(true);
    EXPECT_EQ(ScoreHud::Total(), 0u);
}

// A piece 1 unit wide (the plank) is out of the world once x - 0.5 > 12.75.
struct OutCase {
    // For the plank, 13.2 - 0.5 = 12.7 is still inside and 13.3 - 0.5 = 12.8 is outside.
    float x;
    bool killed;
};

class OutOfWorld : public ::testing::TestWithParam<OutCase> {};

TEST_P(OutOfWorld, KillsOnceWithoutEffect) {
    const OutCase& c = GetParam();
    PiecesWorld w(false);
    TraceLog trace;
    ScoreHud::ResetScore();
    // Both sides, on a shelf so that nothing falls.
    for (float side : {1.0f, -1.0f}) {
        // The shelf's top is at 4.5 + 0.5 = 5, so a plank 0.22 thick centred at 5.11 rests on it
        // from the start. Without it a fall could cause the death instead of the sideways limit.
        sf::Object& shelf = sf::CreateObject("Shelf");
        shelf.SetPosition({side * c.x, 4.5f, 0});
        auto& box = shelf.AddComponent<sf::BoxCollider2D>();
        box.size = {1.2f, 1};
        box.Rebuild();
        w.SpawnFixture("block_life20.json", {side * c.x, 5.11f, 0});
    }
    w.Frames(30);
    auto deaths = trace.Events("death");
    EXPECT_EQ(deaths.size(), c.killed ? 2u : 0u);
    for (auto& d : deaths) EXPECT_EQ(d["effect"], false);
    EXPECT_EQ(ScoreHud::Total(), c.killed ? 60u : 0u) << "points credited once per block";
}

INSTANTIATE_TEST_SUITE_P(Piece, OutOfWorld, ::testing::Values(OutCase{13.2f, false}, OutCase{13.3f, true}));

// The second pig stays inside, so the list must shrink from two to one and not be emptied.
TEST(Piece, PigOutOfTheWorldReportsToKillPigOnce) {
    PiecesWorld w(false);
    TraceLog trace;
    ScoreHud::ResetScore();
    sf::Object& pig = w.Spawn("Prefabs/GameWorld/Characters/Pigs/BasicSmall", {14, 0.3f, 0});
    sf::Object& other = w.Spawn("Prefabs/GameWorld/Characters/Pigs/BasicSmall", {0, 0.3f, 0});
    w.world->_pigs.emplace_back(pig.GetComponent<VLPig>());
    w.world->_pigs.emplace_back(other.GetComponent<VLPig>());
    sf::Handle<VLPig> gone(pig.GetComponent<VLPig>());
    // Splits the death in two stages: after 6 frames the pig is dying but still there, and 30 more
    // take it past its removal.
    w.Frames(6);  // inside the destroy effect's lifetime: dead, not yet removed
    ASSERT_TRUE(gone.Alive());
    EXPECT_TRUE(gone->IsDying());
    w.Frames(30);  // until it is removed
    EXPECT_FALSE(gone.Alive());
    EXPECT_EQ(ScoreHud::Total(), 50u);
    EXPECT_EQ(w.world->_pigs.size(), 1u);
    auto deaths = trace.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["kind"], "pig");
}

TEST(Piece, PigDiesFromAHardContactAndReportsItsDeath) {
    PiecesWorld w(false);
    ScoreHud::ResetScore();
    sf::Object& pig = w.Spawn("Prefabs/GameWorld/Characters/Pigs/BasicSmall", {0, 0.3f, 0});
    VLPig* p = pig.GetComponent<VLPig>();
    w.world->_pigs.emplace_back(p);
    w.world->_pigs.emplace_back(nullptr);  // keeps the level from clearing
    w.Frames(2);
    sf::Object& rock = sf::CreateObject("Rock");
    // Leaves half a point of life, so the next contact at 0.5 reaches exactly 0. No frame follows,
    // so the points must be credited within the contact itself.
    p->OnContact(ContactWith(&rock, "Untagged", p->_life - 0.5f));
    EXPECT_FALSE(p->HasDied());
    p->OnContact(ContactWith(&rock, "Untagged", 0.5f));
    EXPECT_TRUE(p->HasDied());
    EXPECT_EQ(ScoreHud::Total(), 50u);
}
