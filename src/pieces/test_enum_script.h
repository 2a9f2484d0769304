#pragma once
// Configures the block on its own object from its block kind (the kind table below):
// collider material, debris image, life, points, damage sprites and sounds. The
// shared sets are arrays on the level controller, indexed by kind or material slot.
#include <array>
#include <cstdint>
#include "game_world/constants_vorl.h"
#include "platform/core/component.h"

struct BlockKindRow {
    CHILD_MATERIALS kind;
    const char* name;
    bool polygon;  // collider shape: polygon, else box
    int slot;      // material slot: 0 wood, 1 stone, 2 ice, 3 iron
    float life;
    uint32_t points;
};

class TestEnumScript : public sf::Component {
    SF_COMPONENT(TestEnumScript, sf::Component)
public:
    // ---- data fields ----
    CHILD_MATERIALS _material = CHILD_MATERIALS::wood;  // the block kind
    MATERIALS _materials = MATERIALS::wood;

    void OnStart() override;
    // Applies the kind table to the block on this object; a kind outside 0..22 changes nothing.
    void MethodStart();

    static constexpr int KIND_COUNT = 23;
    static const std::array<BlockKindRow, KIND_COUNT>& KindTable();
    // The row of a kind, or nullptr outside 0..22.
    static const BlockKindRow* FindKind(int32_t kind);
};
