// The progress keys: each rule as (stored before, action, stored after), the reads of
// damaged values, and the star thresholds.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include "platform/services/store.h"
#include "screens/playing_script.h"
#include "screens/progress_keys.h"

namespace {

using Value = std::variant<int, std::string>;
using Stored = std::map<std::string, Value>;

// The rules under test take no store argument, so the fixture installs its own store as the
// current one and the tests read the results straight from that member. Each test gets a fresh
// fixture, and so an empty store.
struct ProgressKeysTest : ::testing::Test {
    sf::ProgressStore store;
    // Holds what SetCurrent returned, so that TearDown can put it back before the member store is
    // destroyed. Without that the current store would be left pointing at a dead object.
    sf::ProgressStore* previous = nullptr;
    void SetUp() override { previous = sf::ProgressStore::SetCurrent(&store); }
    void TearDown() override { sf::ProgressStore::SetCurrent(previous); }

    // Writes each value under the type the variant holds, which lets a row plant a text where a
    // number belongs. It adds to what is stored and clears nothing, so callers that need a clean
    // start empty the store first.
    void Put(const Stored& values) {
        for (const auto& [k, v] : values) {
            if (auto* i = std::get_if<int>(&v)) store.SetInt(k, *i);
            else store.SetString(k, std::get<std::string>(v));
        }
    }
    // Every key the table names must hold exactly the value given; absent keys are "-".
    void Expect(const Stored& after, const std::string& where) {
        for (const auto& [k, v] : after) {
            SCOPED_TRACE(where + ": " + k);
            if (auto* i = std::get_if<int>(&v)) {
                // Absence is spelled in two ways: kAbsent for a key expected as a number, and the
                // text "<absent>" for one expected as a string, which matches because it is also
                // the fallback of the string read below.
                if (*i == kAbsent) {
                    EXPECT_FALSE(store.HasKey(k));
                } else {
                    // A failed ASSERT leaves only this helper, so the remaining keys of the row go
                    // unchecked while the caller's loop moves on to the next row.
                    ASSERT_TRUE(store.HasKey(k));
                    // No row expects -999, so a read that falls back to it fails and can't pass
                    // for a stored value.
                    EXPECT_EQ(store.GetInt(k, -999), *i);
                }
            } else {
                EXPECT_EQ(store.GetString(k, "<absent>"), std::get<std::string>(v));
            }
        }
    }
    // A marker, never put in the store. It must stay a number that no rule can produce.
    static constexpr int kAbsent = -123456;
};

// Rows fill these fields by position, so their order here is part of the table's format. The
// actions capture nothing and reach the store through the current one.
struct Rule {
    const char* name;
    Stored before;
    std::function<void()> action;
    Stored after;
};

constexpr int kAbsent = ProgressKeysTest::kAbsent;

TEST_F(ProgressKeysTest, EachKeyFollowsItsRule) {
    using namespace ProgressKeys;
    // Star and score keys join map and level with no separator: map 2, level 10 gives K_Starr210.
    // The last argument of StoreUnlocks is the map's level count, so level 2 of 3 is the last one
    // and map 0 then stores 0 + 1 in K_Map1, unless a higher number is there already. In the
    // totals, levels 0 to 2 give 3 + 2 + 1 = 6, and the scores give 100 + 250 + 7 = 357, with the
    // missing level 2 adding nothing.
    const std::vector<Rule> rules = {
        // best-of stars and scores
        {"first stars", {}, [] { StoreBestStars(0, 3, 2); }, {{"K_Starr03", 2}}},
        {"fewer stars keep the best", {{"K_Starr03", 2}}, [] { StoreBestStars(0, 3, 1); }, {{"K_Starr03", 2}}},
        {"equal stars written again", {{"K_Starr03", 3}}, [] { StoreBestStars(0, 3, 3); }, {{"K_Starr03", 3}}},
        {"more stars replace", {{"K_Starr210", 1}}, [] { StoreBestStars(2, 10, 3); }, {{"K_Starr210", 3}}},
        {"lower score kept", {{"K_Score05", 900}}, [] { StoreBestScore(0, 5, 400); }, {{"K_Score05", 900}}},
        {"higher score replaces", {{"K_Score05", 900}}, [] { StoreBestScore(0, 5, 901); }, {{"K_Score05", 901}}},
        {"map 1 level 12 and map 11 level 2 share a key", {{"K_Starr112", 1}}, [] { StoreBestStars(11, 2, 2); },
         {{"K_Starr112", 2}}},
        {"map 1 level 2 and map 0 level 12 do not", {}, [] { StoreBestStars(1, 2, 3); },
         {{"K_Starr12", 3}, {"K_Starr012", kAbsent}}},
        // unlocks
        {"first clear opens level 1", {}, [] { StoreUnlocks(0, 0, 3); }, {{"K_Level0", 1}, {"K_Map1", kAbsent}}},
        {"replaying an earlier level keeps the unlock", {{"K_Level0", 2}}, [] { StoreUnlocks(0, 0, 3); },
         {{"K_Level0", 2}}},
        {"last level holds its own number and opens the next map", {{"K_Level0", 2}}, [] { StoreUnlocks(0, 2, 3); },
         {{"K_Level0", 2}, {"K_Map1", 1}}},
        {"last level of a map of ten", {{"K_Level1", 9}, {"K_Map1", 1}}, [] { StoreUnlocks(1, 9, 10); },
         {{"K_Level1", 9}, {"K_Map1", 2}}},
        {"an earlier map's last level leaves K_Map1", {{"K_Map1", 2}, {"K_Level0", 2}}, [] { StoreUnlocks(0, 2, 3); },
         {{"K_Map1", 2}, {"K_Level0", 2}}},
        {"last level of the last map stores the map count", {{"K_Map1", 2}}, [] { StoreUnlocks(2, 4, 5); },
         {{"K_Map1", 3}, {"K_Level2", 4}}},
        // totals
        {"map stars count levels 0 to the cleared one",
         {{"K_Starr00", 3}, {"K_Starr01", 2}, {"K_Starr02", 1}, {"K_Starr03", 3}, {"K_Starr04", 3}, {"K_Starr05", 3}},
         [] { StoreMapStars(0, 2); }, {{"K_Starrr0", 6}}},
        {"clearing the last one again restores the full sum",
         {{"K_Starr00", 3}, {"K_Starr01", 2}, {"K_Starr02", 1}, {"K_Starr03", 3}, {"K_Starr04", 3}, {"K_Starr05", 3},
          {"K_Starrr0", 6}},
         [] { StoreMapStars(0, 5); }, {{"K_Starrr0", 15}}},
        {"high score sums every level of the map", {{"K_Score10", 100}, {"K_Score11", 250}, {"K_Score13", 7}},
         [] { StoreHighScore(1, 4); }, {{"K_HighScore1", 357}}},
        // switch, difficulty, reset
        {"sound on", {}, [] { StoreSound(true); }, {{"K_Sound", std::string("True")}}},
        {"sound off", {{"K_Sound", std::string("True")}}, [] { StoreSound(false); }, {{"K_Sound", std::string("False")}}},
        {"normal", {}, [] { StoreDifficulty(true); }, {{"isNormal", 1}}},
        {"hard", {{"isNormal", 1}}, [] { StoreDifficulty(false); }, {{"isNormal", 0}}},
        {"reset removes every key", {{"K_Sound", std::string("True")}, {"isNormal", 1}, {"K_Level0", 2}, {"K_Map1", 1}},
         [] { DeleteAll(); },
         {{"isNormal", kAbsent}, {"K_Level0", kAbsent}, {"K_Map1", kAbsent}, {"K_Sound", std::string("<absent>")}}},
        // damaged values read as the default and give way to the next legal write
        {"a star count of 7", {{"K_Starr00", 7}}, [] { StoreBestStars(0, 0, 1); }, {{"K_Starr00", 1}}},
        {"a string where stars belong", {{"K_Starr00", std::string("three")}}, [] { StoreBestStars(0, 0, 2); },
         {{"K_Starr00", 2}}},
        {"a negative score", {{"K_Score00", -50}}, [] { StoreBestScore(0, 0, 0); }, {{"K_Score00", 0}}},
        {"a negative level", {{"K_Level0", -4}}, [] { StoreUnlocks(0, 0, 3); }, {{"K_Level0", 1}}},
        {"a string level", {{"K_Level0", std::string("x")}}, [] { StoreUnlocks(0, 0, 3); }, {{"K_Level0", 1}}},
        {"damaged stars count as none in the total", {{"K_Starr00", 9}, {"K_Starr01", 2}}, [] { StoreMapStars(0, 1); },
         {{"K_Starrr0", 2}}},
    };
    for (const Rule& r : rules) {
        // Rows reuse the same keys, so one left over from the row before would change the next
        // result.
        store.DeleteAll();
        Put(r.before);
        r.action();
        Expect(r.after, r.name);
    }
}

TEST_F(ProgressKeysTest, ReadsGiveTheDefaultForDamagedValues) {
    using namespace ProgressKeys;
    struct Read {
        Stored stored;
        std::function<int()> read;
        int expected;
    };
    // Out-of-range values are treated in two ways. An unlocked level above the given last one is
    // cut down to it, 14 to 9, while a star count above 3 is dropped to 0 and not cut to 3. The
    // difficulty counts as normal only for the number 1, not for 2 or the text "1".
    const std::vector<Read> reads = {
        {{}, [] { return UnlockedLevel(0, 9); }, 0},
        {{{"K_Level0", 4}}, [] { return UnlockedLevel(0, 9); }, 4},
        {{{"K_Level0", 14}}, [] { return UnlockedLevel(0, 9); }, 9},  // opens up to the last level
        {{{"K_Level0", -1}}, [] { return UnlockedLevel(0, 9); }, 0},
        {{{"K_Level0", std::string("5")}}, [] { return UnlockedLevel(0, 9); }, 0},
        {{{"K_Map1", 7}}, [] { return UnlockedMap(); }, 7},  // the map screen bounds it by its cards
        {{{"K_Map1", -3}}, [] { return UnlockedMap(); }, 0},
        {{{"K_Starr05", 3}}, [] { return Stars(0, 5); }, 3},
        {{{"K_Starr05", 4}}, [] { return Stars(0, 5); }, 0},
        {{{"K_Starr05", -1}}, [] { return Stars(0, 5); }, 0},
        {{{"K_Starrr0", 30}}, [] { return MapStars(0); }, 30},
        {{{"K_Starrr0", -1}}, [] { return MapStars(0); }, 0},
        {{{"K_HighScore0", -9}}, [] { return HighScore(0); }, 0},
        {{{"isNormal", 1}}, [] { return int(IsNormal()); }, 1},
        {{{"isNormal", 2}}, [] { return int(IsNormal()); }, 0},
        {{{"isNormal", std::string("1")}}, [] { return int(IsNormal()); }, 0},
    };
    // The rows have no names, so the index is kept to tell in a failure which one it was.
    for (size_t i = 0; i < reads.size(); ++i) {
        store.DeleteAll();
        Put(reads[i].stored);
        EXPECT_EQ(reads[i].read(), reads[i].expected) << "read " << i;
    }
}

// Letter case and surrounding blanks don't matter, but the word must be "true": "yes", "1", an
// empty text and the number 1 all read as off.
TEST_F(ProgressKeysTest, SoundSwitchReadsOnlyABooleanText) {
    const std::vector<std::pair<Value, bool>> cases = {
        {std::string("True"), true},   {std::string("False"), false}, {std::string(" true \n"), true},
        {std::string("TRUE"), true},   {std::string("yes"), false},   {std::string("1"), false},
        {std::string(""), false},      {1, false},
    };
    // Must come before the loop, while the fixture's store is still empty.
    EXPECT_FALSE(ProgressKeys::SoundOn()) << "absent";
    for (const auto& [stored, on] : cases) {
        store.DeleteAll();
        Put({{"K_Sound", stored}});
        // Prints which type was stored, 0 for a number and 1 for a text.
        EXPECT_EQ(ProgressKeys::SoundOn(), on) << testing::PrintToString(stored.index());
    }
}

// The rows fit a third of the target rounded down first and doubled afterwards. For 1000 the third
// is 333, so 333 gets one star, 666 two and 667 three. For 5 the third is 1, so 2 gets two stars
// and 3 already three. Below a target of 3 the third is 0, and any point at all gives three stars.
TEST(StarRating, BoundariesGetTheLowerCount) {
    struct Case {
        int64_t score, target;
        int stars;
    };
    const Case cases[] = {
        {333, 1000, 1}, {334, 1000, 2}, {666, 1000, 2}, {667, 1000, 3}, {0, 1000, 1},
        {0, 0, 1},      {1, 0, 3},      {1, 5, 1},      {2, 5, 2},      {3, 5, 3},
        {0, 2, 1},      {1, 2, 3},      {999, 2999, 1}, {1000, 2999, 2}, {1998, 2999, 2}, {1999, 2999, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayingScript::Rate(c.score, c.target), c.stars) << c.score << " of " << c.target;
}

}  // namespace
