/*
 * Turns a block kind into the settings of the block on the same object. MethodStart looks up the
 * kind's row, then copies values from that row and shared assets from the level controller into
 * the collider, the particle emitter and the block. It runs at start and can also be called by
 * name, for example after _material has changed.
 */
#include "pieces/test_enum_script.h"
#include "game_world/game_world_vorl.h"
#include "pieces/block_vorl.h"
#include "pieces/particle_system_vorl.h"
#include "platform/data/fields.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"

SF_DEFINE_COMPONENT(TestEnumScript) {
    type.Field("_material", &TestEnumScript::_material).Field("_materials", &TestEnumScript::_materials);
    type.Op("MethodStart", &TestEnumScript::MethodStart);
}

// FindKind uses the kind's number as the index, so the rows must stand in the order of the enum
// values, without gaps.
const std::array<BlockKindRow, TestEnumScript::KIND_COUNT>& TestEnumScript::KindTable() {
    using K = CHILD_MATERIALS;
    constexpr bool box = false, polygon = true;
    static const std::array<BlockKindRow, KIND_COUNT> table{{
        {K::wood, "wood", box, 0, 15, 25},
        {K::stone, "stone", box, 1, 15, 30},
        {K::sstone, "sstone", box, 1, 20, 25},
        {K::ice, "ice", box, 2, 20, 25},
        {K::block, "block", box, 3, 20, 30},
        {K::sblock, "sblock", box, 3, 20, 25},
        {K::icewood, "icewood", box, 2, 20, 25},
        {K::btriangle, "btriangle", polygon, 3, 20, 30},
        {K::squre, "squre", box, 2, 20, 30},
        {K::kice, "kice", box, 2, 15, 25},
        {K::ktriangl, "ktriangl", polygon, 0, 25, 35},
        {K::bice, "bice", box, 2, 30, 30},
        {K::sice, "sice", box, 2, 20, 25},
        {K::coco, "coco", box, 0, 25, 30},
        {K::piller, "piller", polygon, 1, 30, 35},
        {K::blockline, "blockline", box, 3, 35, 50},
        {K::box, "box", box, 0, 20, 30},
        {K::tipanu, "tipanu", polygon, 0, 100, 25},
        {K::cross, "cross", polygon, 0, 15, 25},
        {K::troly, "troly", polygon, 1, 100, 25},
        {K::wheels, "wheels", polygon, 1, 35, 40},
        {K::trianglebox, "trianglebox", box, 3, 25, 35},
        {K::spiller, "spiller", polygon, 1, 30, 35},
    }};
    return table;
}

const BlockKindRow* TestEnumScript::FindKind(int32_t kind) {
    // The range is checked on the signed value, before the cast would turn -1 into a huge index.
    if (kind < 0 || kind >= KIND_COUNT) return nullptr;
    return &KindTable()[static_cast<size_t>(kind)];
}

void TestEnumScript::OnStart() { MethodStart(); }

void TestEnumScript::MethodStart() {
    const BlockKindRow* row = FindKind(static_cast<int32_t>(_material));
    if (!row) return;
    // Two different indexes: k picks the images and clips of this kind, s the physics material and
    // debris shared by several kinds. Ice and kice, for example, both use slot 2 but have their
    // own images.
    const auto k = static_cast<size_t>(row->kind);
    const auto s = static_cast<size_t>(row->slot);
    GameWorldVorl* world = GameWorldVorl::Instance();
    BlockVorl* block = GetComponent<BlockVorl>();

    // The arrays are template and scene data and are not checked here; .at() turns a
    // short array into a logged error of this hook instead of a stray read.
    if (block) block->_material = MATERIALS::wood;
    // The collider must have the shape named in the row; if the object carries the other one, the
    // lookup gives null and no physics material is set.
    sf::Collider2D* collider = row->polygon ? static_cast<sf::Collider2D*>(GetComponent<sf::PolygonCollider2D>())
                                            : static_cast<sf::Collider2D*>(GetComponent<sf::BoxCollider2D>());
    if (collider) collider->SetSharedMaterial(world->materialss.at(s));
    if (auto* fx = GetComponent<ParticleSystemVorl>()) fx->_particleSprites.at(0) = world->partical.at(s);
    // The collider and the emitter are set up even on an object without a block.
    if (!block) return;
    block->_life = row->life;
    block->_points = row->points;
    const std::vector<const sf::Sprite*>& images = world->EnemyParent.at(k).EnemyImage;
    // Needs four images in the set and four entries already in _sprites, since at() does not grow
    // the vector. A throw here leaves the life, the points and the earlier settings applied.
    for (size_t i = 0; i < 4; ++i) block->_sprites.at(i) = images.at(i);
    if (block->_spriteRenderer) block->_spriteRenderer->sprite = images.at(0);
    const std::vector<const sf::AudioClip*>& clips = world->SoundclipParent.at(k).Soundclip;
    for (size_t i = 0; i < 2; ++i) block->_clips.at(i) = clips.at(i);
    // A third clip of the set is the hard-hit variant.
    if (clips.size() > 2 && clips[2]) block->_hardHitClip = clips[2];
}
