/*
 * Opens and closes the pause panel and stops the game clock while it is up. PlayingScript::Pause
 * leads to PauseUI, which sets the global time scale to 0; Resume, Restart, Level and Home each
 * set it back to 1, and a new way out has to do the same. OnFrame maps the Escape key to pausing
 * or resuming, depending on which panel is active.
 */
#include "screens/pause_script.h"
#include "ads/rewarded_ad.h"
#include "game_world/game_world_vorl.h"
#include "game_world/level_lifecycle.h"
#include "platform/services/input.h"
#include "ads/ad_manager.h"
#include "audio/sound_manager.h"
#include "platform/core/time.h"
#include "screens/home_script.h"
#include "screens/new_level_script.h"
#include "screens/new_parent_script.h"
#include "screens/playing_script.h"
#include "screens/screen_common.h"
#include "screens/splash_script.h"

using namespace Screens;

SF_DEFINE_COMPONENT(PauseScript) {
    type.Field("PausePanel", &PauseScript::PausePanel);
    type.Field("SoundButton", &PauseScript::SoundButton);
    type.Op("PauseUI", &PauseScript::PauseUI);
    type.Op("Resume", &PauseScript::Resume);
    type.Op("Restart", &PauseScript::Restart);
    type.Op("Level", &PauseScript::Level);
    type.Op("Home", &PauseScript::Home);
    type.Op("Sound", &PauseScript::Sound);
}

namespace {

void HidePlaying() {
    if (PlayingScript* p = PlayingScript::Instance.Get()) {
        Hide(p->GameController);
        Hide(p->PlayingPanel);
    }
}

}  // namespace

void PauseScript::OnFrame() {
    if (!sf::Input::KeyDown("Escape") || ADManager::AdvertOnScreen()) return;
    // The pause panel is tested first because PauseUI leaves the playing panel active; in the
    // other order the key would pause again instead of resuming.
    if (PausePanel && PausePanel->ActiveInHierarchy()) {
        Resume();
        return;
    }
    PlayingScript* playing = PlayingScript::Instance.Get();
    if (!playing || !playing->PlayingPanel || !playing->PlayingPanel->ActiveInHierarchy()) return;
    // Not over an outcome screen or the continue offer.
    GameWorldVorl* world = GameWorldVorl::Instance();
    if (world->LevelCleared() || world->LevelFailed()) return;
    if (rewardedAd* offer = rewardedAd::Instance.Get())
        if (offer->panel && offer->panel->ActiveInHierarchy()) return;
    // Going through Pause gives the key the same click sound and path as the button.
    playing->Pause();
}

void PauseScript::PauseUI() {
    Show(PausePanel);
    ShowSoundIcons(SoundButton, SoundManager::SoundOn());
    sf::Time::SetTimeScale(0);
}

void PauseScript::Resume() {
    ClickSound();
    Hide(PausePanel);
    sf::Time::SetTimeScale(1);
}

void PauseScript::Restart() {
    if (ADManager* ads = ADManager::Instance()) ads->ShowInterstitial();
    ClickSound();
    // The clock runs again before the loading screen and the rebuild sequence start.
    sf::Time::SetTimeScale(1);
    if (LoadingScript::Instance) LoadingScript::Instance->LoadingUI();
    TearDownLevel();
    ResetScore();
    StartSequence(Rebuild());
    Hide(PausePanel);
}

void PauseScript::Level() {
    ClickSound();
    sf::Time::SetTimeScale(1);
    TearDownLevel();
    if (NewParentScript::Instance) NewParentScript::Instance->NewParentUI(MapCounter());
    HideMapRoots();
    HidePlaying();
    Hide(PausePanel);
}

void PauseScript::Home() {
    ClickSound();
    // The scale is global, so leaving it at 0 would carry the freeze over to the home screen,
    // where RotateScript turns by frame time.
    sf::Time::SetTimeScale(1);
    TearDownLevel();
    if (HomeScript::Instance) HomeScript::Instance->HomeUI();
    HidePlaying();
    Hide(PausePanel);
    SetShown(MapRoot(MapCounter()), false);
}

void PauseScript::Sound() { ToggleSound(SoundButton); }
