// Runner command `play MAP LEVEL normal|hard`: the menu path into a level through real
// button clicks: home, Play, the difficulty, the map card, the level tile. From a
// running level or a results screen it first goes home through the screen's Home
// button. A test advert that comes up on the way is closed with its own button.
#include <string>
#include "platform/services/ads.h"
#include "platform/app/runner.h"
#include "platform/core/trace.h"
#include "screens/gameover_script.h"
#include "screens/home_script.h"
#include "screens/level_complete_script.h"
#include "screens/new_parent_script.h"
#include "screens/pause_script.h"
#include "screens/playing_script.h"
#include "screens/screen_common.h"

namespace {

void Click(sf::RunContext& ctx, const std::string& query) {
    const sf::CommandSpec* click = sf::Runner::FindCommand("click");
    if (!click) ctx.Fail("there is no click command in this run");
    std::vector<std::string> words{query};
    click->run(sf::ScriptArgs(words), ctx);
}

// Waits out a shown test advert and closes it with its close button.
void CloseAdvert(sf::RunContext& ctx) {
    sf::TestAdNetwork* net = sf::TestAdNetwork::Current();
    if (!net || !net->Screen()) return;
    for (int i = 0; i < 60 * 60 && !net->Screen()->closeAllowed; ++i) ctx.Frame();
    if (!net->Screen()->closeAllowed) ctx.Fail("the advert never allowed closing");
    Click(ctx, "TestAdvert/CloseButton");
    ctx.Frame();
}

void Step(sf::RunContext& ctx, const std::string& query) {
    CloseAdvert(ctx);
    Click(ctx, query);
    ctx.Frame();
    CloseAdvert(ctx);
}

bool Shown(const sf::Handle<sf::Object>& o) { return Screens::Shown(o); }

bool AtHome() { return HomeScript::Instance && Shown(HomeScript::Instance->HomePanel); }

void GoHome(sf::RunContext& ctx) {
    if (AtHome()) return;
    if (LevelCompleteScript::Instance && Shown(LevelCompleteScript::Instance->LevelCompletePanel))
        Step(ctx, "@LevelCompleteScript.Home");
    else if (GameoverScript::Instance && Shown(GameoverScript::Instance->GameoverPanel))
        Step(ctx, "@GameoverScript.Home");
    else if (PlayingScript::Instance && Shown(PlayingScript::Instance->PlayingPanel)) {
        if (!PauseScript::Instance || !Shown(PauseScript::Instance->PausePanel)) Step(ctx, "@PlayingScript.Pause");
        Step(ctx, "@PauseScript.Home");
    }
    if (!AtHome()) ctx.Fail("cannot find the way to the home screen from here");
}

void RunPlay(const sf::ScriptArgs& args, sf::RunContext& ctx) {
    const int map = args.Index(0), level = args.Index(1);
    const bool normal = args.Choice(2, {"normal", "hard"}) == "normal";
    // From start-up the home screen comes after the splash (2 s) and the scene switch.
    for (int i = 0; i < 60 * 10 && !(HomeScript::Instance && HomeScript::Instance->HasStarted()); ++i) ctx.Frame();
    if (!HomeScript::Instance) ctx.Fail("the home scene never came up");
    CloseAdvert(ctx);
    GoHome(ctx);
    if (!Screens::MapRoot(map)) ctx.Fail("there is no map " + std::to_string(map));

    Step(ctx, "@HomeScript.play");
    Step(ctx, std::string("@HomeScript.ChooseDifficulty(") + (normal ? "true" : "false") + ")");
    Step(ctx, "@MapSelect.Selected(" + std::to_string(map) + ")");
    if (!NewParentScript::Instance || !Shown(NewParentScript::Instance->NewParentPanel))
        ctx.Fail("map " + std::to_string(map) + " is locked");
    if (level < 0 || level >= Screens::LevelCount(map))
        ctx.Fail("map " + std::to_string(map) + " has no level " + std::to_string(level));

    bool built = false;
    std::string failure;  // the first error logged on the way, which is why the level did not build
    const int listener = sf::Trace::AddListener([&](const std::string& event, const nlohmann::json& line) {
        if (event == "level") built = true;
        if (event == "log" && failure.empty() && line.value("level", "") == "error") failure = line.value("text", "");
    });
    try {
        Step(ctx, "@LevelSelect.Selected(" + std::to_string(level) + ")");
    } catch (...) {
        sf::Trace::RemoveListener(listener);
        throw;
    }
    sf::Trace::RemoveListener(listener);
    if (!built && !failure.empty())
        ctx.Fail("level " + std::to_string(level) + " of map " + std::to_string(map) + " did not build: " + failure);
    if (!built) ctx.Fail("level " + std::to_string(level) + " of map " + std::to_string(map) + " is locked");
}

const bool g_playCommand = (sf::Runner::RegisterCommand("play", sf::CommandSpec{
    "play MAP LEVEL normal|hard", 3, 3,
    [](const sf::ScriptArgs& a) { a.Index(0); a.Index(1); a.Choice(2, {"normal", "hard"}); },
    RunPlay}), true);

}  // namespace
