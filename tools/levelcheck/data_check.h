#pragma once
// Level data the game would play without a word although it is wrong: a block whose
// `_life` or `_points` differ from its kind's row (its damage steps and the target
// score then disagree with what it does), a kind outside the table (the block keeps
// its template's looks and values), a structure child that is no block, pigs without
// an anchor, a level without birds. Fixed terrain (a collider without a body, and no
// block) may stand in any structure but a level's first, whose children the target
// score counts as blocks.
#include <filesystem>
#include <string>
#include <vector>

namespace sf { class Object; }

namespace levelcheck {

// Whether a structure's child is fixed terrain rather than a block.
bool IsTerrain(const sf::Object& piece);
// Problems of one structure template, each naming `file` and the block (its index
// and name). `first`: the template is a level's first structure.
std::vector<std::string> CheckStructure(const sf::Object& structure, const std::string& file, bool first = true);
// The same for a structure template file anywhere on disk (its block entries may name
// the game's templates). Throws sf::DataError when the file does not load.
std::vector<std::string> CheckStructureFile(const std::filesystem::path& file, bool first = true);
// Problems of every level definition of the loaded home scene, each naming its level.
std::vector<std::string> CheckLevelData();

}  // namespace levelcheck
