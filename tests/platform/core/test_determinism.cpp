// The game binary gives the same trace, byte for byte, for the same seed and script,
// run after run (each run with a fresh data folder of its own).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "support/temp_dir.h"
#include "support/game_process.h"

namespace fs = std::filesystem;

namespace {

using support::ReadFile;

using support::TempDir;

// The trace of one scripted run over the physics test scene.
std::string ScriptedTrace(const fs::path& dir, const std::string& name, int seed) {
    const fs::path data = dir / (name + "-data"), trace = dir / (name + ".jsonl"), err = dir / (name + ".err");
    const std::string script = std::string(SLINGFALL_TEST_FIXTURES) + "/reliability/scripted_physics.txt";
    const std::string cmd = std::string("'") + SLINGFALL_BINARY + "' --headless --scene TestPhysics --seed " +
                            std::to_string(seed) + " --data-dir '" + data.string() + "' --script '" + script +
                            "' --trace '" + trace.string() + "' >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(err);
    return ReadFile(trace);
}

}  // namespace

TEST(Determinism, SameSeedAndScriptGiveTheSameTraceBytes) {
    TempDir dir;
    const std::string a = ScriptedTrace(dir.Path(), "a", 7), b = ScriptedTrace(dir.Path(), "b", 7),
                      other = ScriptedTrace(dir.Path(), "other", 8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // The seed reaches the trace, so equal traces are not equal by accident.
    EXPECT_NE(a, other);
    // The run went through the whole script: its last box report is at frame 150.
    EXPECT_NE(a.find("{\"frame\":150,"), std::string::npos) << a;
}
