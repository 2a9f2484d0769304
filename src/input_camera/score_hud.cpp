#include "input_camera/score_hud.h"
#include "platform/trace.h"

SF_DEFINE_COMPONENT(ScoreHud) {}

void ScoreHud::SpawnScorePoint(uint32_t point, sf::Vec3) {
    _totalScore += point;  // wraps at 2^32 like the display's total
    sf::Trace::Emit("score", {{"total", _totalScore}, {"points", point}});
}
