// Blocks and the kind table: the table itself, what MethodStart applies for every kind,
// the bird's wood factor, a template life below the kind's life, and the data rule that
// every authored block's _life equals its kind's life.
#include <filesystem>
#include <functional>
#include "pieces_world.h"

using namespace pieces_test;

namespace {
// One expected row. A row's place in kKinds is the kind's number, its name doubles as the last
// part of the template path, and slot indexes both the physics materials and the debris sprites of
// the world.
struct KindRow {
    const char* name;
    const char* shape;
    int slot;
    float life;
    uint32_t points;
};
// The kind table as the design lists it, typed in again here.
const KindRow kKinds[23] = {
    {"wood", "box", 0, 15, 25},        {"stone", "box", 1, 15, 30},       {"sstone", "box", 1, 20, 25},
    {"ice", "box", 2, 20, 25},         {"block", "box", 3, 20, 30},       {"sblock", "box", 3, 20, 25},
    {"icewood", "box", 2, 20, 25},     {"btriangle", "polygon", 3, 20, 30}, {"squre", "box", 2, 20, 30},
    {"kice", "box", 2, 15, 25},        {"ktriangl", "polygon", 0, 25, 35}, {"bice", "box", 2, 30, 30},
    {"sice", "box", 2, 20, 25},        {"coco", "box", 0, 25, 30},        {"piller", "polygon", 1, 30, 35},
    {"blockline", "box", 3, 35, 50},   {"box", "box", 0, 20, 30},         {"tipanu", "polygon", 0, 100, 25},
    {"cross", "polygon", 0, 15, 25},   {"troly", "polygon", 1, 100, 25},  {"wheels", "polygon", 1, 35, 40},
    {"trianglebox", "box", 3, 25, 35}, {"spiller", "polygon", 1, 30, 35},
};
}  // namespace

TEST(BlockKinds, TableHasEveryRowOfTheDesign) {
    // The loops below run over 23 literal indices, so a kind added to the table needs a new row in
    // kKinds and a change of each 23 in these tests.
    ASSERT_EQ(TestEnumScript::KindTable().size(), 23u);
    for (int k = 0; k < 23; ++k) {
        SCOPED_TRACE(kKinds[k].name);
        const BlockKindRow* row = TestEnumScript::FindKind(k);
        ASSERT_NE(row, nullptr);
        // The lookup is by number, so a row must also sit at the place of its own kind: index 17
        // has to give tipanu, not merely some row with the right values.
        EXPECT_EQ(static_cast<int>(row->kind), k);
        EXPECT_STREQ(row->name, kKinds[k].name);
        EXPECT_EQ(row->polygon, std::string(kKinds[k].shape) == "polygon");
        EXPECT_EQ(row->slot, kKinds[k].slot);
        EXPECT_EQ(row->life, kKinds[k].life);
        EXPECT_EQ(row->points, kKinds[k].points);
    }
    // The two nearest numbers outside the valid range 0 to 22 must give null, which is what
    // MethodStart relies on to leave such a block alone.
    EXPECT_EQ(TestEnumScript::FindKind(-1), nullptr);
    EXPECT_EQ(TestEnumScript::FindKind(23), nullptr);
}

// Spawns each kind's own template, overwrites the fields in question and calls MethodStart
// directly. No frame runs inside the loop, so what is read back comes from that call and not from
// play. Pieces stand 2 units apart in height, from 5 for wood up to 49 for spiller.
TEST(BlockKinds, MethodStartAppliesTheRowOfEveryKind) {
    PiecesWorld w(false);
    for (int k = 0; k < 23; ++k) {
        const KindRow& row = kKinds[k];
        SCOPED_TRACE(row.name);
        sf::Object& o = w.Spawn(std::string("Prefabs/GameWorld/Blocks/") + row.name, {0, 5.0f + 2.0f * static_cast<float>(k), 0});
        auto* block = o.GetComponent<BlockVorl>();
        // Spoil what the kind must set, so the check sees MethodStart write it.
        block->_life = -1;
        // Every row has positive life and points, so -1 and 0 cannot pass for a value that
        // MethodStart wrote.
        block->_points = 0;
        block->_material = static_cast<MATERIALS>(3);
        for (auto& s : block->_sprites) s = nullptr;
        for (auto& c : block->_clips) c = nullptr;
        o.GetComponent<TestEnumScript>()->MethodStart();
        // Wood is expected for every kind, stone and ice included. What tells the kinds apart
        // physically is the shared material of the collider, checked below.
        EXPECT_EQ(block->_material, MATERIALS::wood);
        // The two collider types need a cast to their common base for the conditional to compile.
        // A missing component stays null through the cast and is caught by the assertion.
        sf::Collider2D* col = std::string(row.shape) == "polygon"
                                  ? static_cast<sf::Collider2D*>(o.GetComponent<sf::PolygonCollider2D>())
                                  : static_cast<sf::Collider2D*>(o.GetComponent<sf::BoxCollider2D>());
        ASSERT_NE(col, nullptr) << "template lacks its kind's collider shape";
        // One slot picks both the surface and the debris, so kinds can share them: coco and box
        // have slot 0 like wood.
        EXPECT_EQ(col->SharedMaterial(), w.world->materialss[static_cast<size_t>(row.slot)]);
        EXPECT_EQ(block->DestroyEffect()->_particleSprites[0], w.world->partical[static_cast<size_t>(row.slot)]);
        EXPECT_EQ(block->_life, row.life);
        EXPECT_EQ(block->_points, row.points);
        // Sprites and sounds go by the kind's number, not by slot: stone and sstone share slot 1
        // but take entries 1 and 2 here.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(block->_sprites[i], w.world->EnemyParent[static_cast<size_t>(k)].EnemyImage[i]);
        EXPECT_EQ(block->_spriteRenderer->sprite, w.world->EnemyParent[static_cast<size_t>(k)].EnemyImage[0]);
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(block->_clips[i], w.world->SoundclipParent[static_cast<size_t>(k)].Soundclip[i]);
        sf::Destroy(&o);
    }
    w.Frames(1);
    // Read after a frame has run, so errors logged in that frame count too. The message is
    // evaluated only on failure, when the list has a first entry.
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

// 23 is the first number past the table. The block must keep the fixture's life 10 and 5 points,
// and its collider must get no material.
TEST(BlockKinds, KindOutsideTheTableLeavesTheTemplateAsItIs) {
    PiecesWorld w(false);
    sf::Object& o = w.SpawnFixture("tipanu_life10.json", {0, 0.15f, 0}, {{"TestEnumScript", {{"_material", 23}}}});
    auto* block = o.GetComponent<BlockVorl>();
    // Taken by value before the first frame, so a later write to the block cannot change what it
    // is compared with.
    const auto sprites = block->_sprites;
    const auto clips = block->_clips;
    w.Frames(2);
    EXPECT_EQ(block->_life, 10);
    EXPECT_EQ(block->_points, 5u);
    EXPECT_EQ(block->_sprites, sprites);
    EXPECT_EQ(block->_clips, clips);
    EXPECT_EQ(o.GetComponent<sf::Collider2D>()->SharedMaterial(), nullptr);
}

// The template's life (10) is what the block can take; the steps lie at 80, 60, 40 and
// 20 of the kind's life, all above it, so each contact passes one step.
TEST(BlockKinds, TipanuWithTemplateLifeTenDiesAfterTenDamage) {
    PiecesWorld w(false);
    sf::Object& o = w.SpawnFixture("tipanu_life10.json", {0, 0.15f, 0});
    auto* block = o.GetComponent<BlockVorl>();
    w.Frames(1);
    ASSERT_EQ(block->_life, 100) << "MethodStart sets the kind's life";
    EXPECT_EQ(block->CurrentLife(), 10) << "and leaves the current life as the template gave it";
    sf::Object& rock = sf::CreateObject("Rock");
    for (int i = 0; i < 4; ++i) {
        // Speed 0 costs no life, yet the contact still checks the steps. Life 10 is already under
        // all four, and one contact passes one step, so four contacts are needed.
        block->OnContact(ContactWith(&rock, "Untagged", 0));
        EXPECT_EQ(block->SpriteChangedTimes(), i + 1);
        EXPECT_EQ(block->_spriteRenderer->sprite, block->_sprites[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(block->_sprites[0], w.world->EnemyParent[17].EnemyImage[0]) << "entry 0 is the starting look";
    // 10 - 9.5 leaves 0.5 and the block lives; the next 0.5 brings it to exactly 0, which already
    // counts as death.
    block->OnContact(ContactWith(&rock, "Untagged", 9.5f));
    EXPECT_FALSE(block->HasDied());
    block->OnContact(ContactWith(&rock, "Untagged", 0.5f));
    EXPECT_TRUE(block->HasDied());
}

// The expected damage is speed times woodDamage for a bird, such as 3 * 0.5 = 1.5, and the plain
// speed for anything else. The factor 2 in the non-bird case must therefore have no effect.
struct FactorCase {
    const char* tag;
    bool isBird;
    float woodDamage;
    float speed;
    float damage;
};

class WoodFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(WoodFactor, BirdsScaleDamageToWood) {
    const FactorCase& c = GetParam();
    PiecesWorld w(false);
    sf::Object& o = w.SpawnFixture("block_life20.json", {0, 0.11f, 0});
    auto* block = o.GetComponent<BlockVorl>();
    sf::Object* other;
    if (c.isBird) {
        other = &w.Spawn("Prefabs/GameWorld/Characters/Birds/BirdRed", {-3, 3, 0});
        other->GetComponent<BirdVorl>()->_woodDamage = c.woodDamage;
    } else {
        other = &w.Spawn("Prefabs/GameWorld/Characters/Pigs/BasicSmall", {-3, 3, 0});
    }
    // No frame runs between the spawn and this contact, so the whole loss from 20 is due to it.
    block->OnContact(ContactWith(other, c.tag, c.speed));
    EXPECT_NEAR(20 - block->CurrentLife(), c.damage, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Block, WoodFactor,
                         ::testing::Values(FactorCase{"Bird", true, 2, 3, 6}, FactorCase{"Bird", true, 0.5f, 3, 1.5f},
                                           FactorCase{"Untagged", false, 2, 3, 3}));

TEST(Block, BlocklineCreditsFiftyWhenItLeavesTheLevelSideways) {
    PiecesWorld w(false);
    ScoreHud::ResetScore();
    sf::Object& o = w.Spawn("Prefabs/GameWorld/Blocks/blockline", {0, 0.11f, 0});
    w.Frames(2);
    // A kinematic body ignores gravity, so the block keeps its height out there and can only leave
    // the level sideways.
    o.GetComponent<sf::Rigidbody2D>()->SetBodyType(sf::BodyType::Kinematic);
    o.SetPosition({14.0f, 0.5f, 0});
    w.Frames(10);
    EXPECT_TRUE(o.GetComponent<BlockVorl>()->HasDied());
    EXPECT_EQ(ScoreHud::Total(), 50u);
}

// ---- the data rule ----

namespace {
// Holds copies, because a scene and its objects are gone by the time the caller reports them.
struct Offender {
    std::string file, object;
    float life, kindLife;
};

// Every object of a loaded tree that is a configured block with a life other than its kind's.
void CheckTree(const sf::Object& o, const std::string& file, std::vector<Offender>& out) {
    // No frame runs between loading and this check, so MethodStart has not yet replaced _life and
    // the authored value is compared. Objects lacking either component, or with a kind outside the
    // table, are passed over; their children are still visited.
    auto* block = o.GetComponent<BlockVorl>();
    auto* kind = o.GetComponent<TestEnumScript>();
    if (block && kind)
        if (const BlockKindRow* row = TestEnumScript::FindKind(static_cast<int32_t>(kind->_material)))
            if (block->_life != row->life) out.push_back({file, o.Name(), block->_life, row->life});
    for (const sf::Object* c : o.Children()) CheckTree(*c, file, out);
}

// Every template and scene below `root` (an assets folder), loaded as the game loads them.
std::vector<Offender> BlocksWithWrongLife(const std::filesystem::path& root, int& checkedFiles) {
    std::vector<Offender> out;
    // Changes the resource root for the whole process, so callers must set the assets folder again
    // and clear once more afterwards.
    sf::Resources::SetRoot(root);
    sf::Resources::Clear();
    checkedFiles = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".json") continue;
        // The generic form has forward slashes on every platform, as resource paths are written
        // here.
        const std::string rel = std::filesystem::relative(e.path(), root).generic_string();
        const nlohmann::json doc = sf::Resources::ReadJson(rel);
        if (doc.contains("object")) {
            // Templates are loaded without their extension, so the 5 characters of ".json" are cut
            // off. Files with neither an "object" nor a "scene" key are not counted.
            sf::Object* t = sf::Resources::LoadTemplate(rel.substr(0, rel.size() - 5));
            if (t) CheckTree(*t, rel, out);
            ++checkedFiles;
        } else if (doc.contains("scene")) {
            sf::Scene scene("check", false);
            sf::Loader::LoadSceneFile(rel, scene);
            for (const sf::Object* r : scene.Roots()) CheckTree(*r, rel, out);
            ++checkedFiles;
        }
    }
    return out;
}
}  // namespace

TEST(BlockData, TheCheckFindsABlockWhoseLifeDiffersFromItsKind) {
    int files = 0;
    auto bad = BlocksWithWrongLife(std::string(SLINGFALL_TEST_FIXTURES) + "/pieces/bad_life", files);
    // The root is put back before the first assertion, since a failing ASSERT returns at once and
    // would leave later tests on the fixtures.
    sf::Resources::SetRoot(SLINGFALL_ASSETS_DIR);
    sf::Resources::Clear();
    EXPECT_EQ(files, 2);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].object, "wrong");
    EXPECT_EQ(bad[0].life, 10);
    EXPECT_EQ(bad[0].kindLife, 15);
}

TEST(BlockData, EveryBlockInTheAssetsHasItsKindsLife) {
    sf::Engine engine;  // scenes name components that want an engine about
    int files = 0;
    auto bad = BlocksWithWrongLife(SLINGFALL_ASSETS_DIR, files);
    sf::Resources::SetRoot(SLINGFALL_ASSETS_DIR);
    sf::Resources::Clear();
    // Guards against a walk that found nothing and so reports no offender: there must be more
    // files than there are kinds.
    EXPECT_GT(files, 23);
    for (const Offender& o : bad)
        ADD_FAILURE() << o.file << ": block '" << o.object << "' has _life " << o.life << ", its kind's life is " << o.kindLife;
}
