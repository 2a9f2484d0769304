#pragma once
#include <cstdint>
// What the screens share: showing and hiding their objects, the button click, the
// score text, the chosen map and level and the rebuild sequence (a level itself starts
// and ends through game_world/level_lifecycle.h).
#include <string>
#include <vector>
#include "platform/data/fields.h"
#include "platform/data/resources.h"

class NewLevelSelectScript;

namespace Screens {

void SetShown(sf::Object* o, bool shown);
inline void SetShown(const sf::Handle<sf::Object>& o, bool shown) { SetShown(o.Get(), shown); }
inline void Show(const sf::Handle<sf::Object>& o) { SetShown(o, true); }
inline void Hide(const sf::Handle<sf::Object>& o) { SetShown(o, false); }
bool Shown(const sf::Handle<sf::Object>& o);

// The interface click of the sound module (heard only while sound is on).
void ClickSound();

// The displayed total score as text, and the score reset (total 0, text "0").
std::string ScoreText();
void ResetScore();

int MapCounter();
int Counter();
// Map roots and the chosen one; nullptr when the map number names none.
sf::Object* MapRoot(int map);
NewLevelSelectScript* MapScript(int map);
// Number of level buttons in the grid of the map (the map's level count).
int LevelCount(int map);
void HideMapRoots();

// The sprite an image shows; sets it (nothing when the object has no Image).
const sf::Sprite* SpriteOf(const sf::Object* o);
void SetSprite(sf::Object* o, const sf::Sprite* sprite);
const sf::Sprite* Entry(const std::vector<const sf::Sprite*>& sprites, size_t i);
// A star row (children 0..2): the first `filled` stars filled, the rest empty.
void FillStars(sf::Object* row, int filled, const sf::Sprite* full, const sf::Sprite* empty);

// The interstitial countdown both end-of-level screens share: each keeps its own copy
// (`own`, the other screen's `other`, may be null) and every third screen asks for an advert.
void StepInterstitialCountdown(int32_t& own, int32_t* other);

// Wait 0.5 s, hide the loading overlay, build the level MapCounter/Counter anew.
sf::Sequence Rebuild();

// The sound switch of the home and pause screens with their button (child 0 the icon
// for sound on, child 1 for off).
void ShowSoundIcons(const sf::Handle<sf::Object>& button, bool on);
void ToggleSound(const sf::Handle<sf::Object>& button);

// The dimming backdrop colour of a results screen (the panel's own image).
void SetBackdropAlpha(const sf::Handle<sf::Object>& panel, float alpha);
sf::Sequence BackdropFade(sf::Handle<sf::Object> panel);

}  // namespace Screens
