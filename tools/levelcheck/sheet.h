#pragma once
// The contact sheet: the game itself, run headless through its script runner, takes a
// picture of every level at rest; the pictures are shrunk onto one PNG, a row of
// thumbnails per five levels, map by map. Screenshots of levels in play go to a folder.
#include <string>
#include <utility>
#include <vector>

namespace levelcheck {

// Either file may be empty. False with `error` when the game or the PNG writing fails.
bool WriteSheets(const std::vector<std::pair<int, int>>& levels, const std::string& sheetFile,
                 const std::string& shotsDir, std::string& error);

}  // namespace levelcheck
