#pragma once
// The one way a level of the home scene starts and ends: the level grid, the result
// and pause screens, the runner, the quick-play flag, the level checker, the benchmarks
// and the tests all go through these.
#include <string>

// Why level `level` of map `map` cannot be built here ("no map 4", "map 0 has no level
// 30", or the scene lacks the level selection); empty when it can.
std::string MissingLevel(int map, int level);

// Builds level `level` of map `map` as the level grid does: the chosen map and level
// are set, the home screen goes, the map root and the in-level screen show, the score
// restarts and the level controller builds the level with its target score. Throws
// std::runtime_error with MissingLevel's reason, or with what the build found missing.
// A level still standing must be torn down first, a frame before.
void BuildLevel(int map, int level);

// Ends the running level: its pieces (blocks, birds, pigs, platforms, the slingshot)
// go at the end of this frame, the level controller forgets them and its pending
// outcome calls are cancelled, so an outcome of the level being left never opens over
// the menus or lands on the next level.
void TearDownLevel();
