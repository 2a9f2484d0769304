#pragma once
// The pig: reports its death to the level controller (KillPig), then dies as a piece.
#include "pieces/character_vorl.h"

class VLPig : public CharacterVorl {
    SF_COMPONENT(VLPig, CharacterVorl)
public:
    void Die(bool withEffect) override;

protected:
    const char* TraceKind() const override { return "pig"; }
    uint32_t TracePoints() const override { return 50; }
};
