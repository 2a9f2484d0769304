#pragma once
// Levels of the home scene for the benchmarks: the heaviest one (most blocks, pigs
// and birds), built as the level grid builds it, torn down as the screens do, and
// run until its structure is exactly at rest.
#include <cstddef>
#include <functional>
#include <string>
#include "game_world/game_world_vorl.h"
#include "game_world/level_manager.h"
#include "input_camera/score_hud.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"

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

// Destruction happens at the end of the next frame.
inline void QueueTearDown() {
    for (const char* name : {"Blocks", "Birds", "Pigs", "Platforms"})
        if (sf::Object* o = sf::Find(name))
            for (sf::Object* c : o->Children()) sf::Destroy(c);
    if (GameWorldVorl* w = GameWorldVorl::Instance())
        if (sf::Object* add = w->AddParent.Get())
            for (sf::Object* c : add->Children()) sf::Destroy(c);
}

inline void BuildLevel(int map, int level) {
    auto& maps = NewLevelSelectParent::Instance->Levels;
    for (size_t m = 0; m < maps.size(); ++m)
        if (sf::Object* root = maps[m].Get()) root->SetActive(m == static_cast<size_t>(map));
    sf::Object* defs = maps[static_cast<size_t>(map)]->Child(1);
    for (size_t l = 0; l < defs->ChildCount(); ++l) defs->Child(l)->SetActive(l == static_cast<size_t>(level));
    NewLevelScript::Instance->MapCounter = map;
    NewParentScript::Instance->Counter = level;
    ScoreHud::ResetScore();
    GameWorldVorl::Instance()->hasFailed = false;
    GameWorldVorl::Instance()->VLGameWordUI();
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
