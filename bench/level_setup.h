#pragma once
// Levels of the home scene for the benchmarks: the heaviest one (most blocks, pigs
// and birds), and a run until its structure is exactly at rest. Levels are built and
// torn down through game_world/level_lifecycle.h, as everywhere.
#include <cstddef>
#include <functional>
#include <string>
#include "game_world/game_world_vorl.h"
#include "game_world/level_lifecycle.h"
#include "game_world/level_manager.h"
#include "platform/core/object.h"
#include "screens/new_level_select_parent.h"

namespace bench {

struct LevelRef {
    int map = 0, level = 0;
    size_t pieces = 0;  // blocks, pigs and birds
};

inline LevelRef HeaviestLevel() {
    LevelRef best;
    auto& maps = NewLevelSelectParent::Instance->Levels;
    for (size_t m = 0; m < maps.size(); ++m) {
        sf::Object* defs = maps[m] ? maps[m]->Child(1) : nullptr;
        for (size_t i = 0; defs && i < defs->ChildCount(); ++i) {
            auto* lm = defs->Child(i)->GetComponent<LevelManager>();
            if (!lm) continue;
            size_t n = lm->PigPrefab.size() + lm->BirdsPrefab.size();
            for (auto& set : lm->EnemyPrefab)
                if (set) n += set->ChildCount();
            if (n > best.pieces) best = {static_cast<int>(m), static_cast<int>(i), n};
        }
    }
    return best;
}

// Frames until blocks and pigs are exactly still; false after `maxFrames`.
inline bool Settle(const std::function<void()>& frame, int maxFrames) {
    GameWorldVorl* w = GameWorldVorl::Instance();
    for (int i = 0; i < maxFrames; ++i) {
        frame();
        if (i > 10 && w->GetLevelStability() == 0 && w->GetPigsStability() == 0) return true;
    }
    return false;
}

}  // namespace bench
