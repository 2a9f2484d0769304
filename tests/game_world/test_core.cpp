// Constants and enumerations, the catalogue, the scene singleton and the object pool.
#include <gtest/gtest.h>
#include "game_world/constants_vorl.h"
#include "game_world/game_world_vorl.h"
#include "game_world/level_loader_vorl.h"
#include "game_world/object_pool_vorl.h"
#include "game_world/vl_world_assets.h"
#include "pieces/particle_vorl.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"

namespace {

// Points the engine at a small asset tree made for these tests, so the counts and names below
// depend on the fixtures and not on the game's own assets.
sf::EngineConfig Fixture() {
    sf::EngineConfig c;
    c.assetsDir = SLINGFALL_TEST_FIXTURES "/game_world/assets";
    return c;
}

TEST(Constants, ValuesAndEnumerations) {
    EXPECT_EQ(ConstantsVorl::SLING_SELECT_POS, sf::Vec3(0.15f, -0.8f, -1));
    EXPECT_EQ(ConstantsVorl::SLING_STANDARD_POS, sf::Vec3(-6, -2.5f, 0));
    EXPECT_EQ(ConstantsVorl::LEVEL_ORIGINAL_SIZE, sf::Vec2(25.5f, 11.58f));
    EXPECT_EQ(ConstantsVorl::CAMERA_STANDARD_MIN_WIDTH, 15.0f);
    EXPECT_EQ(ConstantsVorl::CAMERA_STANDARD_MAX_WIDTH, 17.5f);
    EXPECT_EQ(ConstantsVorl::BLOCK_PARTCICLE_PER_SYSTEM, 25);
    EXPECT_EQ(ConstantsVorl::BLOCK_PARTCICLE_SYSTEM_AMOUNT, 25);
    EXPECT_EQ(ConstantsVorl::DEFAULT_LEVELS_FOLDER, "Levels");
    EXPECT_EQ(ConstantsVorl::MOUSE_SENSIBILITY, 0.65f);
    // Picks out values from each enumeration instead of listing them all. An enumerator inserted
    // ahead of a listed one shifts it and fails its row: a new entry before sice, for example,
    // would turn its 12 into 13.
    struct Row { int value, expected; const char* name; } rows[] = {
        {int(BIRDS::BirdBlack), 0, "BirdBlack"}, {int(BIRDS::BirdBlue), 1, "BirdBlue"},
        {int(BIRDS::BirdRed), 2, "BirdRed"}, {int(BIRDS::BirdWhite), 3, "BirdWhite"},
        {int(BIRDS::BirdYellow), 4, "BirdYellow"},
        {int(PIGS::BasicBig), 0, "BasicBig"}, {int(PIGS::BasicMedium), 1, "BasicMedium"},
        {int(PIGS::BasicSmall), 2, "BasicSmall"},
        {int(BLOCKS::Circle), 0, "Circle"}, {int(BLOCKS::RectFat), 3, "RectFat"},
        {int(BLOCKS::SquareHole), 7, "SquareHole"}, {int(BLOCKS::TriangleHole), 11, "TriangleHole"},
        {int(MATERIALS::wood), 0, "wood"},
        {int(CHILD_MATERIALS::stone), 1, "stone"}, {int(CHILD_MATERIALS::sice), 12, "sice"},
        {int(CHILD_MATERIALS::coco), 13, "coco"}, {int(CHILD_MATERIALS::tipanu), 17, "tipanu"},
        {int(CHILD_MATERIALS::spiller), 22, "spiller"},
        {int(OBJECTS_SFX::DAMAGE), 0, "DAMAGE"}, {int(OBJECTS_SFX::DIE), 1, "DIE"},
        {int(OBJECTS_SFX::SHOT), 5, "SHOT"}, {int(OBJECTS_SFX::MISC2), 7, "MISC2"},
        {int(SLINGSHOT_LINE_POS::SLING), 0, "SLING"}, {int(SLINGSHOT_LINE_POS::BIRD), 1, "BIRD"},
    };
    for (auto r : rows) EXPECT_EQ(r.value, r.expected) << r.name;
}

// The trail folder is read as an ordered list, while birds and pigs are looked up by object name.
// The engine comes first because the catalogue loads through its assets folder.
TEST(Catalogue, FoldersInTheirOrderAndKeyedByName) {
    sf::Engine engine(Fixture());
    // Only templates of the trail folder, in file-name order; the SVG there is skipped.
    const auto& trail = VLWorldAssets::TRAIL_PARTICLES();
    ASSERT_EQ(trail.size(), 2u);
    EXPECT_EQ(trail[0]->Name(), "Dot");
    EXPECT_EQ(trail[1]->Name(), "Wide");
    EXPECT_EQ(VLWorldAssets::BIRDS().size(), 2u);
    EXPECT_EQ(VLWorldAssets::BIRDS().count("BirdRed"), 1u);
    EXPECT_EQ(VLWorldAssets::PIGS().count("PigA"), 1u);
    ASSERT_NE(VLWorldAssets::SLINGSHOT(), nullptr);
    EXPECT_EQ(VLWorldAssets::SLINGSHOT()->Name(), "Slingshot");
    // Same name twice: the one loaded last (b.json) wins.
    auto twins = LevelLoaderVorl::LoadVLResource("Prefabs/Dupes");
    ASSERT_EQ(twins.size(), 1u);
    // Both templates are called Twin, so the sprite path is what tells which of them was kept.
    EXPECT_EQ(twins["Twin"]->GetComponent<sf::SpriteRenderer>()->sprite->path, "Sprites/Wide");
    // A folder that doesn't exist gives an empty result, but one holding assets of the wrong type
    // throws.
    EXPECT_TRUE(LevelLoaderVorl::LoadVLResource("Prefabs/Nowhere").empty());
    EXPECT_THROW(LevelLoaderVorl::LoadVLResource("Sprites"), InvalidCast);
}

// A subclass with nothing of its own, used to show that the singleton search accepts derived
// types.
struct Derived : GameWorldVorl {
    SF_COMPONENT(Derived, GameWorldVorl)
};
SF_DEFINE_COMPONENT(Derived) {}

// Takes Instance through its three situations: none in the scene, one already shared, and the
// shared one destroyed.
TEST(Singleton, FoundCreatedAndReplaced) {
    sf::Engine engine;
    // Created when the scene has none: named after the type, kept across scenes.
    GameWorldVorl* made = GameWorldVorl::Instance();
    EXPECT_EQ(made->GetObject().Name(), "GameWorldVorl");
    EXPECT_EQ(made->GetObject().GetScene(), &engine.PersistentScene());
    EXPECT_EQ(GameWorldVorl::Instance(), made);
    // A second instance is never destroyed and does not take over.
    auto& second = engine.ActiveScene().CreateObject("Second").AddComponent<GameWorldVorl>();
    // Gives the second component a frame to run in, as that is when it might replace the first or
    // be removed.
    engine.Frame(1.0 / 60);
    EXPECT_EQ(GameWorldVorl::Instance(), made);
    EXPECT_TRUE(sf::HandleOf(&second).Alive());
    // Once the shared one is gone, the search finds the scene's (derived types too).
    sf::Destroy(&made->GetObject());
    // Second has to go as well, or the search could return it instead of the derived component.
    sf::Destroy(&second.GetObject());
    auto& derived = engine.ActiveScene().CreateObject("Derived").AddComponent<Derived>();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(GameWorldVorl::Instance(), &derived);
    // A found component stays in the active scene, whereas one created on demand would be in the
    // persistent scene, as at the start of this test.
    EXPECT_EQ(derived.GetObject().GetScene(), &engine.ActiveScene());
}

// Covers filling, exhausting and refilling a pool, then freeing by name and sharing the root
// object.
TEST(Pool, ReusesItsObjectsWithoutGrowing) {
    sf::Engine engine(Fixture());
    // The pool hangs its root under the AddParent of the scene's GameWorldVorl, so a level has to
    // be loaded before a pool is built.
    engine.LoadSceneNow("Level");
    std::vector<sf::Object*> looks{VLWorldAssets::TRAIL_PARTICLES()[0]};
    int inits = 0;
    // All 25 objects are made up front, and the callback runs once for each of them during
    // construction.
    ObjectPoolVorl<ParticleVorl> pool(25, &looks, [&](ParticleVorl*) { ++inits; });
    EXPECT_EQ(inits, 25);
    sf::Object* root = sf::Find("ObjectPool");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), GameWorldVorl::Instance()->AddParent.Get());
    EXPECT_EQ(root->FindChild("ParticleVorlPool")->ChildCount(), 25u);
    // Counted once the pool is filled, so any object created by the three rounds below would
    // change the total.
    size_t objects = engine.ActiveScene().ObjectCount();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 25; ++i) ASSERT_NE(pool.GetFreeObject(), nullptr);
        EXPECT_EQ(pool.GetFreeObject(), nullptr);  // exhausted
        EXPECT_EQ(pool.GetUsedObjects().size(), 25u);
        pool.FreeAllObjects();
    }
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), objects);
    // Freed by name; the lowest free index comes back first.
    for (int i = 0; i < 5; ++i) pool.GetFreeObject();
    // This object isn't from the pool, but its name ends in 3, and that is enough to free entry 3.
    // Five were taken, entries 0 to 4, so four stay in use.
    sf::Object& other = engine.ActiveScene().CreateObject("PolledObj_3");
    pool.SetFreeObject(&other);
    // With 25 entries the indexes run from 0 to 24, so 25 is out of range and the call changes
    // nothing.
    sf::Object& outside = engine.ActiveScene().CreateObject("PolledObj_25");
    pool.SetFreeObject(&outside);
    EXPECT_EQ(pool.GetUsedObjects().size(), 4u);
    // Entry 1 joins entry 3 and the untouched 5 to 24 among the free ones. The lowest is 1, so
    // that object is handed out next, although 3 was freed earlier.
    pool.SetFreeObject(root->FindChild("ParticleVorlPool/PolledObj_1"));
    EXPECT_EQ(pool.GetFreeObject()->GetObject().Name(), "PolledObj_1");
    // A second pool shares the root.
    ObjectPoolVorl<ParticleVorl> second(2, nullptr, nullptr);
    // One child of the root per pool, even though both pools hold the same type.
    EXPECT_EQ(root->ChildCount(), 2u);
    const std::vector<sf::Object*> none;
    // An empty list of looks is refused, while a null list, as used for the second pool, is
    // accepted.
    EXPECT_THROW(ObjectPoolVorl<ParticleVorl>(1, &none, nullptr), std::invalid_argument);
}

}  // namespace
