// Runner command `level MAP LEVEL`: builds a level directly, as the level grid does,
// without going through the menus; a level still running is torn down first.
#include "game_world/game_world_vorl.h"
#include "game_world/level_lifecycle.h"
#include "platform/app/runner.h"
#include "screens/new_level_select_parent.h"

namespace {

void RunLevel(const sf::ScriptArgs& args, sf::RunContext& ctx) {
    const int map = args.Index(0), level = args.Index(1);
    // From start-up the home scene arrives after the splash and the loading overlay.
    for (int i = 0; i < 600 && !NewLevelSelectParent::Instance; ++i) ctx.Frame();
    if (const std::string missing = MissingLevel(map, level); !missing.empty()) ctx.Fail(missing);
    TearDownLevel();
    ctx.Frame();  // the old level goes at the end of this frame
    try {
        BuildLevel(map, level);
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
