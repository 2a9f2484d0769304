// Every input a fuzz target kept (tools/fuzz/run.sh saves them under
// tools/fuzz/regressions/<target>/) and every seed of its corpus goes through the
// target's entry again, so a fixed fault stays fixed.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "fuzz_entries.h"

namespace fs = std::filesystem;

namespace {

// Feeds files from disk to the fuzz entries and expects each outcome to be marked as kept. Files
// gathers the inputs in sorted order, and Replay runs a target's saved regressions first, then the
// seeds its test passes in. The repository root is found two folders above the fixtures path.
const fs::path kRepo = fs::path(SLINGFALL_TEST_FIXTURES).parent_path().parent_path();

std::vector<fs::path> Files(const fs::path& dir, const std::string& extension = "") {
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing folder gives an empty list, so a target with no saved regressions still runs its
    // seeds.
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension)) out.push_back(e.path());
    // Directory iteration has no fixed order; sorting makes runs repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

void Replay(const std::string& target, std::vector<fs::path> seeds,
            const std::function<sf::fuzz::Outcome(std::string_view)>& entry) {
    std::vector<fs::path> inputs = Files(kRepo / "tools/fuzz/regressions" / target);
    inputs.insert(inputs.end(), seeds.begin(), seeds.end());
    // With no input at all the loop would pass without testing anything, for instance after a
    // folder was renamed.
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& file : inputs) {
        SCOPED_TRACE(file.string());
        // Binary mode and stream buffer iterators keep every byte, whitespace and line ends
        // included.
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const sf::fuzz::Outcome o = entry(bytes);
        EXPECT_TRUE(o.kept) << o.what;
    }
}

}  // namespace

TEST(FuzzRegressions, LoaderGivesAResultOrALocatedDataError) {
    std::vector<fs::path> seeds = Files(kRepo / "assets", ".json");
    for (const fs::path& f : Files(kRepo / "tests/fixtures", ".json")) seeds.push_back(f);
    Replay("loader", seeds, sf::fuzz::LoadSceneOrTemplate);
}

TEST(FuzzRegressions, StoreReadsValuesOrKeepsTheDamagedFileAside) {
    Replay("store", Files(kRepo / "tools/fuzz/seeds/store"), sf::fuzz::ReadProgressFile);
}

TEST(FuzzRegressions, ScriptParserGivesAScriptOrAnErrorNamingTheLine) {
    Replay("script", Files(kRepo / "tests/fixtures", ".txt"), sf::fuzz::ParseScript);
}
