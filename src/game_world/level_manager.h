#pragma once
// The lists of templates of one level definition. Its children give the positions:
// child 1 the structure anchor, child 2 the pig anchors, child 3 the slingshot marker.
#include <string>
#include <vector>
#include "platform/data/fields.h"

class LevelManager : public sf::Component {
    SF_COMPONENT(LevelManager, sf::Component)
public:
    static inline sf::Handle<LevelManager> Instance;
    std::vector<sf::Handle<sf::Object>> start_birdsPrefab;
    std::vector<sf::Handle<sf::Object>> BirdsPrefab;
    std::vector<sf::Handle<sf::Object>> EnemyPrefab;
    std::vector<sf::Handle<sf::Object>> PigPrefab;
    std::string Score_Count;

    void OnCreate() override { Instance.Reset(this); }
    // Target score: the points of the first structure's blocks plus 50 a pig.
    void ScoreMethod();
};
