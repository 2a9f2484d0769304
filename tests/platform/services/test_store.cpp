// The progress store: typed values, atomic durable writes, recovery from damaged
// files, failing disks, and the prefs trace.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <random>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>
#include <nlohmann/json.hpp>
#include "platform/app/app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/store.h"
#include "platform/core/trace.h"
#include "support/temp_dir.h"
#include "support/recorders.h"
#include "support/game_process.h"

using namespace sf;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) { return support::ReadFile(p); }

// Binary mode keeps damaged bytes exactly as given, and the stream closes on return, so the
// content is in the file before a store opens it.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// `dir` is initialised from `temp`, so `temp` has to stay declared first.
struct StoreTest : ::testing::Test {
    support::TempDir temp{"store"};
    fs::path dir = temp.Path();
    support::LogRecorder logs;

    fs::path File() const { return dir / "progress.json"; }
    // Throws, and so fails the test, when the file is missing or is not whole JSON.
    nlohmann::json OnDisk() const { return nlohmann::json::parse(ReadText(File())); }
};

// Runs `body` in a child process (cut off after 20 s); "" when it passed, otherwise
// what it returned or how it died.
std::string InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        // SIGALRM's default action kills a hung child, which closes the pipe and lets the parent's
        // read loop end.
        alarm(20);
        Log::SetEcho(false);
        const std::string result = body();
        // _exit skips the destructors and exit handlers the child inherited, so the test's own
        // objects are torn down in the parent alone. The result's text goes through the pipe, and
        // the exit code says whether there was one.
        if (!result.empty() && write(fds[1], result.data(), result.size()) < 0) _exit(2);
        _exit(result.empty() ? 0 : 1);
    }
    // The parent's copy of the write end must go, or the read below would never see the end of the
    // stream.
    close(fds[1]);
    std::string out;
    char buffer[512];
    // Reading to the end comes before waitpid: a child with more output than the pipe holds would
    // otherwise block in write while the parent waits for it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit code means something only for a child that exited by itself, so death by signal is
    // ruled out first.
    if (WIFSIGNALED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status)) + " " + out;
    if (WEXITSTATUS(status) != 0) return out.empty() ? "exit " + std::to_string(WEXITSTATUS(status)) : out;
    return "";
}

using Entries = std::map<std::string, std::variant<int, std::string>>;

// Everything the store holds for the given keys, read through its typed getters.
Entries Read(const ProgressStore& s, const std::vector<std::string>& keys) {
    Entries out;
    for (const auto& k : keys) {
        if (!s.HasKey(k)) continue;
        // GetString gives back its default for an integer entry, so an unlikely default tells the
        // two kinds apart. With "n" stored as 5, the sentinel comes back and GetInt supplies the
        // 5. An entry readable as neither kind would show up as INT_MIN + 7 and fail the
        // comparison.
        const std::string sentinel = "\x01none";
        std::string str = s.GetString(k, sentinel);
        if (str != sentinel) out[k] = str;
        else out[k] = s.GetInt(k, INT_MIN + 7);
    }
    return out;
}

}  // namespace

TEST_F(StoreTest, EveryKindOfValueSurvivesAReopen) {
    {
        // The scope closes this store before the next one opens, since a folder admits one store
        // at a time; the values below therefore come from the file.
        ProgressStore s(dir);
        s.SetInt("K_Level0", 3);
        s.SetInt("zero", 0);
        s.SetInt("max", INT_MAX);
        s.SetInt("min", INT_MIN);
        s.SetString("K_Sound", "True");
        s.SetString("empty", "");
        s.SetString("odd", "quote \" backslash \\ newline \n tab \t é ✓");
        s.SetString("digits", "42");
        EXPECT_TRUE(s.Saved());
    }
    ProgressStore s(dir);
    EXPECT_EQ(s.GetInt("K_Level0"), 3);
    EXPECT_EQ(s.GetInt("zero", 9), 0);  // a stored 0 is not "absent"
    EXPECT_EQ(s.GetInt("max"), INT_MAX);
    EXPECT_EQ(s.GetInt("min"), INT_MIN);
    EXPECT_EQ(s.GetString("K_Sound", "false"), "True");
    EXPECT_EQ(s.GetString("empty", "x"), "");
    EXPECT_EQ(s.GetString("odd", ""), "quote \" backslash \\ newline \n tab \t é ✓");
    EXPECT_EQ(s.Size(), 8u);
    // The file keeps the kinds apart: numbers for integers, text for strings.
    nlohmann::json j = OnDisk();
    EXPECT_TRUE(j["K_Level0"].is_number_integer());
    EXPECT_TRUE(j["digits"].is_string());
    EXPECT_TRUE(logs.Texts().empty());
}

// A getter of the wrong kind behaves as if the key were absent and returns its default, while
// HasKey still answers true. No conversion takes place: the text "12" does not read as 12.
TEST_F(StoreTest, IntegerAndStringValuesAreSeparateKinds) {
    ProgressStore s(dir);
    EXPECT_EQ(s.GetInt("absent"), 0);
    EXPECT_EQ(s.GetInt("absent", 7), 7);
    EXPECT_EQ(s.GetString("absent", "false"), "false");
    EXPECT_FALSE(s.HasKey("absent"));

    s.SetInt("n", 5);
    s.SetString("t", "12");
    EXPECT_EQ(s.GetString("n", "default"), "default");
    EXPECT_EQ(s.GetInt("t", -1), -1);
    EXPECT_EQ(s.GetInt("t"), 0);
    EXPECT_TRUE(s.HasKey("n"));
    EXPECT_TRUE(s.HasKey("t"));

    s.SetString("n", "now text");  // a set replaces the value and its kind
    EXPECT_EQ(s.GetInt("n", -1), -1);
    EXPECT_EQ(s.GetString("n", ""), "now text");
}

TEST_F(StoreTest, DeleteAllAndDeleteKeyReachTheDisk) {
    {
        ProgressStore s(dir);
        s.SetInt("a", 1);
        s.SetInt("b", 2);
        s.SetString("K_Sound", "True");
        s.DeleteKey("a");
    }
    {
        ProgressStore s(dir);
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_EQ(s.GetInt("b"), 2);
        s.DeleteAll();
        EXPECT_EQ(s.Size(), 0u);
    }
    ProgressStore s(dir);
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.GetString("K_Sound", "false"), "false");
    // Deleting everything leaves an empty object on disk, not a missing or empty file, which a
    // later start would have to treat differently.
    EXPECT_TRUE(OnDisk().is_object());
    EXPECT_TRUE(OnDisk().empty());
}

TEST_F(StoreTest, DamagedFilesAreKeptAsideAndTheirGoodEntriesKept) {
    struct Case {
        const char* name;
        std::string content;
        Entries expected;
        const char* counted;  // as the log line counts them
    };
    // An entry comes back only if its value is known to be complete. A closed string is; a number
    // needs something after it, so "12 " gives 12, while a 1 at the very end of the file may have
    // been 12 and is counted as lost. In the row of wrong kinds f, b, n, a, o and big are the 6
    // lost, big because 99999999999 is above INT_MAX (2147483647).
    const std::vector<Case> cases = {
        {"cut inside a value", "{\n  \"K_Level0\": 3,\n  \"K_Sound\": \"Tr", {{"K_Level0", 3}}, "1 entry recovered"},
        {"cut inside a key after whole entries", "{\"K_Level0\": 3, \"K_Map1\": 2, \"K_Sc",
         {{"K_Level0", 3}, {"K_Map1", 2}}, "2 entries recovered"},
        {"cut after a comma", "{\"K_Level0\": 3, \"K_Map1\": 2,", {{"K_Level0", 3}, {"K_Map1", 2}}, "2 entries recovered"},
        {"cut after a number and a space", "{\"K_Level0\": 3, \"K_Map1\": 12 ", {{"K_Level0", 3}, {"K_Map1", 12}},
         "2 entries recovered"},
        {"cut after a closed string", "{\"K_Level0\": 3, \"K_Sound\": \"True\"",
         {{"K_Level0", 3}, {"K_Sound", std::string("True")}}, "2 entries recovered"},
        // "12" cut to "1" must not come back as 1.
        {"number cut short", "{\n  \"K_Level0\": 3,\n  \"K_Score03\": 1", {{"K_Level0", 3}},
         "1 entry recovered, 1 lost"},
        {"largest integer cut short", "{\"K_Level0\": 3, \"K_Score03\": 214748364", {{"K_Level0", 3}},
         "1 entry recovered, 1 lost"},
        {"empty file", "", {}, "0 entries recovered"},
        {"not JSON", "this is not JSON \xff\xfe", {}, "0 entries recovered"},
        {"JSON array", "[{\"K_Level0\": 3}]", {}, "0 entries recovered"},
        {"JSON string", "\"K_Level0\"", {}, "0 entries recovered"},
        {"wrong value kinds",
         R"({"K_Level0": 3, "f": 2.5, "b": true, "n": null, "a": [1, "x"], "o": {"K_Map1": 2},
             "big": 99999999999, "K_Sound": "True", "neg": -4})",
         {{"K_Level0", 3}, {"K_Sound", std::string("True")}, {"neg", -4}}, "3 entries recovered, 6 lost"},
        {"trailing garbage", "{\"K_Map1\": 2} }}", {{"K_Map1", 2}}, "1 entry recovered"},
    };
    // Includes the keys that must not come back: Read skips absent ones, so a wrongly recovered
    // entry appears as an extra and breaks the comparison.
    const std::vector<std::string> keys = {"K_Level0", "K_Sound", "K_Score03", "K_Map1", "f", "b",
                                           "n", "a", "o", "big", "neg"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row keeps the numbering of kept-aside copies at damaged-1.
        fs::remove_all(dir);
        fs::create_directories(dir);
        logs.Clear();
        WriteText(File(), c.content);
        {
            ProgressStore s(dir);
            EXPECT_EQ(Read(s, keys), c.expected);
            ASSERT_EQ(logs.Texts().size(), 1u);
            EXPECT_NE(logs.Texts()[0].find("damaged"), std::string::npos) << logs.Texts()[0];
            EXPECT_NE(logs.Texts()[0].find("progress.json.damaged-1"), std::string::npos) << logs.Texts()[0];
            const std::string counted = std::string("; starting with ") + c.counted;
            // Compares the end of the line, so an unexpected ", 1 lost" after the count fails. For
            // "; starting with 2 entries recovered" that is the last 35 characters; the min turns
            // a shorter line into a plain mismatch where substr would throw for a start past the
            // end.
            EXPECT_EQ(logs.Texts()[0].substr(logs.Texts()[0].size() - std::min(logs.Texts()[0].size(), counted.size())), counted);
        }
        // The copy must match byte for byte, including what could not be recovered.
        EXPECT_EQ(ReadText(dir / "progress.json.damaged-1"), c.content);
        // The next start finds a whole file holding what was recovered, and says nothing.
        logs.Clear();
        ProgressStore again(dir);
        EXPECT_EQ(Read(again, keys), c.expected);
        EXPECT_TRUE(logs.Texts().empty());
        // A second copy would mean that the recovered file was itself taken for damaged.
        EXPECT_FALSE(fs::exists(dir / "progress.json.damaged-2"));
    }
}

// The copy takes the next free number, so repeated damage never costs the player an older copy:
// with damaged-1 taken, the new one becomes damaged-2.
TEST_F(StoreTest, AnEarlierDamagedCopyIsNotOverwritten) {
    WriteText(dir / "progress.json.damaged-1", "first");
    WriteText(File(), "{ broken");
    ProgressStore s(dir);
    EXPECT_EQ(ReadText(dir / "progress.json.damaged-1"), "first");
    EXPECT_EQ(ReadText(dir / "progress.json.damaged-2"), "{ broken");
    EXPECT_EQ(logs.Texts().size(), 1u);
}

TEST_F(StoreTest, WhatIsNoRegularFileOfASaneSizeIsKeptAsideAsItIs) {
    struct Case {
        const char* name;
        // Puts the odd thing at the progress file's own path, in a folder that is otherwise empty.
        std::function<void(const fs::path& file)> make;
        // What the kept-aside name must be, seen without following links.
        std::function<bool(const fs::path& aside)> keptAsItWas;
        Entries expected;
    };
    // Ends after a comma with the object still open, so its two entries have to be recovered from
    // an unfinished text.
    const std::string prefix = "{\"K_Level0\": 3, \"K_Map1\": 2, ";
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         [](const fs::path& a) { return fs::is_directory(a / "inside"); }, {}},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
         [](const fs::path& a) { return fs::is_fifo(fs::symlink_status(a)); }, {}},
        {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         [](const fs::path& a) { return fs::is_symlink(fs::symlink_status(a)) && fs::read_symlink(a) == "/dev/zero"; },
         {}},
        {"a dangling link", [](const fs::path& f) { fs::create_symlink("nowhere.json", f); },
         [](const fs::path& a) { return fs::is_symlink(fs::symlink_status(a)); }, {}},
        // Whole entries at its start, then more padding than any progress file has.
        {"a file beyond the size limit",
         [&](const fs::path& f) {
             WriteText(f, prefix);
             // Growing the file fills it with zero bytes, so the size ends up 4096 above the limit
             // without that much text being written here.
             fs::resize_file(f, ProgressStore::kMaxFileBytes + 4096);
         },
         [](const fs::path& a) { return fs::file_size(a) == ProgressStore::kMaxFileBytes + 4096; },
         {{"K_Level0", 3}, {"K_Map1", 2}}},
    };
    const std::vector<std::string> keys = {"K_Level0", "K_Map1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(File());
        logs.Clear();
        // SIGALRM would end the whole test program, which is still better than hanging it; the
        // alarm is cancelled once the store has closed.
        alarm(30);  // a store that waits for a FIFO's writer, or reads a device for ever, fails here
        {
            ProgressStore s(dir);
            // Just the oversized file yields entries; from the others the store starts empty.
            EXPECT_EQ(Read(s, keys), c.expected);
            ASSERT_EQ(logs.Texts().size(), 1u);
            EXPECT_NE(logs.Texts()[0].find("progress.json.damaged-1"), std::string::npos) << logs.Texts()[0];
            // Kept aside means renamed, not copied: the link is still a link and the FIFO still a
            // FIFO.
            EXPECT_TRUE(c.keptAsItWas(dir / "progress.json.damaged-1"));
            // A whole progress file replaced it at once.
            ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
            // Counts the entries in the new file, so the rows that recover nothing must have left
            // an empty object.
            EXPECT_EQ(OnDisk().size(), c.expected.size());
            // Saving has to work normally afterwards, and the reopened store below must find this
            // value without another complaint.
            s.SetInt("K_Starr00", 1);
            EXPECT_TRUE(s.Saved());
        }
        alarm(0);
        logs.Clear();
        ProgressStore again(dir);
        EXPECT_EQ(again.GetInt("K_Starr00"), 1);
        EXPECT_TRUE(logs.Texts().empty());
    }
}

TEST_F(StoreTest, AFailingWriteIsLoggedAndNeverReportedAsSaved) {
    struct Case {
        const char* name;
        // Makes the next writes fail; the store folder already holds {"old": 1}.
        std::function<fs::path(const fs::path& dir)> breakIt;
    };
    const std::vector<Case> cases = {
        // Works as root too: nothing can be created below a regular file.
        {"folder below a regular file",
         [](const fs::path& d) {
             WriteText(d / "plain-file", "x");
             return d / "plain-file" / "data";
         }},
        {"temporary name taken by a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "progress.json.tmp");
             return d;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        { ProgressStore seed(dir); seed.SetInt("old", 1); }
        // Taken before the damage is done, to compare with the same file after the failed save.
        const std::string before = ReadText(File());
        const fs::path folder = c.breakIt(dir);
        logs.Clear();

        ProgressStore s(folder);
        s.SetInt("K_Level0", 4);
        EXPECT_FALSE(s.Saved());
        EXPECT_FALSE(s.LastWriteOk());
        EXPECT_EQ(s.GetInt("K_Level0"), 4);  // still readable from memory
        // Exactly one line, though the store was opened, written to and asked about its state; a
        // store that complained at each step would fail here.
        ASSERT_EQ(logs.Texts().size(), 1u);
        EXPECT_NE(logs.Texts()[0].find("cannot save"), std::string::npos) << logs.Texts()[0];
        // The file that was there is untouched.
        EXPECT_EQ(ReadText(File()), before);
    }
}

TEST_F(StoreTest, ARunOfFailuresIsLoggedOnceAndTheNextSaveWritesEverything) {
    ProgressStore s(dir);
    s.SetInt("a", 1);
    // A folder at the temporary name blocks the write before it can touch progress.json.
    fs::create_directories(dir / "progress.json.tmp");
    s.SetInt("b", 2);
    s.SetInt("c", 3);
    s.SetString("K_Sound", "True");
    EXPECT_FALSE(s.Saved());
    // Three failed writes in a row give one line.
    EXPECT_EQ(logs.Texts().size(), 1u);
    // The disk keeps the state of the last good save, while b, c and K_Sound wait in memory.
    EXPECT_EQ(OnDisk(), (nlohmann::json{{"a", 1}}));

    fs::remove_all(dir / "progress.json.tmp");
    // A save writes the whole store, not just the changed key, so this one also brings in the
    // three values that failed before.
    s.SetInt("d", 4);
    EXPECT_TRUE(s.Saved());
    nlohmann::json j = OnDisk();
    EXPECT_EQ(j, (nlohmann::json{{"a", 1}, {"b", 2}, {"c", 3}, {"K_Sound", "True"}, {"d", 4}}));
    EXPECT_FALSE(fs::exists(dir / "progress.json.tmp"));

    fs::create_directories(dir / "progress.json.tmp");
    size_t logged = logs.Texts().size();
    s.SetInt("e", 5);
    EXPECT_FALSE(s.Saved());
    // The good save ended the first run of failures, so a new failure is logged again.
    EXPECT_EQ(logs.Texts().size(), logged + 1);
}

TEST_F(StoreTest, ACrashBetweenWriteAndRenameLeavesTheOldFileWhole) {
    { ProgressStore s(dir); s.SetInt("K_Level0", 1); s.SetString("K_Sound", "True"); }
    const std::string before = ReadText(File());

    // No store is open in the parent at this point, so the child can take the folder for itself.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProgressStore s(dir);
        // The hook runs once the temporary file is written and before it replaces progress.json.
        // SIGKILL cannot be caught, so neither destructors nor cleanup run, as in a real crash.
        s.SetBeforeRenameHook([] { raise(SIGKILL); });
        s.SetInt("K_Level0", 2);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Proves that the hook was reached; a child that got past the save would have exited with 0.
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    EXPECT_EQ(ReadText(File()), before);
    // The crash came after the new content was complete in the temporary file.
    ASSERT_TRUE(fs::exists(dir / "progress.json.tmp"));
    EXPECT_EQ(nlohmann::json::parse(ReadText(dir / "progress.json.tmp"))["K_Level0"], 2);

    // Opening must succeed although the child never closed its store: the hold on a folder ends
    // with the process. The leftover temporary file is not taken as progress, so K_Level0 is the
    // old 1 and not 2.
    ProgressStore s(dir);
    EXPECT_EQ(s.GetInt("K_Level0"), 1);
    EXPECT_TRUE(logs.Texts().empty());
    // The next save has to get past the leftover file and must not pick up its K_Level0.
    s.SetInt("K_Map1", 1);
    EXPECT_EQ(OnDisk()["K_Level0"], 1);
    EXPECT_FALSE(fs::exists(dir / "progress.json.tmp"));
}

TEST_F(StoreTest, EveryWriteIsTraced) {
    // In place before the store opens, so the count of 4 below also shows that opening and closing
    // add no event of their own: three sets and one DeleteAll.
    support::TraceRecorder trace;
    ProgressStore s(dir);
    s.SetInt("K_Level0", 3);
    s.SetString("K_Sound", "True");
    s.SetInt("K_Level0", 3);  // the same value written again is still a write
    s.DeleteAll();
    const auto events = trace.Events("prefs");

    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["key"], "K_Level0");
    EXPECT_EQ(events[0]["value"], 3);
    EXPECT_EQ(events[1]["key"], "K_Sound");
    EXPECT_EQ(events[1]["value"], "True");
    EXPECT_EQ(events[2]["value"], 3);
    EXPECT_EQ(events[3]["deleteAll"], true);
}

TEST_F(StoreTest, TheServiceWritesOnceAtTheEndOfAFrameWithChanges) {
    Engine engine;
    // Lives outside the service's scope because the hook captures it by reference and still runs
    // while the service shuts down.
    int writes = 0;
    {
        ProgressStoreService service(dir);
        engine.AddSubsystem(&service);
        ASSERT_EQ(&ProgressStore::Current(), &service.Store());
        // The hook runs once per replaced file, so it counts real writes to the disk.
        service.Store().SetBeforeRenameHook([&] { ++writes; });

        ProgressStore& s = ProgressStore::Current();
        s.SetInt("K_Starr03", 2);
        s.SetInt("K_Score03", 1500);
        s.SetString("K_Sound", "True");
        // A store under the service holds its changes back until the frame ends, unlike the stores
        // in the other tests, which save on each set.
        EXPECT_FALSE(s.Saved());
        EXPECT_FALSE(fs::exists(File()));
        engine.Frame(1.0 / 60);
        EXPECT_TRUE(s.Saved());
        // Three sets in one frame cost one write.
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(OnDisk(), (nlohmann::json{{"K_Starr03", 2}, {"K_Score03", 1500}, {"K_Sound", "True"}}));

        engine.Frame(1.0 / 60);
        EXPECT_EQ(writes, 1);  // nothing changed

        s.SetInt("K_Map1", 1);  // pending when the service goes: written on the way out
        engine.RemoveSubsystem(&service);
    }
    // One write from the frame and one from the shutdown; the frame without changes added none.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(OnDisk()["K_Map1"], 1);
    EXPECT_FALSE(ProgressStore::HasCurrent());
}

TEST_F(StoreTest, AStoreWithoutAFileIsNeverSaved) {
    ProgressStore s;
    s.SetInt("a", 1);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_FALSE(s.Saved());
    // Flush has no file to write to and says so, while the values stay readable in memory.
    EXPECT_FALSE(s.Flush());
}

TEST_F(StoreTest, TheAppOpensTheStoreInItsDataFolder) {
    AppSettings settings;
    settings.headless = true;
    settings.assetsDir = SLINGFALL_TEST_FIXTURES "/engine";
    // A subfolder that does not exist yet, so the app's start has to cope with a first run.
    settings.dataDir = (dir / "user").string();
    {
        App app(settings);
        ASSERT_EQ(app.Start(), kExitOk);
        ProgressStore& s = ProgressStore::Current();
        EXPECT_EQ(s.Folder(), dir / "user");
        s.SetString("K_Sound", "True");
        // The app's frame drives the same end-of-frame save as the service test, so the value is
        // on disk before the app closes.
        app.Frame();
        EXPECT_TRUE(s.Saved());
    }
    EXPECT_FALSE(ProgressStore::HasCurrent());
    EXPECT_EQ(nlohmann::json::parse(ReadText(dir / "user/progress.json"))["K_Sound"], "True");
}

TEST_F(StoreTest, AKillDuringRecoveryAlwaysLeavesAProgressFileThatHoldsTheProgress) {
    const std::string damaged = "{\"K_Level0\": 3, \"K_Map1\": 2, \"K_Sound\": tru";
    const Entries expected = {{"K_Level0", 3}, {"K_Map1", 2}};
    const std::vector<std::string> keys = {"K_Level0", "K_Map1", "K_Sound"};
    // How long a start that recovers the file takes, so that kills spread over it.
    auto recover = [&] {
        Log::SetEcho(false);
        ProgressStore s(dir);
        _exit(0);
    };
    WriteText(File(), damaged);
    // The time covers fork, recovery and exit, so the random delays below reach from before the
    // store opens to after it is done.
    auto t0 = std::chrono::steady_clock::now();
    pid_t timed = fork();
    ASSERT_GE(timed, 0);
    if (timed == 0) recover();
    waitpid(timed, nullptr, 0);
    const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();

    // A fixed seed repeats the same fractions on each run; the delays themselves still scale with
    // the measured time.
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteText(File(), damaged);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) recover();
        // With 2000 microseconds measured, the kills fall anywhere from 0 to 2000 after the fork.
        usleep(static_cast<useconds_t>(std::uniform_real_distribution<double>(0, micros)(rng)));
        // The child may have finished already. It has not been waited for yet, so its process id
        // cannot belong to another process and the kill does no harm.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        // Holds at whatever moment the kill came: the progress file's name is never left empty
        // between setting the damaged file aside and putting the new one in place.
        ASSERT_TRUE(fs::is_regular_file(File()));
        ProgressStore s(dir);
        // The store reads either the damaged file or the recovered one, and both must give the
        // same two entries; the cut-off K_Sound stays out.
        EXPECT_EQ(Read(s, keys), expected);
    }
}

TEST_F(StoreTest, ASaveBeyondTheFileSizeLimitFailsLoudlyAndTheProcessLivesOn) {
    // 8000 characters put the file well above the 4096-byte limit set later, so each save that
    // carries this note has to hit it.
    const std::string big(8000, 'x');
    { ProgressStore seed(dir); seed.SetString("note", big); }
    const std::string before = ReadText(File());
    ASSERT_GT(before.size(), 4096u);
    // Runs in a child because the limit and the signal setting apply to a whole process and would
    // spoil the tests that follow. If the signal does kill it, InChild returns a text and the
    // check below fails.
    const std::string failure = InChild([&]() -> std::string {
        // As a shell's `ulimit -f 4` leaves it: writing past the limit raises SIGXFSZ,
        // which kills unless ignored.
        ::signal(SIGXFSZ, SIG_DFL);
        // The soft limit alone is lowered; with the hard one left unlimited, the process may raise
        // it again further down.
        rlimit limit{4096, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
        std::vector<std::string> logged;
        // Collected here because the child has its own copy of memory: the parent's recorder would
        // not see these lines.
        Log::SetListener([&](LogLevel level, const std::string& l) {
            if (level == LogLevel::Error) logged.push_back(l);
        });
        ProgressStore s(dir);
        s.SetString("note", big + "y");
        if (s.Saved()) return "a save past the limit was reported as saved";
        if (logged.size() != 1 || logged[0].find("cannot save") == std::string::npos) return "the failure was not logged";
        if (ReadText(File()) != before) return "progress.json changed";
        // symlink_status looks at the name itself, so even a dangling link there would count as
        // left over.
        if (fs::exists(fs::symlink_status(dir / "progress.json.tmp"))) return "a partial temporary file was left";
        limit.rlim_cur = RLIM_INFINITY;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
        // Setting another key is enough to write the failed note too, which the parent checks in
        // the file once the child is gone.
        s.SetInt("K_Map1", 1);
        if (!s.Saved()) return "the next save, with room again, failed";
        return "";
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(OnDisk()["note"], big + "y");
}

TEST_F(StoreTest, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
    struct Case {
        const char* name;
        bool beforeStart;  // left there before the store opened, or put there between saves
    };
    for (const Case& c : {Case{"left before the start", true}, Case{"put there between saves", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Next to the store's folder, not in it, so clearing `dir` does not touch it and it is
        // removed by hand at the end of the round.
        const fs::path outside = dir.string() + "-outside";
        WriteText(outside, "not progress");
        const fs::path tmp = dir / "progress.json.tmp";
        if (c.beforeStart) fs::create_symlink(outside, tmp);
        {
            ProgressStore s(dir);
            s.SetInt("K_Level0", 1);
            // The first save has already moved its temporary file away, so the name is free for
            // the link.
            if (!c.beforeStart) fs::create_symlink(outside, tmp);
            s.SetInt("K_Level0", 2);
            EXPECT_TRUE(s.Saved());
        }
        // A save that opened the link for writing would have replaced this text with the progress.
        EXPECT_EQ(ReadText(outside), "not progress");
        // The link itself must not have been renamed into place either, so the check does not
        // follow links.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
        EXPECT_EQ(OnDisk()["K_Level0"], 2);
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
        fs::remove(outside);
    }
}

TEST_F(StoreTest, AFolderHasOneStoreAtATime) {
    ProgressStore first(dir);
    first.SetInt("K_Level0", 5);
    const std::string before = ReadText(File());
    // Another store in this process, and another process.
    EXPECT_THROW(ProgressStore second(dir), StoreInUse);
    // `first` stays open in the parent meanwhile, so the refusal has to work across processes and
    // not just through something kept in memory.
    EXPECT_EQ(InChild([&]() -> std::string {
                  try {
                      ProgressStore other(dir);
                      return "a second process opened the store";
                  } catch (const StoreInUse& e) {
                      return std::string(e.what()).find(dir.string()) == std::string::npos ? "the message names no folder"
                                                                                            : "";
                  }
              }),
              "");
    EXPECT_EQ(ReadText(File()), before);
    // progress.json is the one entry: whatever marks the folder as taken leaves no file in it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // Other folders are free.
    ProgressStore elsewhere(dir / "other");
    EXPECT_TRUE(logs.Texts().empty());
}

TEST_F(StoreTest, AFolderIsFreeAgainOnceItsStoreCloses) {
    { ProgressStore first(dir); first.SetInt("K_Level0", 5); }
    // Opening would throw StoreInUse if the closed store still held the folder.
    ProgressStore second(dir);
    EXPECT_EQ(second.GetInt("K_Level0"), 5);
}

// Two copies of the game on one data folder: the second says so and leaves it alone.
TEST_F(StoreTest, ASecondCopyOfTheGameStopsWithoutTouchingTheFolder) {
    // The test itself plays the first copy and keeps the folder for as long as the second one
    // runs.
    ProgressStore running(dir);
    running.SetInt("K_Level0", 4);
    running.SetInt("K_Map1", 1);
    const std::string before = ReadText(File());
    // The script and the error output sit beside the folder, so the count of its entries at the
    // end sees just what the game put there.
    const fs::path script = dir.string() + "-sound.txt";
    // Gives the second copy something to do, should it start after all, so that the comparison of
    // the file has a chance to notice.
    WriteText(script, "wait 3\nclick @HomeScript.Sound\nwait 1\n");
    const fs::path err = dir.string() + "-stderr.txt";
    // The single quotes keep paths with spaces whole in the shell; stderr goes to a file to be
    // searched for the message.
    const std::string cmd = std::string("'") + SLINGFALL_BINARY + "' --headless --data-dir '" + dir.string() +
                            "' --script '" + script.string() + "' 2>'" + err.string() + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    // system returns a wait status, so the exit code is read out only after a normal exit is
    // confirmed.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitPlatform);
    EXPECT_NE(ReadText(err).find("already running with the data folder " + dir.string()), std::string::npos)
        << ReadText(err);
    EXPECT_EQ(ReadText(File()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove(script);
    fs::remove(err);
}
