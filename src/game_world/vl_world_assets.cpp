#include "game_world/vl_world_assets.h"
#include <memory>
#include "game_world/level_loader_vorl.h"
#include "platform/data/resources.h"

std::map<std::string, sf::Object*> LevelLoaderVorl::LoadVLResource(const std::string& path) {
    std::map<std::string, sf::Object*> dict;
    for (const sf::Asset& a : sf::Resources::LoadAll(path)) {
        if (a.kind != sf::AssetKind::Template)
            throw InvalidCast("'" + a.path + "' in " + path + " is not a template");
        dict[a.name] = a.object;
    }
    return dict;
}

const VLWorldAssets::Catalogue& VLWorldAssets::Get() {
    // Built at the first read; a failed build throws to that reader and is tried
    // again at the next one.
    static std::unique_ptr<Catalogue> catalogue;
    if (!catalogue) {
        auto c = std::make_unique<Catalogue>();
        for (const sf::Asset& a : sf::Resources::LoadAll("Prefabs/GameWorld/Particles/BirdTrail"))
            if (a.kind == sf::AssetKind::Template) c->trail.push_back(a.object);
        c->birds = LevelLoaderVorl::LoadVLResource("Prefabs/GameWorld/Characters/Birds");
        c->pigs = LevelLoaderVorl::LoadVLResource("Prefabs/GameWorld/Characters/Pigs");
        c->slingshot = sf::Resources::LoadTemplate("Prefabs/GameWorld/Slingshot");
        catalogue = std::move(c);
    }
    return *catalogue;
}

const std::vector<sf::Object*>& VLWorldAssets::TRAIL_PARTICLES() { return Get().trail; }
const std::map<std::string, sf::Object*>& VLWorldAssets::BIRDS() { return Get().birds; }
const std::map<std::string, sf::Object*>& VLWorldAssets::PIGS() { return Get().pigs; }
sf::Object* VLWorldAssets::SLINGSHOT() { return Get().slingshot; }
