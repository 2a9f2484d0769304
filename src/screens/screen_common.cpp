/*
 * Gives the screens one set of null-tolerant helpers for their objects, plus the steps that
 * several of them share. The chosen map and level are read from the menu scripts' instances, and
 * map lookups go from a number to a root object and then to its script. Rebuild and BackdropFade
 * are sequences that act only after a half-second wait, so a caller sees no change at once.
 */
#include "screens/screen_common.h"
#include "ads/ad_manager.h"
#include "audio/audio_manager.h"
#include "audio/sound_manager.h"
#include "game_world/game_world_vorl.h"
#include "input_camera/hud.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"
#include "screens/progress_keys.h"
#include "screens/splash_script.h"

namespace Screens {

void SetShown(sf::Object* o, bool shown) {
    // An object already in the wanted state is left alone, so callers may repeat a show or hide
    // without another SetActive call.
    if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

bool Shown(const sf::Handle<sf::Object>& o) { return o && o->ActiveSelf(); }

void ClickSound() {
    if (DravikGames::AudioManager* a = DravikGames::AudioManager::Singleton()) a->PlayClickSound();
}

// Prefers the label's text, so a results screen repeats what the player saw; the number is used
// only when there is no display or no label. The HUD itself must exist, as it is not checked.
std::string ScoreText() {
    HUD* hud = HUD::Instance();
    if (sf::Object* display = hud->_scoreDisplay.Get())
        if (auto* label = display->GetComponent<sf::Text>()) return label->text;
    return std::to_string(hud->GetScore());
}

void ResetScore() { HUD::Instance()->ResetScore(); }

int MapCounter() { return NewLevelScript::Instance ? NewLevelScript::Instance->MapCounter : 0; }
int Counter() { return NewParentScript::Instance ? NewParentScript::Instance->Counter : 0; }

sf::Object* MapRoot(int map) {
    if (!NewLevelSelectParent::Instance || map < 0) return nullptr;
    const auto& levels = NewLevelSelectParent::Instance->Levels;
    // A number past the end gives nullptr, as does a list entry whose handle is empty.
    return static_cast<size_t>(map) < levels.size() ? levels[static_cast<size_t>(map)].Get() : nullptr;
}

NewLevelSelectScript* MapScript(int map) {
    sf::Object* root = MapRoot(map);
    return root ? root->GetComponent<NewLevelSelectScript>() : nullptr;
}

int LevelCount(int map) {
    sf::Object* tiles = NewParentScript::Instance ? NewParentScript::Instance->Tiles(map) : nullptr;
    return tiles ? static_cast<int>(tiles->ChildCount()) : 0;
}

void HideMapRoots() {
    if (!NewLevelSelectParent::Instance) return;
    for (const auto& root : NewLevelSelectParent::Instance->Levels) Hide(root);
}

const sf::Sprite* SpriteOf(const sf::Object* o) {
    const sf::Image* img = o ? o->GetComponent<sf::Image>() : nullptr;
    return img ? img->sprite : nullptr;
}

void SetSprite(sf::Object* o, const sf::Sprite* sprite) {
    if (sf::Image* img = o ? o->GetComponent<sf::Image>() : nullptr) img->sprite = sprite;
}

const sf::Sprite* Entry(const std::vector<const sf::Sprite*>& sprites, size_t i) {
    return i < sprites.size() ? sprites[i] : nullptr;
}

void FillStars(sf::Object* row, int filled, const sf::Sprite* full, const sf::Sprite* empty) {
    if (!row) return;
    // With filled = 2, children 0 and 1 get the full sprite and child 2 the empty one. A shorter
    // row is filled as far as it goes.
    for (size_t i = 0; i < 3 && i < row->ChildCount(); ++i)
        SetSprite(row->Child(i), static_cast<int>(i) < filled ? full : empty);
}

sf::Sequence Rebuild() {
    co_await sf::WaitSeconds(0.5);
    if (LoadingScript::Instance) Hide(LoadingScript::Instance->LoadPanel);
    GameWorldVorl::Instance()->VLGameWordUI();
}

void ShowSoundIcons(const sf::Handle<sf::Object>& button, bool on) {
    if (!button) return;
    SetShown(button->Child(0), on);
    SetShown(button->Child(1), !on);
}

void ToggleSound(const sf::Handle<sf::Object>& button) {
    // The click is asked for before the switch changes, so it plays under the old setting.
    ClickSound();
    SoundManager* sound = SoundManager::Instance.Get();
    bool old = sound && sound->isSoundH;
    ShowSoundIcons(button, !old);
    if (sound) sound->SetSwitch(!old);
    ProgressKeys::StoreSound(!old);
}

void SetBackdropAlpha(const sf::Handle<sf::Object>& panel, float alpha) {
    if (sf::Image* img = panel ? panel->GetComponent<sf::Image>() : nullptr) img->color = sf::Color{0, 0, 0, alpha};
}

// The handle is taken by value because the sequence outlives the call: a reference could dangle by
// the time the wait ends.
sf::Sequence BackdropFade(sf::Handle<sf::Object> panel) {
    co_await sf::WaitSeconds(0.5);
    SetBackdropAlpha(panel, 120.0f / 255.0f);
}

// Both counters move together, so the screens share one rhythm whichever of them appears. From 2,
// the first two screens leave 1 and 0; the third finds 0, asks for the advert and sets both back
// to 2.
void StepInterstitialCountdown(int32_t& own, int32_t* other) {
    if (own != 0) {
        if (other) --*other;
        --own;
    } else {
        if (ADManager* ads = ADManager::Instance()) ads->ShowInterstitial();
        if (other) *other = 2;
        own = 2;
    }
}

}  // namespace Screens
