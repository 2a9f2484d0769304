#include "data_check.h"
#include <cmath>
#include "game_world/level_manager.h"
#include "pieces/bird_vorl.h"
#include "pieces/block_vorl.h"
#include "pieces/test_enum_script.h"
#include "pieces/vl_pig.h"
#include "platform/object.h"
#include "screens/new_level_select_parent.h"

namespace levelcheck {

std::vector<std::string> CheckStructure(const sf::Object& structure) {
    std::vector<std::string> out;
    if (structure.ChildCount() == 0) out.push_back(structure.Name() + ": no blocks");
    for (size_t i = 0; i < structure.ChildCount(); ++i) {
        const sf::Object& c = *structure.Child(i);
        const std::string where = structure.Name() + "/" + std::to_string(i) + " (" + c.Name() + ")";
        auto* block = c.GetComponent<BlockVorl>();
        auto* kind = c.GetComponent<TestEnumScript>();
        if (!block || !kind) {
            out.push_back(where + ": not a block (needs BlockVorl and TestEnumScript)");
            continue;
        }
        const int32_t k = static_cast<int32_t>(kind->_material);
        const BlockKindRow* row = TestEnumScript::FindKind(k);
        if (!row) {
            out.push_back(where + ": kind " + std::to_string(k) + " is outside the kind table (0.." +
                          std::to_string(TestEnumScript::KIND_COUNT - 1) + ")");
            continue;
        }
        if (block->_life != row->life)
            out.push_back(where + ": _life " + std::to_string(block->_life) + " is not the life of kind " +
                          row->name + " (" + std::to_string(row->life) + ")");
        if (block->_points != row->points)
            out.push_back(where + ": _points " + std::to_string(block->_points) + " are not the points of kind " +
                          row->name + " (" + std::to_string(row->points) + ")");
        if (block->_sprites.size() < 4) out.push_back(where + ": fewer than 4 damage sprites");
        if (!c.CompareTag("Rect")) out.push_back(where + ": not tagged Rect (its death would score nothing)");
    }
    return out;
}

std::vector<std::string> CheckLevelData() {
    std::vector<std::string> out;
    if (!NewLevelSelectParent::Instance) return {"the home scene has no NewLevelSelectParent"};
    auto& maps = NewLevelSelectParent::Instance->Levels;
    for (size_t m = 0; m < maps.size(); ++m) {
        sf::Object* root = maps[m].Get();
        sf::Object* defs = root ? root->Child(1) : nullptr;
        if (!defs) {
            out.push_back("map " + std::to_string(m) + ": no level definitions (child 1 of the map root)");
            continue;
        }
        for (size_t l = 0; l < defs->ChildCount(); ++l) {
            sf::Object& def = *defs->Child(l);
            const std::string where = "level " + std::to_string(m) + "-" + std::to_string(l) + " (" + def.Name() + ")";
            auto* lm = def.GetComponent<LevelManager>();
            if (!lm || def.ChildCount() < 4) {
                out.push_back(where + ": needs a LevelManager and anchor children 1 to 3");
                continue;
            }
            if (lm->BirdsPrefab.empty()) out.push_back(where + ": no birds");
            for (auto& b : lm->BirdsPrefab)
                if (!b || !b->GetComponent<BirdVorl>()) out.push_back(where + ": a bird entry is not a bird");
            if (lm->PigPrefab.empty()) out.push_back(where + ": no pigs");
            for (auto& p : lm->PigPrefab)
                if (!p || !p->GetComponent<VLPig>()) out.push_back(where + ": a pig entry is not a pig");
            if (def.Child(2)->ChildCount() < lm->PigPrefab.size())
                out.push_back(where + ": " + std::to_string(lm->PigPrefab.size()) + " pigs but " +
                              std::to_string(def.Child(2)->ChildCount()) + " pig anchors");
            if (lm->EnemyPrefab.empty()) out.push_back(where + ": no structure");
            for (auto& s : lm->EnemyPrefab) {
                if (!s) {
                    out.push_back(where + ": an empty structure entry");
                    continue;
                }
                for (auto& p : CheckStructure(*s)) out.push_back(where + ": " + p);
            }
        }
    }
    return out;
}

}  // namespace levelcheck
