// The special birds: the blue bird's fan of children, the yellow bird's speed-up, the
// black bird's tap and its explosion after a contact, the white bird's egg.
#include <cmath>
#include "pieces/bird_blue_vorl.h"
#include "pieces/bird_vorl_black.h"
#include "pieces/bird_vorl_white.h"
#include "pieces/bird_yel_vorl.h"
#include "pieces/blast_effect.h"
#include "pieces_world.h"

using namespace pieces_test;

namespace {
const std::string kBirds = "Prefabs/GameWorld/Characters/Birds/";

// Degrees counter-clockwise from the right, between -180 and 180, so a difference of two results
// needs wrapping before it is compared.
float AngleOf(sf::Vec2 v) { return std::atan2(v.y, v.x) * sf::kRad2Deg; }

// A bird of the given template out of the slingshot, flying with `velocity`.
template <class T>
T& Flying(PiecesWorld& w, const std::string& name, sf::Vec3 at, sf::Vec2 velocity) {
    BirdVorl& bird = w.AddBird(name);
    // The bird gets its first frame before position, flags and velocity are set, so its start-up
    // cannot overwrite them. Velocity comes last and no frame follows, so the caller begins with
    // exactly this value.
    w.Frames(1);
    bird.GetObject().SetPosition(at);
    bird.SetIsFlying(true);
    // Marks the bird as past the slingshot, which a contact needs before it can start the bird's
    // death.
    bird.SetOutOfSlingShot(true);
    auto* rb = bird.RigidBody();
    rb->SetGravityScale(1);
    rb->SetVelocity(velocity);
    auto* t = dynamic_cast<T*>(&bird);
    EXPECT_NE(t, nullptr) << name << " does not carry its special bird class";
    return *t;
}
}  // namespace

// Compares type objects by address, so the class must match exactly: a special bird that carried
// plain BirdVorl would still be found by GetComponent but fail here.
TEST(SpecialBirds, TemplatesCarryTheirClasses) {
    PiecesWorld w;
    const std::pair<const char*, const sf::TypeInfo*> cases[] = {
        {"BirdBlack", &BirdVorlBlack::StaticType()}, {"BirdWhite", &BirdVorlWhite::StaticType()},
        {"BirdBlue", &BirdBlueVorl::StaticType()},   {"BirdYellow", &BirdYelVorl::StaticType()},
        {"BirdRed", &BirdVorl::StaticType()}};
    for (auto& [name, type] : cases) {
        sf::Object* t = PiecesWorld::Template(kBirds + name);
        ASSERT_NE(t, nullptr);
        auto* bird = t->GetComponent<BirdVorl>();
        ASSERT_NE(bird, nullptr) << name;
        EXPECT_EQ(&bird->Type(), type) << name;
        EXPECT_EQ(t->Tag(), "Bird") << name;
    }
}

// With n children a step of `angle` apart, child i leaves at angle * (n / 2 - i) from the flight.
// For 4 children and 10 degrees that is 20, 10, 0, -10: the even fan 15, 5, -5, -15 turned by 5. A
// single child is turned by the same half step, so it leaves at 5 and not straight ahead.
struct SplitCase {
    int children;
    float angle;
    float flight;                    // direction of the parent's flight, degrees
    std::vector<float> expected;     // children's directions relative to the flight
};

class BlueSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(BlueSplit, ChildrenLeaveInAFanTurnedByHalfAStep) {
    const SplitCase& c = GetParam();
    PiecesWorld w;
    TraceLog trace;
    BirdVorl& added = w.AddBird("BirdBlue");
    // The cast to a reference throws if the template carries another class, which fails the test
    // here.
    auto& blue = dynamic_cast<BirdBlueVorl&>(added);
    // Amount and angle are set before InitSpecialPower, because that request creates the children
    // and reads the amount.
    blue._childrenAmount = c.children;
    blue._angleBetweenBirds = c.angle;
    blue.GetObject().SendRequest("InitSpecialPower");
    ASSERT_EQ(blue.ChildrenBirds().size(), static_cast<size_t>(c.children));
    w.Frames(2);
    const float speed = 9;
    const sf::Vec2 v{speed * std::cos(c.flight * sf::kDeg2Rad), speed * std::sin(c.flight * sf::kDeg2Rad)};
    blue.GetObject().SetPosition({-2, 4, 0});
    blue.SetIsFlying(true);
    blue.SetOutOfSlingShot(true);
    blue.RigidBody()->SetGravityScale(1);
    blue.RigidBody()->SetVelocity(v);

    // Everything below is checked without running a frame, so gravity has not yet bent the paths
    // and the directions and speeds can be compared closely.
    blue.GetObject().SendRequest("SpecialAttack");

    for (size_t i = 0; i < blue.ChildrenBirds().size(); ++i) {
        BirdBlueVorl* child = blue.ChildrenBirds()[i].Get();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetObject().Name(), "BlueBird_Child" + std::to_string(i));
        const sf::Vec2 cv = child->RigidBody()->Velocity();
        // For a flight at -45 the single child leaves at -40, and -40 - (-45) = 5. Wrapping keeps
        // such a difference right when the two angles lie on either side of 180.
        EXPECT_NEAR(sf::WrapDegrees(AngleOf(cv) - c.flight), c.expected[i], 1e-3f) << "child " << i;
        EXPECT_NEAR(cv.Length(), speed, 1e-4f) << "child " << i;
        EXPECT_TRUE(child->IsFlying());
        EXPECT_TRUE(child->OutOfSlingShot()) << "so that its first contact starts its death";
        EXPECT_EQ(child->GetObject().Position(), sf::Vec3(-2, 4, 0));
        EXPECT_EQ(child->_spriteRenderer->color, sf::Color::White());
        EXPECT_FALSE(child->IsInvoking("IdleJump"));
        EXPECT_TRUE(child->TrailParticles()->_shootParticles);
        EXPECT_TRUE(child->Collider()->Enabled()) << "hidden children take room only from the split on";
    }
    // The parent is stopped, hidden and without collider, yet it is not dead: it holds the turn
    // until its children are done.
    EXPECT_EQ(blue.RigidBody()->Velocity(), sf::Vec2(0, 0));
    EXPECT_FALSE(blue.Collider()->Enabled());
    EXPECT_EQ(blue._spriteRenderer->color.a, 0.0f);
    EXPECT_FALSE(blue.TrailParticles()->_shootParticles);
    EXPECT_EQ(w.world->GetCurrentBird(), &blue) << "it stays the level's current bird";
    EXPECT_EQ(trace.Events("special").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SpecialBirds, BlueSplit,
                         ::testing::Values(SplitCase{4, 10, 30, {20, 10, 0, -10}},
                                           SplitCase{3, 5, 0, {7.5f, 2.5f, -2.5f}},
                                           SplitCase{1, 10, -45, {5}}));

// Children exist from InitSpecialPower on, long before a split. They must stay out of the level's
// list, or they would take turns of their own, and must have no collider, or they would push the
// parent about.
TEST(SpecialBirds, HiddenBlueChildrenAreNotBirdsOfTheLevel) {
    PiecesWorld w;
    BirdVorl& first = w.AddBird("BirdRed");
    auto& blue = dynamic_cast<BirdBlueVorl&>(w.AddBird("BirdBlue"));
    blue.GetObject().SendRequest("InitSpecialPower");
    w.Frames(2);
    ASSERT_EQ(blue.ChildrenBirds().size(), 3u);
    for (auto& h : blue.ChildrenBirds()) {
        ASSERT_TRUE(h.Alive());
        EXPECT_EQ(h->_spriteRenderer->color.a, 0.0f);
        EXPECT_TRUE(h->ChildrenBirds().empty()) << "children never make children";
        EXPECT_FALSE(h->Collider()->Enabled()) << "a hidden child takes no room";
    }
    EXPECT_EQ(w.world->_birds.size(), 2u);
    EXPECT_EQ(w.world->GetCurrentBird(), &first);
}

TEST(SpecialBirds, BlueParentDiesWithoutEffectOnceItsChildrenAreGone) {
    PiecesWorld w;
    TraceLog trace;
    auto& blue = dynamic_cast<BirdBlueVorl&>(w.AddBird("BirdBlue"));
    blue.GetObject().SendRequest("InitSpecialPower");
    w.Frames(2);
    // The list keeps its entries when a child is destroyed and the handles merely go dead, so
    // index 2 still means the third child further down.
    sf::Destroy(&blue.ChildrenBirds()[0]->GetObject());
    sf::Destroy(&blue.ChildrenBirds()[1]->GetObject());
    w.Frames(2);
    EXPECT_FALSE(blue.HasDied()) << "one child is still there";
    sf::Destroy(&blue.ChildrenBirds()[2]->GetObject());
    // The check runs as frames pass, and the second frame would show a death counted twice.
    w.Frames(2);
    EXPECT_TRUE(blue.HasDied());
    auto deaths = trace.Events("death");
    ASSERT_EQ(deaths.size(), 1u) << "counted once although the check repeats";
    EXPECT_FALSE(deaths[0]["effect"].get<bool>());
    EXPECT_TRUE(w.world->_birds.empty());
}

// With no children there is nothing to wait for, so the same check ends the parent on its very
// first frame.
TEST(SpecialBirds, BlueBirdWithoutChildrenDiesOnItsFirstFrame) {
    PiecesWorld w;
    auto& blue = dynamic_cast<BirdBlueVorl&>(w.AddBird("BirdBlue"));
    blue._childrenAmount = 0;
    blue.GetObject().SendRequest("InitSpecialPower");
    w.Frames(1);
    EXPECT_TRUE(blue.HasDied());
}

// The impulse of 2 on a mass of 1 adds 2 to the speed along the flight: (0, -5) becomes (0, -7). A
// bird standing still has no direction and must stay at 0; a division by its zero length would
// give a value that fails the comparison.
struct YellowCase {
    sf::Vec2 velocity, expected;
};

class YellowSpeedUp : public ::testing::TestWithParam<YellowCase> {};

TEST_P(YellowSpeedUp, ImpulseAlongTheFlight) {
    PiecesWorld w;
    auto& yellow = Flying<BirdYelVorl>(w, "BirdYellow", {-2, 5, 0}, GetParam().velocity);
    // The mass is fixed at 1 so that the force equals the change of speed, whatever the template
    // weighs.
    yellow.RigidBody()->SetMass(1);
    yellow._specialAttackForce = 2;
    yellow.GetObject().SendRequest("SpecialAttack");
    EXPECT_NEAR(yellow.RigidBody()->Velocity().x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(yellow.RigidBody()->Velocity().y, GetParam().expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(SpecialBirds, YellowSpeedUp,
                         ::testing::Values(YellowCase{{10, 0}, {12, 0}}, YellowCase{{0, -5}, {0, -7}},
                                           YellowCase{{0, 0}, {0, 0}}));

namespace {
// A pig and a plank a little to its right, with their places and lives after settling. The values
// are taken after 2 seconds because dropping onto the ground moves them and may cost life, which
// must not be put down to the bird.
struct Neighbours {
    VLPig* pig;
    BlockVorl* block;
    sf::Vec3 pigAt, blockAt;
    float pigLife, blockLife;
    Neighbours(PiecesWorld& w, float x) {
        pig = w.Spawn("Prefabs/GameWorld/Characters/Pigs/BasicSmall", {x, 0.25f, 0}).GetComponent<VLPig>();
        block = w.SpawnFixture("block_life20.json", {x + 0.8f, 0.6f, 0}).GetComponent<BlockVorl>();
        w.Seconds(2);  // settle on the ground
        pigAt = pig->GetObject().Position();
        blockAt = block->GetObject().Position();
        pigLife = pig->CurrentLife();
        blockLife = block->CurrentLife();
    }
};
}  // namespace

// The blast at (3.65, 1.0), reach 2: a pig (of the game's size) and a plank right under it, a loose plank
// 1.5 away to the right, another plank 3.2 away.
struct BlastScene {
    // Members are initialised in this order and each step needs the one before: the world, then
    // the pair that settles in it, then the two further planks. The trace comes after all of
    // these, so events from the first settling are not in it.
    PiecesWorld w;
    Neighbours n{w, 3};
    BlockVorl* loose = w.SpawnFixture("block_life20.json", {5.2f, 0.11f, 0}).GetComponent<BlockVorl>();
    BlockVorl* beyond = w.SpawnFixture("block_life20.json", {7.3f, 0.11f, 0}).GetComponent<BlockVorl>();
    sf::Vec3 looseAt, beyondAt;
    TraceLog trace;
    BirdVorlBlack* black = nullptr;
    explicit BlastScene(float damage) {
        // The three planks come from one fixture and share its name, so each gets its own for
        // Deaths to tell them apart.
        n.block->GetObject().SetName("Near");
        loose->GetObject().SetName("Loose");
        beyond->GetObject().SetName("Beyond");
        // The later two planks settle now; their places are read only afterwards.
        w.Seconds(1);
        looseAt = loose->GetObject().Position();
        beyondAt = beyond->GetObject().Position();
        black = &Flying<BirdVorlBlack>(w, "BirdBlack", {3.65f, 1.0f, 0}, {0.5f, 0});
        // Without gravity and at half a unit a second the bird stays practically where it was put,
        // so the distances hold.
        black->RigidBody()->SetGravityScale(0);
        black->_explosionArea = 2;
        black->_explosionPower = 8;
        black->_explosionDamage = damage;
    }
    // Counts by name in the trace, which still works when the piece itself has been freed.
    int Deaths(const std::string& object) const {
        int k = 0;
        for (const auto& d : trace.Events("death")) k += d["object"] == object;
        return k;
    }
};

TEST(SpecialBirds, BlackBirdTapBlastsWhatLiesWithinItsReach) {
    BlastScene b(10);
    b.black->GetObject().SendRequest("SpecialAttack");
    EXPECT_TRUE(b.black->HasDied());
    // Hurt through their own damage path, the nearer more, none killed by 10 at most.
    const float pigLoss = b.n.pigLife - b.n.pig->CurrentLife();
    const float blockLoss = b.n.blockLife - b.n.block->CurrentLife();
    const float looseLoss = 20 - b.loose->CurrentLife();
    EXPECT_GT(pigLoss, 5);
    EXPECT_GT(blockLoss, 5);
    EXPECT_GT(looseLoss, 0);
    EXPECT_LT(looseLoss, blockLoss) << "the damage falls off with distance";
    // One application of damage passes one step at most, so the count is 1 even when the loss
    // reaches below the second step at 12.
    EXPECT_EQ(b.n.block->SpriteChangedTimes(), 1) << "a damage step passed, as from a hit";
    EXPECT_FALSE(b.n.pig->HasDied());
    EXPECT_EQ(b.beyond->CurrentLife(), 20) << "beyond the reach";
    // Pushed away from the bird: the loose plank off to the right, the pig under it down.
    const sf::Vec2 v = b.loose->RigidBody()->Velocity();
    const sf::Vec2 away = (b.looseAt - b.black->GetObject().Position()).xy().Normalized();
    EXPECT_GT(v.x, 1);
    // The dot product of two unit vectors is the cosine of the angle between them; above 0.9 means
    // the push is within about 26 degrees of straight away from the bird.
    EXPECT_GT(v.Normalized().x * away.x + v.Normalized().y * away.y, 0.9f);
    EXPECT_LT(b.n.pig->RigidBody()->Velocity().y, -1);
    // The picture of the blast, gone once it has played.
    sf::Object* blast = sf::Find("Blast");
    ASSERT_NE(blast, nullptr);
    EXPECT_NE(blast->GetComponent<BlastEffect>(), nullptr);
    b.w.Seconds(1);
    EXPECT_EQ(sf::Find("Blast"), nullptr);
    EXPECT_GT(b.loose->GetObject().Position().x, b.looseAt.x + 0.3f);
    EXPECT_LT(sf::Vec3::Distance(b.beyond->GetObject().Position(), b.beyondAt), 1e-3f);
    EXPECT_EQ(b.trace.Events("explosion").size(), 1u);
    // The event counts the pieces reached: the pig, the near plank and the loose one, but not the
    // plank beyond.
    EXPECT_EQ(b.trace.Events("explosion")[0]["pieces"], 3);
}

TEST(SpecialBirds, BlackBirdBlastKillsAndScoresAsAHitDoes) {
    // At 100 the damage is still enough to kill the loose plank of life 20 near the edge of the
    // reach, in spite of the falloff.
    BlastScene b(100);
    // Taken after the scene has settled, so only what the blast earns is in the difference.
    const uint32_t before = ScoreHud::Total();
    // Names taken now: the pieces the blast kills are destroyed by the time they are counted.
    const std::vector<std::string> hit = {b.n.pig->GetObject().Name(), b.n.block->GetObject().Name(),
                                          b.loose->GetObject().Name()};
    b.black->GetObject().SendRequest("SpecialAttack");
    b.w.Seconds(1);
    for (const std::string& name : hit) EXPECT_EQ(b.Deaths(name), 1) << name;
    EXPECT_FALSE(b.beyond->HasDied());
    // The bird ends once as well, and the sum below leaves no room for points from its own death.
    EXPECT_EQ(b.Deaths("bird_0"), 1);
    // Two planks of 30 points and the pig's 50.
    EXPECT_EQ(ScoreHud::Total() - before, 30u + 30u + 50u);
}

// Tapped far from everything: the bird ends with its debris and sound, nothing moves.
TEST(SpecialBirds, BlackBirdTapInTheOpenEndsOnlyTheBird) {
    PiecesWorld w;
    Neighbours n(w, 3);
    TraceLog trace;
    auto& black = Flying<BirdVorlBlack>(w, "BirdBlack", {-3, 4, 0}, {0.5f, 0});
    black.RigidBody()->SetGravityScale(0);
    black.GetObject().SendRequest("SpecialAttack");
    w.Seconds(1);
    auto deaths = trace.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["kind"], "bird");
    // The tap must run the full death of the bird even when the blast finds no piece.
    EXPECT_TRUE(deaths[0]["effect"].get<bool>()) << "debris and sound";
    EXPECT_EQ(n.pig->CurrentLife(), n.pigLife);
    EXPECT_EQ(n.block->CurrentLife(), n.blockLife);
    EXPECT_LT(sf::Vec3::Distance(n.pig->GetObject().Position(), n.pigAt), 1e-3f);
}

// A contact only lights the fuse: the animation changes and the trail stops, but the bird is
// neither dying nor dead. The explosion comes when the animation ends.
TEST(SpecialBirds, BlackBirdContactPlaysExplodeThenExplodesOnce) {
    PiecesWorld w;
    TraceLog trace;
    auto& black = Flying<BirdVorlBlack>(w, "BirdBlack", {0, 3, 0}, {0, 0});
    black.TrailParticles()->_shootParticles = true;
    black.OnContact(ContactWith(nullptr, "Rect", 5));
    EXPECT_EQ(black.GetAnimator()->CurrentStateName(), "explode");
    EXPECT_TRUE(black.IsFlying()) << "keeps flying state and can still be tapped";
    EXPECT_FALSE(black.IsDying());
    EXPECT_FALSE(black.TrailParticles()->_shootParticles);
    EXPECT_TRUE(w.world->_birdTrajectory.empty()) << "the black bird never hands over its dots";
    // The fuse outlasts a bounce: a second on, the bird still glows and can be tapped;
    // when the explode animation ends, it blows.
    w.Seconds(1);
    EXPECT_FALSE(black.HasDied());
    EXPECT_EQ(black.GetAnimator()->CurrentStateName(), "explode");
    // Allows 2 more seconds and stops in the frame of the explosion, so the extra call to Explode
    // comes right after the death.
    for (int f = 0; f < 120 && !black.HasDied(); ++f) w.Frames(1);
    ASSERT_TRUE(black.HasDied());
    black.Explode();
    w.Seconds(1);
    auto deaths = trace.Events("death");
    ASSERT_EQ(deaths.size(), 1u) << "Explode after death does nothing";
    EXPECT_TRUE(deaths[0]["effect"].get<bool>());
}

// The same contact before the bird has left the slingshot must not light the fuse, or a bird
// touched while waiting would blow up there.
TEST(SpecialBirds, BlackBirdContactBeforeTheSlingshotDoesNotExplode) {
    PiecesWorld w;
    auto& black = Flying<BirdVorlBlack>(w, "BirdBlack", {0, 3, 0}, {0, 0});
    black.SetOutOfSlingShot(false);
    black.OnContact(ContactWith(nullptr, "Untagged", 5));
    w.Seconds(1);
    EXPECT_NE(black.GetAnimator()->CurrentStateName(), "explode");
    EXPECT_FALSE(black.HasDied());
}

TEST(SpecialBirds, WhiteBirdDropsTheEggWhichBreaksOnTheGround) {
    PiecesWorld w;
    TraceLog trace;
    auto& white = Flying<BirdVorlWhite>(w, "BirdWhite", {2, 5, 0}, {4, 0});
    sf::Rigidbody2D* egg = white.Egg();
    ASSERT_NE(egg, nullptr) << "bound to the template's egg at creation";
    // The egg leaves the bird and is removed after it breaks, so it is followed through a handle
    // and not through the bird.
    sf::Handle<sf::Object> eggObject(egg->GetObject());
    EXPECT_FALSE(eggObject->ActiveSelf());
    // Read before the attack, as the push is measured as a change: upward speed grows by
    // _pushUpForce divided by the mass.
    const float vy = white.RigidBody()->Velocity().y;

    white.GetObject().SendRequest("SpecialAttack");

    EXPECT_TRUE(eggObject->ActiveInHierarchy());
    EXPECT_NE(eggObject->Parent(), &white.GetObject()) << "the egg falls on its own";
    EXPECT_NEAR(eggObject->Position().x, 2, 1e-4f);
    EXPECT_LT(eggObject->Position().y, 5);
    EXPECT_LT(egg->Velocity().y, 0);
    EXPECT_NEAR(white.RigidBody()->Velocity().y, vy + white._pushUpForce / white.RigidBody()->Mass(), 1e-3f);
    // The bird lets go of the egg when it drops it, which is what makes a second attack push
    // without dropping anything.
    EXPECT_EQ(white.Egg(), nullptr);
    EXPECT_EQ(w.world->_birds.size(), 1u) << "the egg is no bird of the level";
    EXPECT_NE(eggObject->Tag(), "Bird");

    auto eggDeaths = [&] {
        // Reads with a default value, so trace lines that lack one of the keys are passed over and
        // do not throw.
        return std::count_if(trace.lines.begin(), trace.lines.end(), [](const nlohmann::json& l) {
            return l.value("event", "") == "death" && l.value("kind", "") == "egg";
        });
    };
    ASSERT_TRUE(w.SecondsUntil(3, [&] { return eggDeaths() > 0; })) << "the egg never broke";
    // The bird, pushed up, is still in the air: a contact with its own egg would have
    // started its death.
    EXPECT_FALSE(white.IsDying()) << "the egg hit its own bird";
    // Waits on after the first break, so a second one at a later contact would be counted.
    w.Seconds(3);
    EXPECT_EQ(eggDeaths(), 1) << "broke at its first contact";
    EXPECT_FALSE(eggObject.Alive()) << "removed after its debris";
}

TEST(SpecialBirds, TheEggHurtsThePigItFallsOn) {
    PiecesWorld w;
    Neighbours n(w, 2);
    const sf::Handle<VLPig> pig(n.pig);  // the egg may kill it, and a dead pig is freed
    // Placed right above the settled pig with no sideways speed, so the egg falls straight onto
    // it. A free fall of under 5 units takes about a second, and 2 are given.
    auto& white = Flying<BirdVorlWhite>(w, "BirdWhite", {n.pigAt.x, 5, 0}, {0, 0});
    white.GetObject().SendRequest("SpecialAttack");
    w.Seconds(2);
    EXPECT_TRUE(!pig.Alive() || pig->CurrentLife() < n.pigLife) << "the egg must hurt or kill the pig";
}

TEST(SpecialBirds, WhiteBirdWithoutEggOnlyPushesItselfUp) {
    PiecesWorld w;
    auto& white = Flying<BirdVorlWhite>(w, "BirdWhite", {2, 5, 0}, {4, 0});
    // The first attack uses up the egg; the second is the one measured, and its push must have the
    // same strength.
    white.GetObject().SendRequest("SpecialAttack");
    const float vy = white.RigidBody()->Velocity().y;
    white.GetObject().SendRequest("SpecialAttack");
    EXPECT_NEAR(white.RigidBody()->Velocity().y, vy + white._pushUpForce / white.RigidBody()->Mass(), 1e-3f);
}

namespace {
// A split at `delay` seconds after the launch (0: in the launch frame, before any
// physics step); < 0: no split.
struct BlueTurnCase {
    float delay;
    float launchAngle;  // degrees above the horizontal, toward the right
};

class BlueThenRed : public ::testing::TestWithParam<BlueTurnCase> {};
}  // namespace

// A blue bird followed by a red one, added as the level controller adds them (hidden
// children made on joining): whenever the split comes, the blue bird's turn ends and
// the red bird becomes ready on the selection point.
TEST_P(BlueThenRed, TheNextBirdBecomesReady) {
    // Plays a whole turn through the bird's own operations: pull, launch, split at the given
    // moment, then wait for the red bird. Cases differ in when the split comes, as it may fall
    // before the bird has cleared the slingshot, in flight or after a contact.
    const BlueTurnCase& c = GetParam();
    PiecesWorld w;
    sf::Object* blueTemplate = VLWorldAssets::BIRDS().at("BirdBlue");
    sf::Object* redTemplate = VLWorldAssets::BIRDS().at("BirdRed");
    ASSERT_TRUE(blueTemplate && redTemplate);
    w.world->AddBird1(blueTemplate);
    w.world->AddBird1(redTemplate);
    ASSERT_EQ(w.world->_birds.size(), 2u);
    auto* blue = dynamic_cast<BirdBlueVorl*>(w.world->GetCurrentBird());
    ASSERT_NE(blue, nullptr);
    // Both birds are held by handle, as the blue one is freed when its turn ends, within the loop
    // below.
    sf::Handle<BirdBlueVorl> parent(blue);
    sf::Handle<BirdVorl> red(w.world->_birds[1].Get());
    const sf::Vec3 s = w.world->SelectionPoint();
    const sf::Vec3 redAt = red->GetObject().Position();
    w.Seconds(2);
    ASSERT_EQ(blue->GetObject().Position(), s) << "its hidden children pushed it off the selection point";
    // Two seconds of waiting would show a hidden child taking up room, by moving either its parent
    // or the next bird.
    EXPECT_LT(std::fabs(red->GetObject().Position().x - redAt.x), 0.05f) << "the waiting bird was shoved";

    blue->SelectBird();
    const float a = c.launchAngle * sf::kDeg2Rad;
    for (int i = 0; i < 50; ++i) {
        // The pull is opposite to the launch direction: at 20 degrees the bird is held down and to
        // the left, at -30 up and to the left.
        blue->DragBird(s - sf::Vec3(std::cos(a), std::sin(a), 0) * blue->_dragRadius);
        w.Frames(1);
    }
    blue->LaunchBird();
    bool split = c.delay < 0;
    int frames = 0;
    // Ready means that the red bird is current, exactly on the selection point and no longer
    // jumping to it. The loop gives up after 30 s, and the checks below then fail.
    for (; frames < 60 * 30 && !(red && w.world->GetCurrentBird() == red.Get() &&
                                 red->GetObject().Position() == s && !red->JumpToSlingshot());
         ++frames) {
        // A delay of 0.5 becomes frame 30. A delay of 0 is met before the first frame, so the
        // split comes ahead of any physics step. A negative delay starts with the flag already set
        // and sends no request.
        if (!split && frames >= static_cast<int>(c.delay * 60)) {
            split = true;
            blue->GetObject().SendRequest("SpecialAttack");
        }
        w.Frames(1);
    }
    ASSERT_TRUE(red.Alive());
    // The turn has ended if the parent is dead, whether or not it has already been removed.
    EXPECT_FALSE(parent.Alive() && !parent->HasDied()) << "the blue bird's turn never ended";
    EXPECT_EQ(w.world->GetCurrentBird(), red.Get());
    EXPECT_EQ(red->GetObject().Position(), s) << "the red bird never became ready";
    // Ready means selectable and still there a moment later (nothing nudges it away).
    w.Seconds(1);
    EXPECT_EQ(red->GetObject().Position(), s);
    red->SelectBird();
    EXPECT_TRUE(red->IsSelected());
}

INSTANTIATE_TEST_SUITE_P(SpecialBirds, BlueThenRed,
                         ::testing::Values(BlueTurnCase{-1, 20}, BlueTurnCase{0, 20}, BlueTurnCase{1 / 60.0f, 20},
                                           BlueTurnCase{0.05f, 20}, BlueTurnCase{0.15f, 20},
                                           BlueTurnCase{0.3f, 20}, BlueTurnCase{0.6f, 20},
                                           BlueTurnCase{1.0f, 20}, BlueTurnCase{0.1f, -30},
                                           BlueTurnCase{0.5f, 60}),
                         [](const ::testing::TestParamInfo<BlueTurnCase>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sign of the angle is spelled as Up or Down. Delay 0.5 with angle 60
                             // gives Split500ms_LaunchUp60.
                             const BlueTurnCase& c = i.param;
                             const std::string when = c.delay < 0 ? "NoSplit" : "Split" + std::to_string(static_cast<int>(c.delay * 1000)) + "ms";
                             return when + "_Launch" + (c.launchAngle < 0 ? "Down" : "Up") +
                                    std::to_string(static_cast<int>(std::fabs(c.launchAngle)));
                         });


namespace {
// A flying blue bird with its children split off at (x, 3), where nothing is in reach.
BirdBlueVorl& SplitAt(PiecesWorld& w, float x, bool outOfSlingShot) {
    w.world->AddBird1(VLWorldAssets::BIRDS().at("BirdBlue"));
    // A second bird waits behind the blue one, so that there is somebody to pass the turn to.
    w.world->AddBird1(VLWorldAssets::BIRDS().at("BirdRed"));
    auto& blue = dynamic_cast<BirdBlueVorl&>(*w.world->GetCurrentBird());
    w.Frames(2);
    blue.GetObject().SetPosition({x, 3, 0});
    blue.SetIsFlying(true);
    // Must be set before the attack, as the split is made from the parent's state at that moment.
    // With false, a child's first contact does not start its death.
    blue.SetOutOfSlingShot(outOfSlingShot);
    blue.RigidBody()->SetGravityScale(1);
    blue.RigidBody()->SetVelocity({2, 1});
    blue.GetObject().SendRequest("SpecialAttack");
    return blue;
}
}  // namespace

// Children whose first contact cannot start their death (the split came before the
// bird passed the slingshot area) land and sleep: they end as birds at rest, and the
// turn passes to the next bird.
TEST(SpecialBirds, ChildrenThatLandWithoutTheirDeathStillEndTheTurn) {
    PiecesWorld w;
    TraceLog trace;
    BirdBlueVorl& blue = SplitAt(w, 0, false);
    // The parent is freed at the end of its turn, so the loop must watch a handle; the reference
    // is not used after that.
    sf::Handle<BirdBlueVorl> parent(&blue);
    sf::Handle<BirdVorl> red(w.world->_birds[1].Get());
    int frames = 0;
    while (parent.Alive() && frames < 60 * 20) {
        w.Frames(1);
        ++frames;
    }
    EXPECT_FALSE(parent.Alive()) << "the blue bird's turn never ended";
    EXPECT_EQ(w.world->GetCurrentBird(), red.Get());
    int withEffect = 0;
    for (auto& d : trace.Events("death"))
        if (d["object"].get<std::string>().rfind("BlueBird_Child", 0) == 0) withEffect += d["effect"].get<bool>();
    EXPECT_EQ(withEffect, 3) << "each child ends as a bird at rest, with its effect";
}

// A child that never comes to rest (kept creeping here) does not hold the level: the
// turn ends a bounded time after the split.
TEST(SpecialBirds, ChildrenThatNeverRestEndTheTurnInBoundedTime) {
    PiecesWorld w;
    BirdBlueVorl& blue = SplitAt(w, 0, true);
    sf::Handle<BirdBlueVorl> parent(&blue);
    // The creeping child may be removed by the time limit while the loop still runs, hence a
    // handle and a null check in each frame.
    sf::Handle<BirdBlueVorl> creeper = blue.ChildrenBirds()[0];
    int frames = 0;
    while (parent.Alive() && frames < 60 * 40) {
        if (BirdBlueVorl* c = creeper.Get())
            if (!c->HasDied()) c->RigidBody()->SetVelocity({0.005f, 0});
        // Its speed is set again before every frame, so friction and contacts cannot bring it to
        // rest.
        w.Frames(1);
        ++frames;
    }
    EXPECT_FALSE(parent.Alive()) << "a creeping child holds the turn for ever";
    // The turn must last more than 600 frames, or 10 s, and end within 2400, or 40 s: a limit that
    // is too short would cut off children still flying or rolling.
    EXPECT_GT(frames, 60 * 10) << "the limit leaves the children time to do their work";
    EXPECT_FALSE(w.world->_birds.empty());
}
