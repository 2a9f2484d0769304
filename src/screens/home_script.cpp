/*
 * Runs the home panel, the difficulty panel and the progress reset, plus a turning decoration.
 * OnStart brings the sound switch in line with the stored value and opens the home panel; play
 * leads to the difficulty panel, and ChooseDifficulty stores the choice and hands over to the map
 * screen. The sound switch lives in SoundManager and in the stored progress, so the icons are
 * redrawn from SoundManager when the home panel opens and after a wipe.
 */
#include "screens/home_script.h"
#include "ads/ad_manager.h"
#include "audio/sound_manager.h"
#include "platform/services/input.h"
#include "platform/core/log.h"
#include "platform/services/share.h"
#include "platform/core/time.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/progress_keys.h"
#include "screens/screen_common.h"

using namespace Screens;

SF_DEFINE_COMPONENT(HomeScript) {
    type.Field("HomePanel", &HomeScript::HomePanel);
    type.Field("DifficultySelectPanel", &HomeScript::DifficultySelectPanel);
    type.Field("SoundButton", &HomeScript::SoundButton);
    type.Field("parent", &HomeScript::parent);
    type.Field("ResetConfirmPanel", &HomeScript::ResetConfirmPanel);
    type.Op("HomeUI", &HomeScript::HomeUI);
    type.Op("play", &HomeScript::play);
    type.Op("ChooseDifficulty", &HomeScript::ChooseDifficulty);
    type.Op("BackDifficulty", &HomeScript::BackDifficulty);
    type.Op("Sound", &HomeScript::Sound);
    type.Op("Share", &HomeScript::Share);
    type.Op("ResetDatabase", &HomeScript::ResetDatabase);
    type.Op("ConfirmReset", &HomeScript::ConfirmReset);
    type.Op("CancelReset", &HomeScript::CancelReset);
}

SF_DEFINE_COMPONENT(RotateScript) { type.Field("Speed", &RotateScript::Speed); }

void HomeScript::OnStart() {
    // The music follows the stored switch from the first screen on, not only from the
    // first press of a sound button.
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->SetSwitch(ProgressKeys::SoundOn());
    HomeUI();
}

void HomeScript::HomeUI() {
    ShowSoundIcons(SoundButton, SoundManager::SoundOn());
    SoundManager::PlayHomeMusic();
    Show(HomePanel);
}

void HomeScript::play() {
    if (ADManager* ads = ADManager::Instance()) ads->ShowInterstitial();
    ClickSound();
    Hide(HomePanel);
    Show(DifficultySelectPanel);
}

void HomeScript::ChooseDifficulty(bool isNormal) {
    // The choice is stored first because UpdateBirds reads the difficulty back through
    // ProgressKeys::IsNormal and takes no argument; the other way round the line-ups would follow
    // the previous choice.
    ProgressKeys::StoreDifficulty(isNormal);
    Hide(DifficultySelectPanel);
    // The wired parent wins; the singleton serves only when the field is empty.
    if (NewLevelSelectParent* p = parent ? parent.Get() : NewLevelSelectParent::Instance.Get()) p->UpdateBirds();
    if (NewLevelScript::Instance) NewLevelScript::Instance->NewLevelUI();
}

void HomeScript::BackDifficulty() {
    Hide(DifficultySelectPanel);
    HomeUI();
}

void HomeScript::Sound() { ToggleSound(SoundButton); }

void HomeScript::Share() {
    ClickSound();
    if (!sf::Input::IsAndroid()) {
        sf::Log::Info("Only Android");
        return;
    }
    // The platform's share bridge sends the plain-text send intent.
    sf::ShareBridge::Current().ShareText("share my game", "text/plain");
}

void HomeScript::ResetDatabase() {
    ClickSound();
    if (!ResetConfirmPanel) {
        ConfirmReset();
        return;
    }
    Show(ResetConfirmPanel);
}

void HomeScript::ConfirmReset() {
    // The click belongs to a press on the panel; on the direct path from ResetDatabase it has
    // already been played.
    if (ResetConfirmPanel) ClickSound();
    Hide(ResetConfirmPanel);
    ProgressKeys::DeleteAll();
    // The switch itself is progress: after the wipe it is the stored default again.
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->SetSwitch(ProgressKeys::SoundOn());
    ShowSoundIcons(SoundButton, SoundManager::SoundOn());
}

void HomeScript::CancelReset() {
    ClickSound();
    Hide(ResetConfirmPanel);
}

void RotateScript::OnFrame() {
    sf::Object& o = GetObject();
    // Scaling by the frame time keeps the turn rate independent of the frame rate: at Speed 200 a
    // 0.02 s frame adds 4 degrees, and a full turn takes 1.8 s.
    o.SetRotation(o.Rotation() + Speed * sf::Time::DeltaTime());
}
