#pragma once
// Level data the game would play without a word although it is wrong: a block whose
// `_life` or `_points` differ from its kind's row (its damage steps and the target
// score then disagree with what it does), a kind outside the table (the block keeps
// its template's looks and values), a structure child that is no block, pigs without
// an anchor, a level without birds.
#include <string>
#include <vector>

namespace sf { class Object; }

namespace levelcheck {

// Problems of one structure template, each naming the child.
std::vector<std::string> CheckStructure(const sf::Object& structure);
// Problems of every level definition of the loaded home scene, each naming its level.
std::vector<std::string> CheckLevelData();

}  // namespace levelcheck
