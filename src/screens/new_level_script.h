#pragma once
// The map screen (one card per map, locked or open, with the map's stars and high
// score); owns the number of the chosen map. MapSelect sits on each card.
#include <cstdint>
#include <vector>
#include "platform/data/fields.h"
#include "platform/data/resources.h"

namespace sf { class Text; }

class NewLevelScript : public sf::Component {
    SF_COMPONENT(NewLevelScript, sf::Component)
public:
    static inline sf::Handle<NewLevelScript> Instance;
    sf::Handle<sf::Object> NewlevelPanel;
    sf::Handle<sf::Object> Maps;  // child i: the card of map i
    int32_t MapCounter = 0;
    sf::Handle<sf::Object> DifficultySelectPanel;
    std::vector<const sf::Sprite*> StarFill;  // 0 filled, 1 empty

    void OnCreate() override { Instance.Reset(this); }
    void NewLevelUI();
    void Back();
    void ChooseDifficultyUI(int level);
};

class MapSelect : public sf::Component {
    SF_COMPONENT(MapSelect, sf::Component)
public:
    sf::Handle<sf::Object> map;
    sf::Handle<sf::Object> panel;
    sf::Handle<sf::Text> HighScore;
    std::vector<const sf::Sprite*> LevelFill;  // 0 the open card, 1 the locked card
    sf::Handle<sf::Object> Star;               // three star images

    void Selected(int count);
    void panelSelect();
    bool ShowsUnlocked() const;
};
