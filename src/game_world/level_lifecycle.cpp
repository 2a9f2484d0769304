#include "game_world/level_lifecycle.h"

#include <stdexcept>
#include "game_world/game_world_vorl.h"
#include "platform/core/scene.h"
#include "screens/home_script.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"

std::string MissingLevel(int map, int level) {
    if (!NewLevelScript::Instance || !NewParentScript::Instance || !NewLevelSelectParent::Instance)
        return "the scene has no level selection (NewLevelScript, NewParentScript, NewLevelSelectParent)";
    const auto& maps = NewLevelSelectParent::Instance->Levels;
    if (map < 0 || map >= static_cast<int>(maps.size()) || !maps[static_cast<size_t>(map)])
        return "no map " + std::to_string(map);
    const sf::Object* defs = maps[static_cast<size_t>(map)]->Child(1);
    if (!defs || level < 0 || !defs->Child(static_cast<size_t>(level)))
        return "map " + std::to_string(map) + " has no level " + std::to_string(level);
    return {};
}

void BuildLevel(int map, int level) {
    if (const std::string missing = MissingLevel(map, level); !missing.empty()) throw std::runtime_error(missing);
    NewLevelScript::Instance->MapCounter = map;
    NewParentScript::Instance->Counter = level;
    // The home screen goes as the Play button makes it go; then the level grid's own
    // start: the map root, the in-level screen, the score reset, the level and its
    // target score.
    if (HomeScript::Instance)
        if (sf::Object* home = HomeScript::Instance->HomePanel.Get()) home->SetActive(false);
    NewLevelSelectParent::Instance->NewLevelSelectParentUI();
}

void TearDownLevel() {
    GameWorldVorl* world = GameWorldVorl::Instance();
    if (!world) return;
    // The slingshot and anything else the level adds live under AddParent.
    for (sf::Object* parent : {sf::Find("Blocks"), sf::Find("Birds"), sf::Find("Pigs"), sf::Find("Platforms"),
                               world->AddParent.Get()})
        if (parent)
            for (sf::Object* c : parent->Children()) sf::Destroy(c);
    world->_pigs.clear();
    world->_birds.clear();
    world->CancelInvoke("ShowLevelClearedBanner");
    world->CancelInvoke("ShowLevelFailedBanner");
}
