// The checker's figures: the goals a set of levels is held to, measured from the
// per-level results, and the attribution of a level to the special power it needs.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "summary.h"

namespace {

using nlohmann::json;
using levelcheck::Figure;

json Level(int map, int level, int blocks, int firstStars = 3, int bestStars = 3) {
    return {{"map", map},         {"level", level},        {"settled", true}, {"cleared", true}, {"blocks", blocks},
            {"pigs", 2},          {"bodies", blocks + 5},  {"terrain", 0},
            {"first", {{"stars", firstStars}}}, {"best", {{"stars", bestStars}}}};
}

// A copy, so that a figure found in a summary made on the spot outlives it.
Figure Find(const std::vector<Figure>& figures, const std::string& prefix) {
    for (const Figure& f : figures)
        if (f.what.rfind(prefix, 0) == 0) return f;
    ADD_FAILURE() << "no figure " << prefix;
    return {};
}

// Ten levels of one map: blocks 18 + 2 pigs each, so pieces 20 everywhere unless changed.
std::vector<json> Map(int map) {
    std::vector<json> out;
    for (int l = 0; l < 10; ++l) out.push_back(Level(map, l, 18));
    return out;
}

}  // namespace

TEST(LevelcheckFigures, SizeGoalsAtTheirBoundaries) {
    auto levels = Map(0);
    levels[9]["blocks"] = 38;  // the last three: 20, 20, 40 pieces
    levels[8]["blocks"] = 38;
    levels[7]["blocks"] = 37;  // 39: one short
    levels[3]["bodies"] = 100;
    levels[1]["terrain"] = 2;
    levels[2]["terrain"] = 1;
    levels[4]["terrain"] = 3;  // 3 of 10: short of a third
    auto figures = levelcheck::Summarize(levels, true, true);
    EXPECT_EQ(Find(figures, "median pieces").value, "20");
    EXPECT_TRUE(Find(figures, "median pieces").met);
    EXPECT_EQ(Find(figures, "fewest pieces").value, "39 (0-7)");
    EXPECT_FALSE(Find(figures, "fewest pieces").met);
    EXPECT_EQ(Find(figures, "most bodies").value, "100 (0-3)");
    EXPECT_TRUE(Find(figures, "most bodies").met);
    EXPECT_FALSE(Find(figures, "levels with terrain").met);

    levels[7]["blocks"] = 38;
    levels[5]["terrain"] = 1;  // 4 of 10
    levels[0]["blocks"] = 10;  // the median of an even count is the mean of the middle two
    levels[6]["blocks"] = 10;
    figures = levelcheck::Summarize(levels, true, true);
    EXPECT_TRUE(Find(figures, "fewest pieces").met);
    EXPECT_TRUE(Find(figures, "levels with terrain").met);
    EXPECT_EQ(Find(figures, "median pieces").value, "20");
    for (size_t l : {1u, 2u, 4u}) levels[l]["blocks"] = 10;  // five of 12 pieces, two of 20
    EXPECT_EQ(Find(levelcheck::Summarize(levels, true, true), "median pieces").value, "16");
}

TEST(LevelcheckFigures, StarCurveMustFallWithinEachMap) {
    struct Case {
        std::vector<int> first;  // first-solution stars of levels 0..9
        bool falls;
    };
    const Case cases[] = {
        {{3, 3, 3, 2, 2, 3, 2, 2, 2, 3}, true},   // 3 of the first five, 1 of the last five
        {{3, 2, 2, 2, 2, 2, 2, 2, 2, 2}, true},   // 1 -> 0
        {{3, 3, 2, 2, 2, 3, 3, 2, 2, 2}, false},  // 2 -> 2: level, not falling
        {{2, 2, 2, 2, 2, 3, 2, 2, 2, 2}, false},  // 0 -> 1
    };
    for (const Case& c : cases) {
        auto levels = Map(1);
        for (int l = 0; l < 10; ++l) levels[static_cast<size_t>(l)]["first"]["stars"] = c.first[static_cast<size_t>(l)];
        const Figure f = Find(levelcheck::Summarize(levels, true, true), "map 1: 3-star first solutions");
        EXPECT_EQ(f.met, c.falls) << f.value;
    }
}

TEST(LevelcheckFigures, FirstSolutionShareCountsOnlyLevelsWithThreeStarsFound) {
    auto levels = Map(0);
    for (int l = 0; l < 5; ++l) levels[static_cast<size_t>(l)]["first"]["stars"] = 2;  // 5 of 10, 3 stars found
    EXPECT_TRUE(Find(levelcheck::Summarize(levels, true, true), "first solution under 3 stars").met);
    levels[4]["best"]["stars"] = 2;  // no three-star solution there: it does not count
    const Figure f = Find(levelcheck::Summarize(levels, true, true), "first solution under 3 stars");
    EXPECT_FALSE(f.met);
    EXPECT_EQ(f.value, "4/10 (40%)");
}

TEST(LevelcheckFigures, PowerLevelsAreCountedPerBirdAndOnlyWhenMeasured) {
    auto levels = Map(0);
    levels[1]["powers_needed"] = {"BirdBlue"};
    levels[2]["powers_needed"] = {"BirdBlue", "BirdYellow"};
    levels[3]["powers_needed"] = {"BirdBlack"};
    auto figures = levelcheck::Summarize(levels, true, true);
    EXPECT_TRUE(Find(figures, "levels cleared only with the power of BirdBlue").met);
    EXPECT_EQ(Find(figures, "levels cleared only with the power of BirdYellow").value, "1");
    EXPECT_FALSE(Find(figures, "levels cleared only with the power of BirdBlack").met);
    EXPECT_EQ(Find(figures, "levels cleared only with the power of BirdWhite").value, "0");

    // A first-clear run without the power searches measures neither powers nor the curve.
    figures = levelcheck::Summarize(levels, false, false);
    for (const char* what : {"levels cleared only with the power of BirdBlue", "first solution under 3 stars",
                             "map 0: 3-star first solutions"}) {
        EXPECT_FALSE(Find(figures, what).measured) << what;
        EXPECT_FALSE(Find(figures, what).met) << what;
    }
    EXPECT_TRUE(Find(figures, "median pieces").measured);
}

TEST(LevelcheckFigures, ALevelBelowTwoStarsAtBestFailsTheFirstGoal) {
    auto levels = Map(0);
    EXPECT_TRUE(Find(levelcheck::Summarize(levels, true, true), "levels at rest").met);
    levels[6]["best"]["stars"] = 1;
    const Figure f = Find(levelcheck::Summarize(levels, true, true), "levels at rest");
    EXPECT_FALSE(f.met);
    EXPECT_EQ(f.value, "9/10 (90%)");
}

TEST(LevelcheckPowers, NamesTheBirdsWithoutWhosePowerNoClearIsFound) {
    // `clears(off)`: whether the search clears the level with the powers of `off` unused.
    struct Case {
        std::vector<std::string> kinds;
        std::set<std::set<std::string>> failing;  // the sets of kinds off that fail
        std::vector<std::string> needed;
    };
    const Case cases[] = {
        {{"BirdBlue", "BirdBlue"}, {}, {}},                                         // clears without
        {{"BirdBlue", "BirdBlue"}, {{"BirdBlue"}}, {"BirdBlue"}},                    // one kind
        {{"BirdBlack", "BirdWhite"}, {{"BirdBlack", "BirdWhite"}, {"BirdBlack"}}, {"BirdBlack"}},
        {{"BirdBlack", "BirdWhite"}, {{"BirdBlack", "BirdWhite"}}, {"BirdBlack", "BirdWhite"}},  // either one does
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        auto clears = [&](const std::vector<std::string>& off) {
            return !c.failing.count(std::set<std::string>(off.begin(), off.end()));
        };
        EXPECT_EQ(levelcheck::PowersNeeded(c.kinds, clears), c.needed);
    }
}

TEST(LevelcheckFigures, ReportsRunAMapAtATimeMergeIntoOneSetOfLevels) {
    auto report = [](std::vector<json> levels, bool openTargets = false, bool powerKey = true) {
        return json{{"mode", "full"}, {"power", true}, {"power_key", powerKey}, {"open_targets", openTargets},
                    {"levels", std::move(levels)}};
    };
    json rerun = Level(0, 1, 30);
    const auto m = levelcheck::MergeReports({{"map1.json", report({Level(1, 0, 18), Level(1, 1, 18)})},
                                             {"map0.json", report({Level(0, 1, 18), Level(0, 0, 18)})},
                                             {"again.json", report({rerun})}});
    ASSERT_EQ(m.levels.size(), 4u);
    std::vector<std::pair<int, int>> order;
    for (const json& r : m.levels) order.emplace_back(r["map"].get<int>(), r["level"].get<int>());
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(m.levels[1]["blocks"], 30);  // the later run of a level counts
    EXPECT_TRUE(m.full);
    EXPECT_TRUE(m.powers);

    // A report rated against all points, or searched without the powers off, leaves the
    // star and power figures unmeasured for the whole set.
    EXPECT_FALSE(levelcheck::MergeReports({{"a", report(Map(0))}, {"b", report(Map(1), true)}}).full);
    EXPECT_FALSE(levelcheck::MergeReports({{"a", report(Map(0))}, {"b", report(Map(1), false, false)}}).powers);
    EXPECT_THROW(levelcheck::MergeReports({{"a", report(Map(0))}, {"notes.json", json{{"levels", 3}}}}),
                 std::runtime_error);
}
