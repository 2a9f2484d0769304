#include "input_camera/score_hud.h"
#include "input_camera/hud.h"
#include "pieces/particle_system_vorl.h"

SF_DEFINE_COMPONENT(ScoreHud) {}

void ScoreHud::OnStart() { _scoreEmitter.Reset(GetComponent<ParticleSystemVorl>()); }

void ScoreHud::SpawnScorePoint(uint32_t point, sf::Vec3) { HUD::Instance()->AddScore(point); }

uint32_t ScoreHud::Total() { return HUD::Instance()->GetScore(); }

void ScoreHud::ResetScore() { HUD::Instance()->ResetScore(); }
