/*
 * Turns contacts into damage for a block, scaling hits from birds by material, and leaves life,
 * sprites and death to GameObjectVorl.
 */
#include "pieces/block_vorl.h"
#include "pieces/bird_vorl.h"
#include "platform/data/fields.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"

SF_DEFINE_COMPONENT(BlockVorl) {
    type.Field("_material", &BlockVorl::_material)
        .Field("_points", &BlockVorl::_points)
        .Field("_woodSprites", &BlockVorl::_woodSprites)
        .Field("_stoneSprites", &BlockVorl::_stoneSprites)
        .Field("_iceSprites", &BlockVorl::_iceSprites)
        .Field("_blockSprites", &BlockVorl::_blockSprites);
    type.Op("SetMaterial", &BlockVorl::SetMaterial);
}

void BlockVorl::OnCreate() { GameObjectVorl::OnCreate(); }

void BlockVorl::Die(bool withEffect) { GameObjectVorl::Die(withEffect); }

void BlockVorl::OnContact(const sf::Contact& collision) {
    if (collision.otherTag != "Bird") {
        GameObjectVorl::OnContact(collision);
        return;
    }
    // The factor stays 1 unless the block is wood and the other object carries a BirdVorl. A wood
    // block hit at relative speed 6 by a bird with _woodDamage 1.5 takes 9.
    float factor = 1;
    if (_material == MATERIALS::wood) {
        const sf::Object* other = collision.other.Get();
        if (const BirdVorl* bird = other ? other->GetComponent<BirdVorl>() : nullptr) factor = bird->_woodDamage;
    }
    DealDamage(collision.relativeVelocity.Length() * factor);
}

// Life and damage stage are left as they are, and without a renderer or sprites only _material
// changes.
void BlockVorl::SetMaterial(MATERIALS material) {
    _material = material;
    if (auto* sr = _spriteRenderer.Get(); sr && !_sprites.empty()) sr->sprite = _sprites[0];
}
