// The level checker's data check refuses what the game would play without a word: a
// block whose `_life` is not its kind's life, a kind outside the kind table; each
// message names the file and the block.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "data_check.h"
#include "platform/core/engine.h"

namespace {
const std::string kDir = std::string(SLINGFALL_TEST_FIXTURES) + "/levelcheck/";

// The problems that mention `needle`.
std::vector<std::string> Mentioning(const std::vector<std::string>& problems, const std::string& needle) {
    std::vector<std::string> out;
    std::copy_if(problems.begin(), problems.end(), std::back_inserter(out),
                 [&](const std::string& p) { return p.find(needle) != std::string::npos; });
    return out;
}
}  // namespace

TEST(LevelcheckData, RefusesAWrongLifeAndKindsOutsideTheTable) {
    sf::Engine engine;
    const auto problems = levelcheck::CheckStructureFile(kDir + "BadBlocks.json");
    struct Case {
        const char* block;
        const char* what;
    };
    for (const Case& c : {Case{"block 1 (weak_crate)", "_life 24"}, Case{"block 2 (kind_23)", "kind 23 is outside"},
                          Case{"block 3 (kind_minus_1)", "kind -1 is outside"}}) {
        const auto found = Mentioning(problems, c.block);
        ASSERT_EQ(found.size(), 1u) << c.block;
        EXPECT_NE(found[0].find(c.what), std::string::npos) << found[0];
        EXPECT_EQ(found[0].rfind(kDir + "BadBlocks.json: ", 0), 0u) << "names the file: " << found[0];
    }
    EXPECT_TRUE(Mentioning(problems, "fine_crate").empty()) << "a block true to its kind passes";
    EXPECT_EQ(problems.size(), 3u);
}

TEST(LevelcheckData, PassesBlocksTrueToTheirKinds) {
    sf::Engine engine;
    EXPECT_EQ(levelcheck::CheckStructureFile(kDir + "GoodBlocks.json"), std::vector<std::string>{});
}

TEST(LevelcheckData, TerrainStandsOnlyInStructuresAfterTheFirst) {
    // The target score counts every child of a level's first structure as a block; fixed
    // terrain there would stop it. A body without a block is never terrain.
    sf::Engine engine;
    for (bool first : {true, false}) {
        const auto problems = levelcheck::CheckStructureFile(kDir + "Terrain.json", first);
        EXPECT_EQ(Mentioning(problems, "ledge").size(), first ? 1u : 0u) << "first " << first;
        const auto rock = Mentioning(problems, "loose_rock");
        ASSERT_EQ(rock.size(), 1u) << "first " << first;
        EXPECT_NE(rock[0].find("not a block"), std::string::npos) << rock[0];
        EXPECT_TRUE(Mentioning(problems, "crate").empty());
    }
}
