// Runner command `level MAP LEVEL`: builds a level directly, as the level grid does,
// without going through the menus.
#include "game_world/game_world_vorl.h"
#include "platform/app/runner.h"
#include "platform/core/scene.h"
#include "screens/home_script.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"

namespace {

void TearDown(GameWorldVorl& world) {
    for (const char* name : {"Blocks", "Birds", "Pigs", "Platforms"})
        if (sf::Object* o = sf::Find(name))
            for (sf::Object* c : o->Children()) sf::Destroy(c);
    if (sf::Object* add = world.AddParent.Get())
        for (sf::Object* c : add->Children()) sf::Destroy(c);
}

void RunLevel(const sf::ScriptArgs& args, sf::RunContext& ctx) {
    int map = args.Index(0), level = args.Index(1);
    // From start-up the home scene arrives after the splash and the loading overlay.
    for (int i = 0; i < 600 && !NewLevelSelectParent::Instance; ++i) ctx.Frame();
    if (!NewLevelScript::Instance || !NewParentScript::Instance || !NewLevelSelectParent::Instance)
        ctx.Fail("the scene has no level selection (NewLevelScript, NewParentScript, NewLevelSelectParent)");
    auto& maps = NewLevelSelectParent::Instance->Levels;
    if (map < 0 || map >= static_cast<int>(maps.size()) || !maps[static_cast<size_t>(map)])
        ctx.Fail("no map " + std::to_string(map));
    sf::Object* defs = maps[static_cast<size_t>(map)]->Child(1);
    if (!defs || level < 0 || !defs->Child(static_cast<size_t>(level)))
        ctx.Fail("map " + std::to_string(map) + " has no level " + std::to_string(level));
    GameWorldVorl* world = GameWorldVorl::Instance();
    TearDown(*world);
    ctx.Frame();  // the old level goes at the end of this frame
    NewLevelScript::Instance->MapCounter = map;
    NewParentScript::Instance->Counter = level;
    // The menus go as Play makes them go; then the level grid's own start: the map
    // root, the in-level screen, the score reset, the level and its target score.
    if (HomeScript::Instance)
        if (sf::Object* home = HomeScript::Instance->HomePanel.Get()) home->SetActive(false);
    try {
        NewLevelSelectParent::Instance->NewLevelSelectParentUI();
    } catch (const std::exception& e) {
        ctx.Fail(std::string("the level did not build: ") + e.what());
    }
    if (!GameWorldVorl::Instance()->GetCurrentBird()) ctx.Fail("the level did not build: no bird at the slingshot");
    ctx.Frame();
}

const bool g_levelCommand = (sf::Runner::RegisterCommand("level", sf::CommandSpec{
    "level MAP LEVEL", 2, 2,
    [](const sf::ScriptArgs& a) { a.Index(0); a.Index(1); },
    RunLevel}), true);

}  // namespace
