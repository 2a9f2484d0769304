/*
 * Works out a level's target score from its templates and stores it as text, after exposing the
 * template lists as data fields and ScoreMethod as a named operation.
 */
#include "game_world/level_manager.h"
#include <stdexcept>
#include "pieces/block_vorl.h"

SF_DEFINE_COMPONENT(LevelManager) {
    type.Field("start_birdsPrefab", &LevelManager::start_birdsPrefab);
    type.Field("BirdsPrefab", &LevelManager::BirdsPrefab);
    type.Field("EnemyPrefab", &LevelManager::EnemyPrefab);
    type.Field("PigPrefab", &LevelManager::PigPrefab);
    type.Field("Score_Count", &LevelManager::Score_Count);
    type.Op("ScoreMethod", &LevelManager::ScoreMethod);
}

void LevelManager::ScoreMethod() {
    if (EnemyPrefab.empty() || !EnemyPrefab[0]) throw std::runtime_error("ScoreMethod: no structure template");
    uint64_t total = 0;
    for (sf::Object* c : EnemyPrefab[0]->Children()) {
        auto* block = c->GetComponent<BlockVorl>();
        if (!block) throw std::runtime_error("ScoreMethod: '" + c->Name() + "' carries no BlockVorl");
        total += block->_points;
    }
    // Counts list entries, so three add 150. Score_Count is written last, so a throw above leaves
    // its old text in place.
    total += 50 * PigPrefab.size();
    Score_Count = std::to_string(total);
}

