#pragma once
// The level grid of a map (numbered tiles, locked or open, with their best stars); owns
// the number of the chosen level. LevelSelect sits on each tile.
#include <cstdint>
#include <vector>
#include "platform/data/fields.h"
#include "platform/data/resources.h"

class NewParentScript : public sf::Component {
    SF_COMPONENT(NewParentScript, sf::Component)
public:
    static inline sf::Handle<NewParentScript> Instance;
    sf::Handle<sf::Object> NewParentPanel;
    // Entry m: the grid of map m; its child 0 holds the tiles, child j being level j.
    std::vector<sf::Handle<sf::Object>> Panel;
    std::vector<const sf::Sprite*> StarFill;    // 0 filled, 1 empty
    int32_t Counter = 0;
    std::vector<const sf::Sprite*> NumberFill;  // 0 the open tile, 1 the locked tile

    void OnCreate() override { Instance.Reset(this); }
    void NewParentUI(int count);
    void Back();
    // The tiles of map `map`'s grid (its child 0); nullptr when there is none.
    sf::Object* Tiles(int map) const;
};

class LevelSelect : public sf::Component {
    SF_COMPONENT(LevelSelect, sf::Component)
public:
    sf::Handle<sf::Object> Star;  // three star images

    void Selected(int Level);
};
