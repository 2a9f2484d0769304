#pragma once
// Loads every template of a packaged resources folder, keyed by name.
#include <map>
#include <string>

namespace sf { class Object; }

class LevelLoaderVorl {
public:
    // Every asset of the folder, in the store's order; a later asset with the same
    // name replaces an earlier one. Throws std::bad_cast-like errors (InvalidCast)
    // for an asset that is not a template. A missing folder gives an empty map.
    static std::map<std::string, sf::Object*> LoadVLResource(const std::string& path);
    void SaveLevelOnScene() {}
};
