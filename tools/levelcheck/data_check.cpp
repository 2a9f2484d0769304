/*
 * Checks level data and returns each problem as a line of text, so an empty list means that no
 * check failed. CheckLevelData walks the maps, levels and structures held by NewLevelSelectParent,
 * whose Instance must exist by then; CheckStructureFile builds a single template file in a scene
 * of its own. Both hand each structure to CheckStructure. Wrong data gives a message and the walk
 * goes on, while a file that cannot be read or parsed throws a DataError.
 */
#include "data_check.h"
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include "game_world/level_manager.h"
#include "pieces/bird_vorl.h"
#include "pieces/block_vorl.h"
#include "pieces/test_enum_script.h"
#include "pieces/vl_pig.h"
#include "platform/data/data_error.h"
#include "platform/data/loader.h"
#include "platform/core/object.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "screens/new_level_select_parent.h"

namespace levelcheck {

// Terrain has a collider but no body and neither block component. A piece with just one of the two
// components is therefore not terrain, and is reported as an incomplete block.
bool IsTerrain(const sf::Object& piece) {
    return piece.GetComponent<sf::Collider2D>() && !piece.GetComponent<sf::Rigidbody2D>() &&
           !piece.GetComponent<BlockVorl>() && !piece.GetComponent<TestEnumScript>();
}

std::vector<std::string> CheckStructure(const sf::Object& structure, const std::string& file, bool first) {
    std::vector<std::string> out;
    if (structure.ChildCount() == 0) out.push_back(file + ": no blocks");
    for (size_t i = 0; i < structure.ChildCount(); ++i) {
        const sf::Object& c = *structure.Child(i);
        const std::string where = file + ": block " + std::to_string(i) + " (" + c.Name() + ")";
        auto* block = c.GetComponent<BlockVorl>();
        auto* kind = c.GetComponent<TestEnumScript>();
        if (IsTerrain(c)) {
            // Terrain is accepted in later structures and reported only in the first; either way
            // the block checks below do not apply to it.
            if (first)
                out.push_back(where + ": terrain in a level's first structure, whose every piece the target score counts "
                                      "as a block");
            continue;
        }
        if (!block || !kind) {
            out.push_back(where + ": not a block (needs BlockVorl and TestEnumScript)");
            continue;
        }
        const int32_t k = static_cast<int32_t>(kind->_material);
        // The number comes from data and may lie outside the table; FindKind then gives null, and
        // the row comparisons must be skipped.
        const BlockKindRow* row = TestEnumScript::FindKind(k);
        if (!row) {
            out.push_back(where + ": kind " + std::to_string(k) + " is outside the kind table (0.." +
                          std::to_string(TestEnumScript::KIND_COUNT - 1) + ")");
            continue;
        }
        // The piece carries its own copy of the life and points, so each is compared with the row
        // of its kind. These checks do not exclude each other: one block can give several
        // messages.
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

std::vector<std::string> CheckStructureFile(const std::filesystem::path& file, bool first) {
    std::ifstream in(file);
    if (!in) throw sf::DataError(file.string(), "", "cannot read the file");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        // Turns the parser's byte offset into the place of the DataError, so the message points
        // into the file.
        throw sf::DataError(file.string(), "byte " + std::to_string(e.byte), e.what());
    }
    if (!doc.contains("object")) throw sf::DataError(file.string(), "", "not a template (no \"object\")");
    sf::Scene scene("structure check", false);
    sf::LoadContext ctx;
    ctx.file = file.string();
    ctx.scene = &scene;
    scene.BeginBuild();
    sf::Object& root = sf::Loader::BuildEntry(doc.at("object"), ctx, scene, nullptr, "/object");
    // The fixups collected while building run once the whole tree exists, and before EndBuild
    // receives the root.
    for (auto& fix : ctx.fixups) fix();
    scene.EndBuild(&root);
    return CheckStructure(root, file.string(), first);
}

namespace {
// The resource file of a structure template, for the messages.
std::string StructureFile(const sf::Object& structure) {
    // Loaded on the first call and kept, since this runs for every structure of every level. The
    // match is by address, so it finds only the very object that Resources holds; otherwise the
    // object's name stands in.
    static const std::vector<sf::Asset> assets = sf::Resources::LoadAll("Prefabs/GameWorld/Structures");
    for (const sf::Asset& a : assets)
        if (a.object == &structure) return a.path + ".json";
    return structure.Name();
}
}  // namespace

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
            // Anchors are children 1 to 3, so four children are needed. Skipping the level here is
            // what makes the Child(2) call below possible.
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
            // Spare anchors are fine, missing ones are not: 3 pigs on 2 anchors are reported, 2
            // pigs on 3 are not.
            if (def.Child(2)->ChildCount() < lm->PigPrefab.size())
                out.push_back(where + ": " + std::to_string(lm->PigPrefab.size()) + " pigs but " +
                              std::to_string(def.Child(2)->ChildCount()) + " pig anchors");
            if (lm->EnemyPrefab.empty()) out.push_back(where + ": no structure");
            for (size_t i = 0; i < lm->EnemyPrefab.size(); ++i) {
                const auto& s = lm->EnemyPrefab[i];
                if (!s) {
                    out.push_back(where + ": an empty structure entry");
                    continue;
                }
                // Only index 0 counts as the first structure, which turns on the terrain rule.
                // Each message gets the level in front, since several levels may use the same
                // structure.
                for (auto& p : CheckStructure(*s, StructureFile(*s), i == 0)) out.push_back(where + ": " + p);
            }
        }
    }
    return out;
}

}  // namespace levelcheck
