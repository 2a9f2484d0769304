/*
 * Presents a won level and leads on from it. LevelcompleteUI steps the advert countdown and calls
 * LevelCompleteAd, which resets the star row, has PlayingScript rate and store the result, stores
 * the unlocks, and starts the star reveal, the backdrop fade and the score count-up as sequences.
 * The rating has to come before the reveal, because DelayStar takes the number of stars from
 * PlayingScript::StarCount. Next and Restart rebuild a level, while Level and Home open another
 * screen; all four tear the old level down first.
 */
#include "screens/level_complete_script.h"
#include <algorithm>
#include <charconv>
#include "ads/ad_manager.h"
#include "audio/audio_manager.h"
#include "game_world/game_world_vorl.h"
#include "game_world/level_lifecycle.h"
#include "platform/core/time.h"
#include "platform/ui/ui_text.h"
#include "screens/gameover_script.h"
#include "screens/home_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"
#include "screens/playing_script.h"
#include "screens/progress_keys.h"
#include "screens/screen_common.h"
#include "screens/splash_script.h"

using namespace Screens;

SF_DEFINE_COMPONENT(LevelCompleteScript) {
    type.Field("LevelCompletePanel", &LevelCompleteScript::LevelCompletePanel);
    type.Field("Star", &LevelCompleteScript::Star);
    type.Field("Score", &LevelCompleteScript::Score);
    type.Field("StarFill", &LevelCompleteScript::StarFill);
    type.Field("counter", &LevelCompleteScript::counter);
    type.Field("NextButton", &LevelCompleteScript::NextButton);
    type.Field("ScoreCountSeconds", &LevelCompleteScript::ScoreCountSeconds);
    type.Op("LevelcompleteUI", &LevelCompleteScript::LevelcompleteUI);
    type.Op("LevelCompleteAd", &LevelCompleteScript::LevelCompleteAd);
    type.Op("Next", &LevelCompleteScript::Next);
    type.Op("Restart", &LevelCompleteScript::Restart);
    type.Op("Level", &LevelCompleteScript::Level);
    type.Op("Home", &LevelCompleteScript::Home);
}

namespace {

void HideBlack() {
    if (PlayingScript::Instance) Hide(PlayingScript::Instance->blackPanel);
}

sf::Object* StarImage(const sf::Handle<sf::Object>& row, size_t i) { return row ? row->Child(i) : nullptr; }

DravikGames::AudioManager* Sounds() { return DravikGames::AudioManager::Singleton(); }

// A star pops in: it grows past its size and settles back (an ease-out with overshoot).
sf::Sequence PopIn(sf::Handle<sf::Object> star) {
    constexpr double kSeconds = 0.35;
    double t = 0;
    while (star) {
        // u runs from -1 to 0, so the scale starts at 0, peaks near 1.1 after about 0.2 s and ends
        // at exactly 1.
        const float u = static_cast<float>(std::min(1.0, t / kSeconds)) - 1;
        const float s = 1 + 2.70158f * u * u * u + 1.70158f * u * u;
        star->SetLocalScale({s, s, 1});
        // The end is tested after the scale is set, so the last write uses the clamped time and a
        // long frame cannot leave the star off its final size.
        if (t >= kSeconds) co_return;
        co_await sf::WaitFrames(1);
        t += sf::Time::DeltaTime();
    }
}

}  // namespace

void LevelCompleteScript::LevelcompleteUI() {
    GameoverScript* other = GameoverScript::Instance.Get();
    StepInterstitialCountdown(counter, other ? &other->counter : nullptr);
    LevelCompleteAd();
}

void LevelCompleteScript::LevelCompleteAd() {
    const std::string score = ScoreText();
    if (sf::Text* t = Score.Get()) t->text = score;
    if (auto* a = Sounds()) a->LevelCompleteSound();
    for (size_t i = 0; i < 3; ++i) {
        // DelayStar changes the sprite of earned stars only, so an image filled on an earlier
        // showing would stay filled without this reset.
        SetSprite(StarImage(Star, i), Entry(StarFill, 1));
        SetShown(StarImage(Star, i), false);
    }
    Show(LevelCompletePanel);
    if (PlayingScript::Instance) PlayingScript::Instance->Star();
    // The reveal's first step runs now, before the unlocks.
    StopAllSequences();
    // The stop just above has to precede the StartSequence calls in this method: it ends a reveal
    // or count-up left from an earlier showing, which could otherwise write over the new one.
    StartSequence(DelayStar());

    const int map = MapCounter(), level = Counter();
    NewLevelSelectScript* maps = MapScript(map);
    const int levels = maps ? static_cast<int>(maps->LevelBG.size()) : 0;
    ProgressKeys::StoreUnlocks(map, level, levels);
    // The last level of a map has no next one: with 15 levels the button is hidden at level 14.
    SetShown(NextButton, level != levels - 1);

    SetBackdropAlpha(LevelCompletePanel, 0);
    StartSequence(BackdropFade(LevelCompletePanel));
    // Counted up from 0 on screen; a score that is not a plain number is shown as it is.
    int64_t value = 0;
    // The end check rejects trailing characters: 120x parses as 120 but stops before the x, so no
    // count-up starts and the text set at the top stays.
    const auto [end, err] = std::from_chars(score.data(), score.data() + score.size(), value);
    if (err == std::errc() && end == score.data() + score.size() && value > 0) StartSequence(CountScore(value));
}

sf::Sequence LevelCompleteScript::CountScore(int64_t score) {
    // The floor keeps the division below valid when the field is 0.
    const double seconds = std::max(0.05f, ScoreCountSeconds);
    double t = 0;
    while (t < seconds) {
        const double u = t / seconds;
        // A cubic ease-out, quick at first and slow at the end: for a score of 1000, half the time
        // already shows 875.
        const double eased = 1 - (1 - u) * (1 - u) * (1 - u);
        if (sf::Text* text = Score.Get()) text->text = std::to_string(static_cast<int64_t>(static_cast<double>(score) * eased));
        co_await sf::WaitFrames(1);
        t += sf::Time::DeltaTime();
    }
    // The loop stops short of the full value, so the exact score is written here.
    if (sf::Text* text = Score.Get()) text->text = std::to_string(score);
}

sf::Sequence LevelCompleteScript::DelayStar() {
    const int count = PlayingScript::Instance ? PlayingScript::Instance->StarCount : 0;
    for (size_t i = 0; i < 3; ++i) SetShown(StarImage(Star, i), false);
    if (count < 1 || count > 3) co_return;
    for (size_t i = 0; i < 3; ++i) {
        // With two stars earned, star 0 appears at once, star 1 after 0.5 s, and star 2 after 1 s
        // with the empty sprite, no sound and no pop.
        if (i > 0) co_await sf::WaitSeconds(0.5);
        sf::Object* star = StarImage(Star, i);
        const bool earned = static_cast<int>(i) < count;
        if (earned) SetSprite(star, Entry(StarFill, 0));
        SetShown(star, true);
        if (earned) {
            if (auto* a = Sounds()) a->StarSound(static_cast<int>(i));
            StartSequence(PopIn(sf::Handle<sf::Object>(star)));
        }
    }
}

void LevelCompleteScript::Next() {
    ClickSound();
    HideBlack();
    if (LoadingScript::Instance) LoadingScript::Instance->LoadingUI();
    TearDownLevel();
    ResetScore();
    // The number is raised without a bound here; LevelCompleteAd hides the Next button on the last
    // level. It has to change before ShowLevel, which would otherwise show the finished level
    // again.
    if (NewParentScript::Instance) ++NewParentScript::Instance->Counter;
    if (NewLevelSelectScript* maps = MapScript(MapCounter())) maps->ShowLevel(Counter());
    StartSequence(Rebuild());
    Hide(LevelCompletePanel);
}

void LevelCompleteScript::Restart() {
    ClickSound();
    HideBlack();
    if (LoadingScript::Instance) LoadingScript::Instance->LoadingUI();
    TearDownLevel();
    ResetScore();
    StartSequence(Rebuild());
    Hide(LevelCompletePanel);
}

void LevelCompleteScript::Level() {
    ClickSound();
    HideBlack();
    TearDownLevel();
    HideMapRoots();
    if (PlayingScript* p = PlayingScript::Instance.Get()) {
        Hide(p->GameController);
        Hide(p->PlayingPanel);
    }
    if (NewParentScript::Instance) NewParentScript::Instance->NewParentUI(MapCounter());
    Hide(LevelCompletePanel);
}

void LevelCompleteScript::Home() {
    ClickSound();
    HideBlack();
    TearDownLevel();
    if (PlayingScript* p = PlayingScript::Instance.Get()) {
        Hide(p->GameController);
        Hide(p->PlayingPanel);
    }
    SetShown(MapRoot(MapCounter()), false);
    if (HomeScript::Instance) HomeScript::Instance->HomeUI();
    Hide(LevelCompletePanel);
}
