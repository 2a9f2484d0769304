#pragma once
// The template catalogue: filled once per process at the first read of any field,
// in the order trail particles, birds, pigs, slingshot. Scene reloads keep it.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sf { class Object; }

// An asset of the wrong kind where a template is required.
class InvalidCast : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VLWorldAssets {
public:
    static const std::vector<sf::Object*>& TRAIL_PARTICLES();
    static const std::map<std::string, sf::Object*>& BIRDS();
    static const std::map<std::string, sf::Object*>& PIGS();
    // Empty when the resources hold no slingshot template.
    static sf::Object* SLINGSHOT();

    // Loads every template under Prefabs/GameWorld (the catalogue's, and the pieces',
    // blocks', structures' and particles' that levels copy) without building the
    // catalogue, so that broken data throws its DataError when the game starts
    // instead of when a level does.
    static void CheckTemplates();

private:
    struct Catalogue {
        std::vector<sf::Object*> trail;
        std::map<std::string, sf::Object*> birds, pigs;
        sf::Object* slingshot = nullptr;
    };
    static const Catalogue& Get();
};
