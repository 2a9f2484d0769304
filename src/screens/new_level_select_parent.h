#pragma once
// The map roots (entry m of Levels is map m, whose child 1 holds its level definitions)
// and, on each map root, NewLevelSelectScript: starts a level and applies the chosen
// difficulty to the bird line-ups.
#include <vector>
#include "platform/data/fields.h"

class NewLevelSelectParent : public sf::Component {
    SF_COMPONENT(NewLevelSelectParent, sf::Component)
public:
    static inline sf::Handle<NewLevelSelectParent> Instance;
    std::vector<sf::Handle<sf::Object>> Levels;

    void OnCreate() override { Instance.Reset(this); }
    void NewLevelSelectParentUI();
    void UpdateBirds();
};

class NewLevelSelectScript : public sf::Component {
    SF_COMPONENT(NewLevelSelectScript, sf::Component)
public:
    std::vector<sf::Handle<sf::Object>> LevelBG;  // the map's level definitions in order
    bool x = false;                               // the authored line-ups are saved

    void NewLevelSelectUI();
    void UpdateBirds();
    // Shows level definition `level` alone and has it compute its target score.
    void ShowLevel(int level);
};
