// Killing a process while it saves progress leaves progress.json whole: the version
// before the interrupted save or the one being saved. The long run is
// tools/storecrash/run.sh (1,000 kills); this is the short one.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include "kill_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace sf::storecrash;

namespace {

struct CrashTest : ::testing::Test {
    support::TempDir temp{"store-crash"};
    fs::path dir = temp.Path();
    Options Kills(int n, bool inPlace) const {
        Options o;
        o.folder = dir / "data";
        o.kills = n;
        o.seed = 20240611;
        o.inPlaceWriter = inPlace;
        return o;
    }
};

std::string Summary(const Report& r) {
    std::ostringstream s;
    s << r.kills << " kills, killed while";
    for (int p = 0; p < kPhaseCount; ++p) s << " " << PhaseName(p) << " " << r.killedIn[p];
    s << "; old " << r.foundOld << ", new " << r.foundNew << ", failures " << r.failures.size();
    for (size_t i = 0; i < r.failures.size() && i < 5; ++i) s << "\n  " << r.failures[i];
    return s.str();
}

}  // namespace

TEST_F(CrashTest, EveryKillLeavesTheOldOrTheNewWholeState) {
    const Report r = RunKills(Kills(50, false));
    EXPECT_EQ(r.kills, 50) << Summary(r);
    EXPECT_TRUE(r.failures.empty()) << Summary(r);
    EXPECT_EQ(r.foundOld + r.foundNew, r.kills) << Summary(r);
    std::printf("%s\n", Summary(r).c_str());
}

// The check itself: a writer that truncates and rewrites the file in place is caught.
TEST_F(CrashTest, AWriterThatRewritesInPlaceIsCaught) {
    const Report r = RunKills(Kills(50, true));
    EXPECT_EQ(r.kills, 50) << Summary(r);
    EXPECT_FALSE(r.failures.empty()) << Summary(r);
}
