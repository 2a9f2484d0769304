// Broken level data stops the game when it starts, with the file and the place, before
// any scene or screen; and a level that still fails to build says why.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "support/temp_dir.h"
#include "support/game_process.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) { return support::ReadFile(p); }

// Cuts a file to its first `bytes` bytes, as a disk that filled up would.
void Truncate(const fs::path& file, size_t bytes) {
    // The whole text has to be read before the stream below opens the file, because opening with
    // trunc empties it.
    const std::string text = ReadText(file);
    // The temporary stream closes at the end of this statement, so the cut file is on disk before
    // the game is started. A size beyond the end leaves the content as it was, since substr stops
    // at the end of the text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text.substr(0, bytes);
}

struct Outcome {
    // The game's exit code, or -1 if it did not exit by itself, for example when a signal ended
    // it.
    int code;
    std::string err, trace;
};

class StartChecks : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in declaration order, and dir and assets
    // are derived from it.
    support::TempDir temp{"slingfall-start-checks"};
    fs::path dir = temp.Path(), assets = dir / "assets";
    // Each test works on its own copy of the assets, so it can damage or remove files without
    // touching the real ones.
    void SetUp() override { fs::copy(SLINGFALL_ASSETS_DIR, assets, fs::copy_options::recursive); }

    // Runs the real game binary headless on the copied assets and waits for it to end. Standard
    // output is dropped; the error text and the trace go to files that are read back into the
    // result.
    Outcome Play(const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        const std::string cmd = std::string("'") + SLINGFALL_BINARY + "' --headless --assets '" + assets.string() +
                                "' --data-dir '" + (dir / "data").string() + "' --trace '" + (dir / "trace.jsonl").string() +
                                "' --script '" + (dir / "script.txt").string() + "' >/dev/null 2>'" +
                                (dir / "err.txt").string() + "'";
        // system returns a wait status, not the exit code, so it has to be unpacked, and
        // WEXITSTATUS means something only when WIFEXITED holds.
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "err.txt"), ReadText(dir / "trace.jsonl")};
    }
};

}  // namespace

TEST_F(StartChecks, ABrokenTemplateOfAnyLevelPieceStopsTheStart) {
    struct Case {
        const char* what;
        const char* file;  // under Prefabs/GameWorld/
        std::function<void(const fs::path&)> breakIt;
        const char* message;
    };
    // Half a JSON file ends inside an open object, so parsing fails at some position; the expected
    // messages stop at "byte " to leave that number open.
    const auto cut = [](const fs::path& f) { Truncate(f, fs::file_size(f) / 2); };
    const std::vector<Case> cases = {
        {"the slingshot", "Slingshot.json", cut, "Prefabs/GameWorld/Slingshot.json: byte "},
        {"a trail dot", "Particles/BirdTrail/TrailDot.json", cut, "Prefabs/GameWorld/Particles/BirdTrail/TrailDot.json: byte "},
        {"a bird", "Characters/Birds/BirdRed.json", cut, "Prefabs/GameWorld/Characters/Birds/BirdRed.json: byte "},
        {"a block", "Blocks/wood.json", cut, "Prefabs/GameWorld/Blocks/wood.json: byte "},
        {"a debris particle", "Particles/Debris", [](const fs::path& folder) {
             // Directory order is unspecified, so any file of the folder may be the one cut; the
             // expected message therefore names only the folder.
             Truncate(fs::directory_iterator(folder)->path(), 40);
         }, "Prefabs/GameWorld/Particles/Debris/"},
        {"something that is no template among the pigs", "Characters/Pigs/Note.json",
         [](const fs::path& f) { std::ofstream(f) << "{\"physicsMaterial\": {\"friction\": 0.5}}"; },
         "Prefabs/GameWorld/Characters/Pigs: folder: 'Prefabs/GameWorld/Characters/Pigs/Note' in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from whole assets again, so that each case has exactly one broken piece and its
        // message cannot come from the case before.
        fs::remove_all(assets);
        fs::copy(SLINGFALL_ASSETS_DIR, assets, fs::copy_options::recursive);
        const fs::path target = assets / "Prefabs/GameWorld" / c.file;
        // Note.json is the one target that breakIt creates; the others must already exist, or a
        // mistyped path would test nothing.
        ASSERT_TRUE(fs::exists(target) || c.file == std::string("Characters/Pigs/Note.json")) << target;
        c.breakIt(target);
        const Outcome r = Play("play 0 0 hard\n");
        // Broken data found at the start exits with 3, unlike the 1 of a level that fails to build
        // in the next test.
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Nothing was shown: no scene started.
        EXPECT_EQ(r.trace.find("\"event\":\"scene\""), std::string::npos);
    }
}

TEST_F(StartChecks, ALevelThatCannotBeBuiltSaysWhyInsteadOfLocked) {
    // No slingshot template is no broken data (a catalogue may lack one), but no level
    // can be built without it.
    fs::remove(assets / "Prefabs/GameWorld/Slingshot.json");
    const Outcome r = Play("play 0 0 hard\n");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("level 0 of map 0 did not build: exception in LevelSelect.Selected"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("no slingshot template"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("is locked"), std::string::npos) << r.err;
}
