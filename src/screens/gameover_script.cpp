/*
 * Shows the game-over panel and handles the ways out of it. GameoverUI steps the interstitial
 * countdown and passes on to GameoverAd, which plays the failure sound and fades the panel in.
 * Restart, Level and Home each tear the level down before bringing up what follows, and hide this
 * panel last.
 */
#include "screens/gameover_script.h"
#include "audio/audio_manager.h"
#include "ads/ad_manager.h"
#include "game_world/game_world_vorl.h"
#include "game_world/level_lifecycle.h"
#include "screens/home_script.h"
#include "screens/level_complete_script.h"
#include "screens/new_parent_script.h"
#include "screens/playing_script.h"
#include "screens/screen_common.h"
#include "screens/splash_script.h"

using namespace Screens;

SF_DEFINE_COMPONENT(GameoverScript) {
    type.Field("GameoverPanel", &GameoverScript::GameoverPanel);
    type.Field("counter", &GameoverScript::counter);
    type.Op("GameoverUI", &GameoverScript::GameoverUI);
    type.Op("GameoverAd", &GameoverScript::GameoverAd);
    type.Op("RemoveGameOverUI", &GameoverScript::RemoveGameOverUI);
    type.Op("Restart", &GameoverScript::Restart);
    type.Op("Level", &GameoverScript::Level);
    // The runner's play command refers to this op as "@GameoverScript.Home", so a new name has to
    // be changed there too.
    type.Op("Home", &GameoverScript::Home);
}

namespace {

void HideBlack() {
    if (PlayingScript::Instance) Hide(PlayingScript::Instance->blackPanel);
}

void HidePlaying() {
    if (PlayingScript* p = PlayingScript::Instance.Get()) {
        Hide(p->PlayingPanel);
        Hide(p->GameController);
    }
}

}  // namespace

void GameoverScript::GameoverUI() {
    LevelCompleteScript* other = LevelCompleteScript::Instance.Get();
    // Works on this screen's counter together with the level-complete screen's, or with null when
    // that screen does not exist.
    StepInterstitialCountdown(counter, other ? &other->counter : nullptr);
    GameoverAd();
}

void GameoverScript::GameoverAd() {
    if (auto* a = DravikGames::AudioManager::Singleton()) a->LevelFailedSound();
    Show(GameoverPanel);
    // Set before the fade starts, so the alpha left by an earlier showing does not carry over.
    SetBackdropAlpha(GameoverPanel, 0);
    StartSequence(BackdropFade(GameoverPanel));
}

void GameoverScript::RemoveGameOverUI() { Hide(GameoverPanel); }

void GameoverScript::Restart() {
    GameWorldVorl::Instance()->hasFailed = false;
    ClickSound();
    HideBlack();
    if (LoadingScript::Instance) LoadingScript::Instance->LoadingUI();
    // The teardown and the score reset come before the rebuild sequence is started, so the new try
    // does not begin on the old one's score.
    TearDownLevel();
    ResetScore();
    StartSequence(Rebuild());
    Hide(GameoverPanel);
}

void GameoverScript::Level() {
    ClickSound();
    HideBlack();
    TearDownLevel();
    HidePlaying();
    // The map's root is hidden first, then the screen for that same map opens; both read
    // MapCounter, so it must not change in between.
    SetShown(MapRoot(MapCounter()), false);
    if (NewParentScript::Instance) NewParentScript::Instance->NewParentUI(MapCounter());
    Hide(GameoverPanel);
}

void GameoverScript::Home() {
    GameWorldVorl::Instance()->hasFailed = false;
    ClickSound();
    HideBlack();
    TearDownLevel();
    HidePlaying();
    // Hides the current map as well, since leaving for home closes both the playing screen and the
    // map behind it.
    SetShown(MapRoot(MapCounter()), false);
    if (HomeScript::Instance) HomeScript::Instance->HomeUI();
    Hide(GameoverPanel);
}
