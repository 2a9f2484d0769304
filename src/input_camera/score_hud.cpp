/*
 * Passes points on to the HUD and keeps no total of its own. Crediting and showing are separate:
 * SpawnScorePoint changes the total without using its position, while PopUp only draws the number,
 * so a caller that wants both has to call both.
 */
#include "input_camera/score_hud.h"
#include "game_world/game_world_vorl.h"
#include "input_camera/hud.h"
#include "input_camera/score_popup.h"
#include "pieces/particle_system_vorl.h"

SF_DEFINE_COMPONENT(ScoreHud) { type.Field("_scorePopup", &ScoreHud::_scorePopup); }

void ScoreHud::OnStart() { _scoreEmitter.Reset(GetComponent<ParticleSystemVorl>()); }

void ScoreHud::SpawnScorePoint(uint32_t point, sf::Vec3) { HUD::Instance()->AddScore(point); }

uint32_t ScoreHud::Total() { return HUD::Instance()->GetScore(); }

void ScoreHud::ResetScore() { HUD::Instance()->ResetScore(); }

void ScoreHud::PopUp(uint32_t points, sf::Vec3 position, sf::Color tint) {
    const sf::Object* tpl = _scorePopup.Get();
    if (!tpl || points == 0) return;
    // In front of the pieces, and torn down with the level.
    ScorePopup::Spawn(*tpl, points, {position.x, position.y, position.z - 2}, tint,
                      GameWorldVorl::Instance()->AddParent.Get());
}
