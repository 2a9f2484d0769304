#pragma once
// The score relay: pieces and the level controller credit points through it.
#include <cstdint>
#include "game_world/singleton_vorl.h"
#include "platform/math.h"

class ScoreHud : public SingletonVorl<ScoreHud> {
    SF_COMPONENT(ScoreHud, SingletonVorl<ScoreHud>)
public:
    // The level score until the input handler's display takes it over.
    static inline uint32_t _totalScore = 0;
    void SpawnScorePoint(uint32_t point, sf::Vec3 position);
    static uint32_t Total() { return _totalScore; }
    static void ResetScore() { _totalScore = 0; }
};
