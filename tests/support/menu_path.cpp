/*
 * Starts a level by the calls a player's menu presses would make, in menu order: play, difficulty,
 * map, level.
 */
#include "support/menu_path.h"

#include <string>
#include "platform/core/object.h"
#include "screens/home_script.h"
#include "screens/new_level_script.h"
#include "screens/new_parent_script.h"

namespace support {

void StartFromMenus(LiveEngine& live, int map, int level, bool normal) {
    HomeScript::Instance->play();
    HomeScript::Instance->ChooseDifficulty(normal);
    live.Named("Screens/NewlevelPanel/Maps/Map" + std::to_string(map)).GetComponent<MapSelect>()->Selected(map);
    live.Named("Screens/NewParentPanel/Grid" + std::to_string(map) + "/Tiles/Level" + std::to_string(level))
        .GetComponent<LevelSelect>()
        ->Selected(level);
    // One frame runs, so the caller gets the level after its first update.
    live.Frames(1);
}

}  // namespace support
