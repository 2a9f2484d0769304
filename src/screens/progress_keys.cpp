/*
 * Builds the text keys under which game progress is saved, and reads and writes the values through
 * the current progress store. Number reads for levels, maps, stars and scores pass a range check
 * that turns an unusable value into 0, and the best-of and unlock writers compare against those
 * checked reads. The map totals are summed from the per-level entries, so a level's own result has
 * to be stored before them.
 */
#include "screens/progress_keys.h"
#include <algorithm>
#include <cctype>
#include "platform/services/store.h"

namespace ProgressKeys {

namespace {

sf::ProgressStore& Store() { return sf::ProgressStore::Current(); }

// The stored integer when it lies in [lo, hi]; 0 otherwise (absent, a string, out of range).
int Ranged(const std::string& key, int lo, int hi) {
    int v = Store().GetInt(key, 0);
    return v >= lo && v <= hi ? v : 0;
}

constexpr int kMax = 2147483647;

}  // namespace

std::string MapSuffix(int map) { return std::to_string(map); }
std::string LevelSuffix(int map, int level) { return std::to_string(map) + std::to_string(level); }

std::string LevelKey(int map) { return "K_Level" + MapSuffix(map); }
std::string StarKey(int map, int level) { return "K_Starr" + LevelSuffix(map, level); }
std::string MapStarKey(int map) { return "K_Starrr" + MapSuffix(map); }
std::string ScoreKey(int map, int level) { return "K_Score" + LevelSuffix(map, level); }
std::string HighScoreKey(int map) { return "K_HighScore" + MapSuffix(map); }

int UnlockedLevel(int map, int lastLevel) {
    int v = Ranged(LevelKey(map), 0, kMax);
    // A map with no levels gives a lastLevel of -1; raising it to 0 keeps the result from going
    // negative.
    return std::min(v, std::max(lastLevel, 0));
}

int UnlockedMap() { return Ranged(kMapKey, 0, kMax); }
int Stars(int map, int level) { return Ranged(StarKey(map, level), 0, 3); }
int MapStars(int map) { return Ranged(MapStarKey(map), 0, kMax); }
int Score(int map, int level) { return Ranged(ScoreKey(map, level), 0, kMax); }
int HighScore(int map) { return Ranged(HighScoreKey(map), 0, kMax); }

bool SoundOn() {
    std::string s = Store().GetString(kSoundKey, "false");
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse search is the position just past the last non-space character, so "
    // True " is cut to "True" before it is lowered.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s == "true";
}

bool IsNormal() { return Store().GetInt(kNormalKey) == 1; }

void StoreBestStars(int map, int level, int stars) {
    // A tie is written too. A stored 7 reads as 0, so even a result of 0 stars replaces it.
    if (Stars(map, level) <= stars) Store().SetInt(StarKey(map, level), stars);
}

void StoreBestScore(int map, int level, int score) {
    if (Score(map, level) <= score) Store().SetInt(ScoreKey(map, level), score);
}

void StoreMapStars(int map, int upToLevel) {
    int sum = 0;
    for (int j = 0; j <= upToLevel; ++j) sum += Stars(map, j);
    Store().SetInt(MapStarKey(map), sum);
}

void StoreHighScore(int map, int levels) {
    int64_t sum = 0;
    for (int l = 0; l < levels; ++l) sum += Score(map, l);
    // Two levels at 2000000000 sum to 4000000000, which fits int64_t and is stored as 2147483647.
    Store().SetInt(HighScoreKey(map), static_cast<int>(std::min<int64_t>(sum, kMax)));
}

void StoreUnlocks(int map, int level, int levels) {
    // With 5 unlocked, replaying level 1 compares 2 with 5 and changes nothing.
    if (level + 1 >= UnlockedLevel(map, levels - 1)) Store().SetInt(LevelKey(map), level + 1);
    if (level == levels - 1) {
        if (UnlockedMap() <= map) Store().SetInt(kMapKey, map + 1);
        // On level 9 of 10 the first write stored 10, one past the last index. This puts 9 back,
        // so it must come after it.
        Store().SetInt(LevelKey(map), level);
    }
}

void StoreSound(bool on) { Store().SetString(kSoundKey, on ? "True" : "False"); }
void StoreDifficulty(bool normal) { Store().SetInt(kNormalKey, normal ? 1 : 0); }
void DeleteAll() { Store().DeleteAll(); }
bool HintSeen(const std::string& name) {
    // Asked every frame while a bird waits on the slingshot: the key is put together in
    // a buffer kept from one call to the next.
    thread_local std::string key;
    key.assign("K_Hint_").append(name);
    return Store().GetInt(key, 0) == 1;
}
void StoreHintSeen(const std::string& name) { Store().SetInt("K_Hint_" + name, 1); }

}  // namespace ProgressKeys
