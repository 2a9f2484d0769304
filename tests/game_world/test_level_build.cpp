// Building a level from its definition on the fixture scene: placements, names,
// counts, the camera fit, hand-placed levels and broken definitions.
#include "world_fixture.h"
#include "game_world/level_manager.h"
#include "input_camera/gameplay_camera_vorl.h"
#include "pieces/vl_pig.h"
#include "platform/core/random.h"

namespace {

TEST_F(WorldTest, ThreeBirdsStandAtPAndOneAndAHalfUnitsLeft) {
    Build(0);
    sf::Object* sling = world->Slingshot();
    ASSERT_NE(sling, nullptr);
    EXPECT_EQ(sling->Name(), "Slingshot");
    EXPECT_EQ(sling->Parent(), world->AddParent.Get());
    ExpectNear(sling->Position(), {-8, -3.5, 0});
    const sf::Vec3 p{-8.15f, -2.7f, 1};  // slingshot minus (0.15, -0.8, -1)
    ASSERT_EQ(world->_birds.size(), 3u);
    // The gaps are uneven: the second bird stands one unit left of P, at x = -9.15, and the third
    // only half a unit further, at x = -9.65.
    const float dx[3] = {0, 1, 1.5f};
    for (size_t i = 0; i < 3; ++i) {
        sf::Object& b = Bird(i)->GetObject();
        EXPECT_EQ(b.Name(), "bird_" + std::to_string(i));
        EXPECT_EQ(b.Parent()->Name(), "Birds");
        ExpectNear(b.Position(), p - sf::Vec3(dx[i], 0, 0));
        // Only the bird on the slingshot is weightless, so it hangs at P; the ones waiting behind
        // it keep normal gravity.
        EXPECT_EQ(Gravity(b), i == 0 ? 0.0f : 1.0f) << "bird " << i;
    }
    EXPECT_EQ(world->GetCurrentBird(), Bird(0));
    ExpectNear(world->DragDistance(), {0, 0, 0});  // the pouch rests on P
    EXPECT_TRUE(world->IsSlingshotBaseActive());
}

TEST_F(WorldTest, PigsAtTheirAnchorsAndTheStructureUnderBlocks) {
    Build(0);
    ASSERT_EQ(world->_pigs.size(), 2u);
    const sf::Vec3 anchors[2] = {{3.5f, -2.7f, 0}, {4.5f, -2.7f, 0}};
    for (size_t i = 0; i < 2; ++i) {
        sf::Object& pig = world->_pigs[i]->GetObject();
        EXPECT_EQ(pig.Parent()->Name(), "Pigs");
        ExpectNear(pig.Position(), anchors[i]);
    }
    auto blocks = world->BlocksInScene();
    // BlocksInScene lists whole structures, here one with two children, while BlocksAtStart below
    // counts the bodies inside it, so the same level gives 1 and 2.
    ASSERT_EQ(blocks.size(), 1u);
    ExpectNear(blocks[0]->Position(), {4, -4, 0});
    EXPECT_EQ(blocks[0]->ChildCount(), 2u);
    EXPECT_EQ(world->PigsAtStart(), 2);
    EXPECT_EQ(world->BirdsAtStart(), 3);
    EXPECT_EQ(world->BlocksAtStart(), 2);  // two bodies in the one structure
    EXPECT_FLOAT_EQ(world->LevelWidth, 25.5f);
    EXPECT_FLOAT_EQ(world->LevelHeight, 11.58f);
    EXPECT_EQ(GameWorldVorl::_levelTimesTried, 0);
}

TEST_F(WorldTest, OneBirdWaitsAtTheSelectionPointWithoutGravity) {
    Build(1);
    ASSERT_EQ(world->_birds.size(), 1u);
    sf::Object& b = Bird(0)->GetObject();
    EXPECT_EQ(b.Name(), "bird_0");
    ExpectNear(b.Position(), {-8.15f, -2.7f, 1});
    EXPECT_EQ(Gravity(b), 0.0f);
}

TEST_F(WorldTest, CameraWidthFitsTheStructure) {
    // One 2x2 collider centred at (5, 0): left 4, top 1, extent max(2, |1 - 5.79|),
    // width |12.75 + 4| + 4.79 + 0.5 = 22.04, inside the fixture camera's limits.
    Build(1);
    auto* cam = world->GameplayCam.Get();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->_initialCameraRect.w, 22.04f, 1e-3f);
    ExpectNear(cam->GetObject().Position(), {0, -1, -10});
    // The camera clamps what it is asked for to its own limits.
    cam->SetCameraWidth(100);
    EXPECT_FLOAT_EQ(cam->_initialCameraRect.w, cam->_maxWidth);
    cam->SetCameraWidth(1);
    EXPECT_FLOAT_EQ(cam->_initialCameraRect.w, cam->_minWidth);
}

TEST_F(WorldTest, SevenBirdsInRowsOfFive) {
    // The row starts are jittered at random; a fixed seed gives the same draws on each run, so the
    // inequality at the end does not depend on luck.
    sf::Random::Seed(7);
    Build(2);
    ASSERT_EQ(world->_birds.size(), 7u);
    const float w = 0.5f;  // drawn width of the fixture bird
    const sf::Vec3 sling = world->Slingshot()->Position();
    // This is the x of P, the spot where the first bird rests, and the first row is measured from
    // it.
    const float px = sling.x - 0.15f;
    for (int k = 1; k <= 4; ++k) {
        sf::Vec3 pos = Bird(static_cast<size_t>(k))->GetObject().Position();
        // Neighbours are 1.75 bird widths apart, 0.875 units here, so bird 1 stands 0.875 left of
        // P and bird 4 stands 3.5 left of it.
        EXPECT_NEAR(pos.x, px - 1.75f * w * static_cast<float>(k), 1e-4f) << "bird " << k;
        // The waiting birds stand at the slingshot's own height, which is 0.8 below P.
        EXPECT_NEAR(pos.y, sling.y, 1e-4f) << "bird " << k;
    }
    // From bird 5 on, the offset is taken from the slingshot itself and not from P. Subtracting
    // the regular place, 0.875 left for bird 5 and 1.75 left for bird 6, leaves just the random
    // part, which may reach half a unit either way.
    float j5 = Bird(5)->GetObject().Position().x - (sling.x - 1.75f * w);
    float j6 = Bird(6)->GetObject().Position().x - (sling.x - 3.5f * w);
    EXPECT_LE(std::fabs(j5), 0.5f);
    EXPECT_LE(std::fabs(j6), 0.5f);
    EXPECT_NE(j5, j6);  // each row start draws its own jitter
    EXPECT_EQ(Bird(6)->GetObject().Name(), "bird_6");
}

TEST_F(WorldTest, ALeftoverChildMakesTheLevelHandPlaced) {
    sf::Object* blocks = sf::Find("Blocks");
    sf::Object& leftover = engine.ActiveScene().CreateObject("Leftover", blocks);
    leftover.AddComponent<sf::Rigidbody2D>();
    sf::Object& sling = engine.ActiveScene().CreateObject("Slingshot");
    engine.ActiveScene().CreateObject("slingshot_base", &sling);
    // A value other than zero, so that a build which reset or raised the counter would be noticed
    // below.
    GameWorldVorl::_levelTimesTried = 4;
    Build(0);
    EXPECT_EQ(world->Slingshot(), &sling);   // the scene's own slingshot, none copied
    EXPECT_TRUE(world->_birds.empty());
    EXPECT_EQ(world->PigsAtStart(), 0);      // counts are not recorded
    EXPECT_EQ(GameWorldVorl::_levelTimesTried, 4);
    // The leftover is still the only child, so nothing from the definition was added beside it.
    EXPECT_EQ(blocks->ChildCount(), 1u);
    // The counter is static and outlives this test's world; left at 4 it would carry over into
    // later tests in the same process that expect 0.
    GameWorldVorl::_levelTimesTried = 0;
}

TEST_F(WorldTest, RebuildingReplacesTheLevel) {
    Build(0);
    Frames(1);
    // What the screens do before a restart: clear the level's parents.
    for (const char* n : {"Blocks", "Birds", "Pigs"})
        for (sf::Object* c : sf::Find(n)->Children()) sf::Destroy(c);
    for (sf::Object* c : world->AddParent->Children()) sf::Destroy(c);
    // A child still under "Blocks" when the build runs would make the level count as hand-placed,
    // so the destroyed objects get a frame to go first.
    Frames(1);
    // Level 1 has fewer birds and pigs than level 0 (one bird against three), so anything left
    // from the first build shows up in the child counts.
    Build(1);
    Frames(1);
    EXPECT_EQ(sf::Find("Birds")->ChildCount(), 1u);
    EXPECT_EQ(sf::Find("Pigs")->ChildCount(), 1u);
    EXPECT_EQ(sf::Find("Blocks")->ChildCount(), 1u);
    // The count is replaced, not added to: a running sum would give 3 + 1 = 4.
    EXPECT_EQ(world->BirdsAtStart(), 1);
}

TEST_F(WorldTest, AMissingPigAnchorStopsTheBuildWithAnIndexError) {
    // The counters are set by hand instead of through Build, so that EXPECT_THROW wraps nothing
    // but the call under test.
    NewLevelScript::Instance->MapCounter = 0;
    NewParentScript::Instance->Counter = 3;
    EXPECT_THROW(world->VLGameWordUI(), std::out_of_range);
    // A level number past the map's last definition.
    NewParentScript::Instance->Counter = 9;
    EXPECT_THROW(world->LevelDefinition(), std::out_of_range);
}

TEST_F(WorldTest, ScoreMethodSumsTheFirstStructureAndFiftyAPig) {
    NewParentScript::Instance->Counter = 0;
    // The component is read from the definition itself and no level is built, so the score comes
    // from the definition's data and not from pieces in the scene.
    LevelManager* m = world->LevelDefinition().GetComponent<LevelManager>();
    ASSERT_NE(m, nullptr);
    m->ScoreMethod();
    EXPECT_EQ(m->Score_Count, "130");  // 10 + 20 + 2 x 50
}

}  // namespace
