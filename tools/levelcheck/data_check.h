#pragma once
// Level data the game would play without a word although it is wrong: a block whose
// `_life` or `_points` differ from its kind's row (its damage steps and the target
// score then disagree with what it does), a kind outside the table (the block keeps
// its template's looks and values), a structure child that is no block, pigs without
// an anchor, a level without birds.
#include <filesystem>
#include <string>
#include <vector>

namespace sf { class Object; }

namespace levelcheck {

// Problems of one structure template, each naming `file` and the block (its index
// and name).
std::vector<std::string> CheckStructure(const sf::Object& structure, const std::string& file);
// The same for a structure template file anywhere on disk (its block entries may name
// the game's templates). Throws sf::DataError when the file does not load.
std::vector<std::string> CheckStructureFile(const std::filesystem::path& file);
// Problems of every level definition of the loaded home scene, each naming its level.
std::vector<std::string> CheckLevelData();

}  // namespace levelcheck
