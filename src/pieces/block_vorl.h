#pragma once
// A structure block: a piece with a material and the points it credits when it dies.
// Damage from birds is scaled by the bird's wood factor when the block is wood.
#include <cstdint>
#include <vector>
#include "game_world/constants_vorl.h"
#include "pieces/game_object_vorl.h"

class BlockVorl : public GameObjectVorl {
    SF_COMPONENT(BlockVorl, GameObjectVorl)
public:
    // ---- data fields ----
    MATERIALS _material = MATERIALS::wood;
    uint32_t _points = 0;
    std::vector<const sf::Sprite*> _woodSprites, _stoneSprites, _iceSprites, _blockSprites;

    void Die(bool withEffect) override;
    void OnContact(const sf::Contact& collision) override;
    // Sets the material and shows entry 0 of _sprites.
    void SetMaterial(MATERIALS material);

protected:
    void OnCreate() override;
    const char* TraceKind() const override { return "block"; }
    uint32_t BlockPoints() const override { return _points; }
};
