// The quick-play flag --level MAP LEVEL: opens the game straight into that level once
// the home scene runs.
#include <memory>
#include <string>
#include "game_world/level_lifecycle.h"
#include "platform/app/app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"

namespace {

// Opens the chosen level once the home scene has run a frame, as the level grid would.
class QuickLevel : public sf::Subsystem {
public:
    QuickLevel(int map, int level) : _map(map), _level(level) {}

    void AfterFrame() override {
        if (_done || !NewLevelScript::Instance || !NewParentScript::Instance || !NewLevelSelectParent::Instance) return;
        _done = true;
        if (!MissingLevel(_map, _level).empty()) {
            // A quick-play flag the content cannot honour is a bad command line.
            auto& maps = NewLevelSelectParent::Instance->Levels;
            sf::Object* root = _map >= 0 && _map < static_cast<int>(maps.size()) ? maps[static_cast<size_t>(_map)].Get() : nullptr;
            sf::Object* defs = root ? root->Child(1) : nullptr;
            std::string has = "there are maps 0 to " + std::to_string(static_cast<int>(maps.size()) - 1);
            if (defs)
                has = "map " + std::to_string(_map) + " has levels 0 to " +
                      std::to_string(static_cast<int>(defs->ChildCount()) - 1);
            sf::Log::Error("--level " + std::to_string(_map) + " " + std::to_string(_level) + ": no such level (" +
                           has + ")");
            sf::App::Current().RequestQuit(sf::kExitUsage);
            return;
        }
        try {
            BuildLevel(_map, _level);
        } catch (const std::exception& e) {
            sf::Log::Error(std::string("--level: the level did not build: ") + e.what());
            sf::App::Current().RequestQuit(sf::kExitDataError);
        }
    }

private:
    int _map, _level;
    bool _done = false;
};

const bool g_quickLevel = (sf::App::RegisterModule(500, "quick-level", [](sf::App& app) -> std::unique_ptr<sf::Subsystem> {
    const auto& level = app.Settings().level;
    if (!level) return nullptr;
    return std::make_unique<QuickLevel>(level->map, level->level);
}), true);

}  // namespace
