#pragma once
// The score relay: pieces and the level controller credit points through it; the
// input handler (HUD) keeps and shows the total.
#include <cstdint>
#include "game_world/singleton_vorl.h"
#include "platform/core/math.h"

class ParticleSystemVorl;

class ScoreHud : public SingletonVorl<ScoreHud> {
    SF_COMPONENT(ScoreHud, SingletonVorl<ScoreHud>)
public:
    sf::Handle<ParticleSystemVorl> _scoreEmitter;

    void OnStart() override;
    void SpawnScorePoint(uint32_t point, sf::Vec3 position);
    // The HUD's total, and its reset.
    static uint32_t Total();
    static void ResetScore();
};
