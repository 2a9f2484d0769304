/*
 * Loads the game world's templates by folder and serves them in two separate ways. At startup the
 * registered module walks the whole folder tree and loads everything once, so that bad data stops
 * the game early. Later the first accessor call goes through Get, which fills one static catalogue
 * that all four accessors then share.
 */
#include "game_world/vl_world_assets.h"
#include <algorithm>
#include <filesystem>
#include <memory>
#include "game_world/level_loader_vorl.h"
#include "platform/app/app.h"
#include "platform/core/engine.h"
#include "platform/data/data_error.h"
#include "platform/data/resources.h"

namespace {
constexpr const char* kGameWorld = "Prefabs/GameWorld";
constexpr const char* kTrail = "Prefabs/GameWorld/Particles/BirdTrail";
constexpr const char* kBirds = "Prefabs/GameWorld/Characters/Birds";
constexpr const char* kPigs = "Prefabs/GameWorld/Characters/Pigs";
constexpr const char* kSlingshot = "Prefabs/GameWorld/Slingshot";
}  // namespace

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
        // Assets of another kind are skipped here, whereas the bird and pig loads below throw on
        // one.
        for (const sf::Asset& a : sf::Resources::LoadAll(kTrail))
            if (a.kind == sf::AssetKind::Template) c->trail.push_back(a.object);
        c->birds = LevelLoaderVorl::LoadVLResource(kBirds);
        c->pigs = LevelLoaderVorl::LoadVLResource(kPigs);
        c->slingshot = sf::Resources::LoadTemplate(kSlingshot);
        // Published only after every load has succeeded: a throw above drops the half-filled
        // catalogue and leaves the pointer null, which is what makes the next call build again.
        catalogue = std::move(c);
    }
    return *catalogue;
}

const std::vector<sf::Object*>& VLWorldAssets::TRAIL_PARTICLES() { return Get().trail; }
const std::map<std::string, sf::Object*>& VLWorldAssets::BIRDS() { return Get().birds; }
const std::map<std::string, sf::Object*>& VLWorldAssets::PIGS() { return Get().pigs; }
sf::Object* VLWorldAssets::SLINGSHOT() { return Get().slingshot; }

void VLWorldAssets::CheckTemplates() {
    namespace fs = std::filesystem;
    const fs::path root = sf::Resources::Root() / kGameWorld;
    std::vector<std::string> folders{kGameWorld};
    std::error_code ec;
    // Errors go to ec instead of being thrown: a missing root skips the loop, leaving just the top
    // folder. A subfolder Characters/Pigs is listed as Prefabs/GameWorld/Characters/Pigs, with
    // forward slashes on every platform.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) folders.push_back(std::string(kGameWorld) + "/" + fs::relative(it->path(), root).generic_string());
    // Directory iteration has no guaranteed order; sorting makes the load order, and so the first
    // error reported, repeatable.
    std::sort(folders.begin(), folders.end());
    // Parsed on other threads while the templates are built here, in the same order.
    const sf::Resources::ListingScope listings;
    sf::Resources::PrefetchFolders(folders);
    for (const std::string& folder : folders) sf::Resources::LoadAll(folder);
    // The pass above does not check asset kinds. This one does for birds and pigs, and rethrows
    // InvalidCast as a DataError that names the folder.
    for (const char* folder : {kBirds, kPigs}) {
        try {
            LevelLoaderVorl::LoadVLResource(folder);
        } catch (const InvalidCast& e) {
            throw sf::DataError(folder, "folder", e.what());
        }
    }
}

namespace {
// Before the window opens (the render module) and before the first scene.
const bool g_checked = (sf::App::RegisterModule(50, "level-templates", [](sf::App&) -> std::unique_ptr<sf::Subsystem> {
    VLWorldAssets::CheckTemplates();
    return nullptr;
}), true);
}  // namespace
