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
    sf::Handle<sf::Object> _scorePopup;  // template of the points shown in the world (ScorePopup)

    void OnStart() override;
    void SpawnScorePoint(uint32_t point, sf::Vec3 position);
    // Shows points in the world at `position` (nothing without a pop-up template).
    void PopUp(uint32_t points, sf::Vec3 position, sf::Color tint);
    // The HUD's total, and its reset.
    static uint32_t Total();
    static void ResetScore();
};
