#include "screens/level_complete_script.h"
#include "ads/ad_manager.h"
#include "game_world/game_world_vorl.h"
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

}  // namespace

void LevelCompleteScript::LevelcompleteUI() {
    GameoverScript* other = GameoverScript::Instance.Get();
    StepInterstitialCountdown(counter, other ? &other->counter : nullptr);
    LevelCompleteAd();
}

void LevelCompleteScript::LevelCompleteAd() {
    if (sf::Text* t = Score.Get()) t->text = ScoreText();
    for (size_t i = 0; i < 3; ++i) {
        SetSprite(StarImage(Star, i), Entry(StarFill, 1));
        SetShown(StarImage(Star, i), false);
    }
    Show(LevelCompletePanel);
    if (PlayingScript::Instance) PlayingScript::Instance->Star();
    // The reveal's first step runs now, before the unlocks.
    StopAllSequences();
    StartSequence(DelayStar());

    const int map = MapCounter(), level = Counter();
    NewLevelSelectScript* maps = MapScript(map);
    const int levels = maps ? static_cast<int>(maps->LevelBG.size()) : 0;
    ProgressKeys::StoreUnlocks(map, level, levels);
    SetShown(NextButton, level != levels - 1);

    SetBackdropAlpha(LevelCompletePanel, 0);
    StartSequence(BackdropFade(LevelCompletePanel));
}

sf::Sequence LevelCompleteScript::DelayStar() {
    const int count = PlayingScript::Instance ? PlayingScript::Instance->StarCount : 0;
    for (size_t i = 0; i < 3; ++i) SetShown(StarImage(Star, i), false);
    if (count < 1 || count > 3) co_return;
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) co_await sf::WaitSeconds(0.5);
        sf::Object* star = StarImage(Star, i);
        if (static_cast<int>(i) < count) SetSprite(star, Entry(StarFill, 0));
        SetShown(star, true);
    }
}

void LevelCompleteScript::Next() {
    ClickSound();
    HideBlack();
    if (LoadingScript::Instance) LoadingScript::Instance->LoadingUI();
    LevelTeardown();
    ResetScore();
    if (NewParentScript::Instance) ++NewParentScript::Instance->Counter;
    if (NewLevelSelectScript* maps = MapScript(MapCounter())) maps->ShowLevel(Counter());
    StartSequence(Rebuild());
    Hide(LevelCompletePanel);
}

void LevelCompleteScript::Restart() {
    ClickSound();
    HideBlack();
    if (LoadingScript::Instance) LoadingScript::Instance->LoadingUI();
    LevelTeardown();
    ResetScore();
    StartSequence(Rebuild());
    Hide(LevelCompletePanel);
}

void LevelCompleteScript::Level() {
    ClickSound();
    HideBlack();
    LevelTeardown();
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
    LevelTeardown();
    if (PlayingScript* p = PlayingScript::Instance.Get()) {
        Hide(p->GameController);
        Hide(p->PlayingPanel);
    }
    SetShown(MapRoot(MapCounter()), false);
    if (HomeScript::Instance) HomeScript::Instance->HomeUI();
    Hide(LevelCompletePanel);
}
