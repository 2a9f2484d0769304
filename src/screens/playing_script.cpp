/*
 * Shows the play screen, starts play on it and rates a won level. PlayUI raises the panels, resets
 * the score and calls the game world. Star, called by LevelCompleteScript, leaves the rating in
 * StarCount for the star reveal and writes the records through ProgressKeys. GameScript stands
 * apart: it only sets a flag when its delayed GameOver runs.
 */
#include "screens/playing_script.h"
#include <stdexcept>
#include <string>
#include "audio/sound_manager.h"
#include "game_world/game_world_vorl.h"
#include "game_world/level_manager.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "screens/pause_script.h"
#include "screens/progress_keys.h"
#include "screens/screen_common.h"

using namespace Screens;

SF_DEFINE_COMPONENT(PlayingScript) {
    type.Field("PlayingPanel", &PlayingScript::PlayingPanel);
    type.Field("GameController", &PlayingScript::GameController);
    type.Field("blackPanel", &PlayingScript::blackPanel);
    type.Op("PlayUI", &PlayingScript::PlayUI);
    type.Op("Pause", &PlayingScript::Pause);
    type.Op("Star", &PlayingScript::Star);
}

SF_DEFINE_COMPONENT(GameScript) { type.Op("GameOver", &GameScript::GameOver); }

namespace {

// A decimal integer and nothing else; throws like the format error it stands for.
int64_t ParseInteger(const std::string& text, const char* what) {
    size_t used = 0;
    int64_t v = 0;
    try {
        v = std::stoll(text, &used);
    } catch (const std::exception&) {
        // Text that is no number or does not fit 64 bits ends up in the same throw as the partial
        // match below.
        used = 0;
    }
    // For 12a, stoll stops after 2 of 3 characters and the text is refused. Empty text needs its
    // own test, since 0 used characters would equal its size.
    if (text.empty() || used != text.size())
        throw std::invalid_argument(std::string(what) + " is not a decimal integer: \"" + text + "\"");
    return v;
}

}  // namespace

void PlayingScript::OnPhysicsStep() {
    if (Instance) Hide(Instance->blackPanel);
}

void PlayingScript::PlayUI(int) {
    Show(PlayingPanel);
    Show(GameController);
    SoundManager::PlayLevelMusic();
    ResetScore();
    GameWorldVorl::Instance()->VLGameWordUI();
    if (Instance) Hide(Instance->blackPanel);
}

void PlayingScript::Pause() {
    ClickSound();
    if (PauseScript::Instance) PauseScript::Instance->PauseUI();
}

int PlayingScript::Rate(int64_t score, int64_t target) {
    // Integer division comes first: a target of 1000 gives a third of 333, so scores up to 333
    // rate 1, up to 666 rate 2, and 667 or more rate 3.
    const int64_t third = target / 3;
    const double s = static_cast<double>(score), t = static_cast<double>(third);
    if (s <= t) return 1;
    if (s <= 2 * t) return 2;
    return 3;
}

void PlayingScript::Star() {
    const int64_t score = ParseInteger(ScoreText(), "the score text");
    sf::Object& def = GameWorldVorl::Instance()->LevelDefinition();
    auto* manager = def.GetComponent<LevelManager>();
    if (!manager) throw std::runtime_error("level definition '" + def.Name() + "' has no LevelManager");
    // Both texts are parsed before the first store, so a malformed one throws without leaving a
    // half-written record.
    const int64_t target = ParseInteger(manager->Score_Count, "the target score");
    StarCount = Rate(score, target);

    const int map = MapCounter(), level = Counter(), levels = LevelCount(map);
    ProgressKeys::StoreBestStars(map, level, StarCount);
    // This call is given no star count, so it follows the store of this level's best stars;
    // StoreHighScore likewise follows StoreBestScore.
    ProgressKeys::StoreMapStars(map, level);
    const int64_t again = ParseInteger(ScoreText(), "the score text");
    // The clamp keeps the cast to int from wrapping: 3000000000 is stored as 2147483647, not as a
    // negative number.
    ProgressKeys::StoreBestScore(map, level, static_cast<int>(std::min<int64_t>(again, 2147483647)));
    ProgressKeys::StoreHighScore(map, levels);
    sf::Trace::Emit("stars", {{"map", map}, {"level", level}, {"stars", StarCount}, {"score", again},
                              {"target", target}});
}

void GameScript::OnStart() {
    isGameOver = false;
    Invoke("GameOver", 2);
}

void GameScript::GameOver() {
    isGameOver = true;
    sf::Log::Info("GAME OVER");
}
