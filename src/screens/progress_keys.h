#pragma once
// The progress store keys: their names, value forms, defaults and the rules that write
// them. Every read gives the key's default for a value of the wrong type or out of its
// range, so a damaged or hand-edited store never reaches the screens; the next legal
// write replaces such a value. These strings are the save format: never change them.
#include <cstdint>
#include <string>

namespace sf { class ProgressStore; }

namespace ProgressKeys {

// The map number suffix ("K_Level" + "2") and the level key ("K_Starr" + "0" + "3").
std::string MapSuffix(int map);
std::string LevelSuffix(int map, int level);

std::string LevelKey(int map);               // "K_Level" + map number
inline const char* kMapKey = "K_Map1";
std::string StarKey(int map, int level);     // "K_Starr" + level key
std::string MapStarKey(int map);             // "K_Starrr" + map number
std::string ScoreKey(int map, int level);    // "K_Score" + level key
std::string HighScoreKey(int map);           // "K_HighScore" + map number
inline const char* kSoundKey = "K_Sound";
inline const char* kNormalKey = "isNormal";

// ---- reads (default 0 / off / hard) ----
// Highest unlocked level; at most lastLevel (a value past the map's end opens it all).
int UnlockedLevel(int map, int lastLevel);
// "K_Map1" as stored when it is a usable number (0 or more), else 0. The map screen
// bounds it by the maps there are.
int UnlockedMap();
int Stars(int map, int level);        // 0..3
int MapStars(int map);                // 0 or more
int Score(int map, int level);        // 0 or more
int HighScore(int map);               // 0 or more
// "True"/"False", read without regard to case or surrounding white space; anything
// else, or no value, is off.
bool SoundOn();
bool IsNormal();                      // "isNormal" == 1
// A first-steps hint ("pull", "tap_black", ...) has been seen: "K_Hint_<name>" == 1.
bool HintSeen(const std::string& name);

// ---- writes ----
// Best-of: stores the value when it is not below the stored one.
void StoreBestStars(int map, int level, int stars);
void StoreBestScore(int map, int level, int score);
// Sums of the stored values: stars of levels 0..upToLevel, scores of levels 0..levels-1.
void StoreMapStars(int map, int upToLevel);
void StoreHighScore(int map, int levels);
// The unlock step of a level-complete screen for level `level` of a map of `levels`
// levels: the next level, or after the map's last level the next map.
void StoreUnlocks(int map, int level, int levels);
void StoreSound(bool on);
void StoreDifficulty(bool normal);
void StoreHintSeen(const std::string& name);
void DeleteAll();

}  // namespace ProgressKeys
