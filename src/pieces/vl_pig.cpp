/*
 * The HasDied check keeps a second Die call from reporting the pig again.
 */
#include "pieces/vl_pig.h"
#include "game_world/game_world_vorl.h"
#include "platform/data/fields.h"

SF_DEFINE_COMPONENT(VLPig) {}

void VLPig::Die(bool withEffect) {
    if (HasDied()) return;
    GameWorldVorl::Instance()->KillPig(this);
    CharacterVorl::Die(withEffect);
}
