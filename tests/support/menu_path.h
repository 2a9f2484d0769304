#pragma once
// The way into a level through the menus, as the buttons take it: Play, a difficulty,
// the map card, the level tile; one frame after the tile.
#include "support/live_engine.h"

namespace support {

void StartFromMenus(LiveEngine& live, int map, int level, bool normal);

}  // namespace support
