// The script runner: parsing, the input it injects, `until`, registered commands, and
// end-to-end runs of the game binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "platform/services/input.h"
#include "platform/app/runner.h"
#include "platform/core/trace.h"
#include "support/temp_dir.h"
#include "support/game_process.h"

using namespace sf;
namespace fs = std::filesystem;

namespace {

// What one frame saw, held by value so that later frames cannot change it. The pointer is y-up,
// unlike the coordinates in a script.
struct FrameRecord {
    Vec2 pointer;
    bool down, held, up;
    std::vector<Touch> touches;
};

// Runs scripts against an input system alone: each frame reads the injected input and
// records what the game would see.
struct Harness {
    // With emulation on, a mouse press also shows up as a touch, which the drag and pinch tests
    // rely on. One failure case turns it off to have a pinch refused.
    explicit Harness(bool emulation = true) : input(MakeConfig(emulation)) {}
    static InputConfig MakeConfig(bool emulation) {
        InputConfig c;
        c.touchEmulation = emulation;
        // The expected positions depend on this size: a script's y becomes 720 - y, and the pinch
        // test keeps its fingers within 0 to 1280.
        c.screenWidth = 1280;
        c.screenHeight = 720;
        return c;
    }
    // Parses the whole text before the first frame, so a ScriptError leaves here with `frames`
    // untouched. Records are appended, so a second Run on the same harness would add to those of
    // the first.
    RunResult Run(const std::string& text) {
        Runner::Config cfg;
        cfg.input = &input;
        // The order matters: the input is read, then recorded, then shown to onFrame. The record
        // is already stored when onFrame is called, so its frame numbers start at 1.
        cfg.frame = [this] {
            input.ReadInput();
            frames.push_back({input.PointerPosition(), input.ButtonDown(0), input.ButtonHeld(0), input.ButtonUp(0),
                              input.Touches()});
            if (onFrame) onFrame(static_cast<int>(frames.size()));
            // False tells the runner to stop. With a limit of 10 the tenth frame still runs and is
            // recorded, then 10 < 10 ends the run. The cast keeps the comparison signed.
            return limit < 0 || static_cast<int64_t>(frames.size()) < limit;
        };
        return Runner::Run(Runner::Parse(text, "test.txt"), cfg);
    }
    InputSystem input;
    std::vector<FrameRecord> frames;
    // Optional; it runs inside the frame, so events it emits belong to that frame and one-frame
    // input states can still be read.
    std::function<void(int frame)> onFrame;
    // A negative value means no limit.
    int64_t limit = -1;
};

std::string Fixture(const std::string& name) { return std::string(SLINGFALL_TEST_FIXTURES) + "/runner/" + name; }

using support::ReadFile;

// `code` is the exit code of the game, or -1 when it did not exit by itself, for example after a
// signal.
struct Exec {
    int code;
    std::string err;
};

// Runs the game binary with `args`; stdout is dropped, stderr kept. Progress goes to a
// folder of the test's own, never to the user's.
Exec RunGame(const std::string& args, const fs::path& dir) {
    fs::path errFile = dir / "stderr.txt";
    // Added only for headless runs that do not name a data folder themselves, so an explicit
    // --data-dir in `args` is left alone.
    const std::string dataDir = args.find("--data-dir") == std::string::npos && args.find("--headless") != std::string::npos
                                    ? " --data-dir '" + (dir / "data").string() + "'"
                                    : std::string();
    // The command goes through the shell. The paths added here are quoted, but `args` is inserted
    // as it is, so callers must quote their own paths.
    std::string cmd = std::string("'") + SLINGFALL_BINARY + "' " + args + dataDir + " >/dev/null 2>'" + errFile.string() + "'";
    int status = std::system(cmd.c_str());
    // system() gives a wait status, not the exit code: on Linux an exit with 3 arrives as 768. A
    // crash becomes -1, which matches no code the tests expect.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {code, ReadFile(errFile)};
}

using support::TempDir;

}  // namespace

TEST(RunnerParse, ErrorsNameTheLine) {
    struct Case {
        std::string script;
        int line;
        std::string message;
    };
    std::vector<Case> cases = {
        {"wait 1\n\njump 3 4\n", 3, "unknown command 'jump'"},
        {"# aim\npress 10\n", 2, "expected: press X Y"},
        {"tap 10 20 30\n", 1, "expected: tap X Y"},
        {"frames 2\nmove 10 up\n", 2, "'up') is not a number"},
        {"wait -1\n", 1, "must be from 0 to 86400 seconds"},
        // Beyond a day of game time: a frame count that overflows would end at once.
        {"wait 1e300\n", 1, "(a day of game time)"},
        {"wait 86401\n", 1, "(a day of game time)"},
        {"until outcome 1e300\n", 1, "(a day of game time)"},
        {"drag 0 0 10 10 1e12\n", 1, "(a day of game time)"},
        {"frames 5184001\n", 1, "N must be from 0 to 5184000 (a day)"},
        {"press 1e300 0\n", 1, "must be from -1000000 to 1000000"},
        // Map and level numbers that do not fit an int must not wrap round to others.
        {"play 4294967296 0 hard\n", 1, "('4294967296') must be from 0 to 2147483647"},
        {"level 0 -1\n", 1, "('-1') must be from 0 to 2147483647"},
        {"frames 2.5\n", 1, "is not an integer"},
        {"drag 0 0 10 10\n", 1, "expected: drag X1 Y1 X2 Y2 SECONDS"},
        {"pinch 0 1\n", 1, "FACTOR must be greater than 0"},
        {"key NoSuchKey\n", 1, "unknown key 'NoSuchKey'"},
        {"until\n", 1, "expected: until EVENT [SECONDS]"},
        {"until outcome soon\n", 1, "is not a number"},
        {"wait 1\nkey \"Escape\n", 2, "a quote is not closed"},
        {"release now\n", 1, "expected: release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            Runner::Parse(c.script, "s.txt");
            // Reached only when Parse accepts the script. It records the failure without throwing,
            // so the catch below does not see it and the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.Line(), c.line);
            std::string what = e.what();
            // A search from position 0 that must also match at 0, so the message has to begin with
            // file, line and the opening quote of the script line.
            EXPECT_EQ(what.rfind("s.txt:" + std::to_string(c.line) + ": `", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

// The accepted side of the limits tested above. A day is 86400 s, and at 60 frames a second that
// is 5184000 frames; 86401 and 5184001 are refused. The script is only parsed, since running it
// would take those millions of frames.
TEST(RunnerParse, TheLimitsThemselvesAreAccepted) {
    const Script s = Runner::Parse("wait 86400\nframes 5184000\nuntil outcome 86400\nplay 2147483647 0 hard\n"
                                   "tap -1000000 1000000\n",
                                   "s.txt");
    EXPECT_EQ(s.lines.size(), 5u);
}

TEST(RunnerParse, CommentsBlankLinesAndQuotes) {
    // Covers a comment after a command, leading spaces and a line holding only a tab. Skipped
    // lines still count, so `wait` is number 3. The quotes keep "AC Back" together as one argument
    // and are not part of it.
    Script s = Runner::Parse("# start\n\n  wait 0.5   # half a second\ntap 1 2\n\t\nkey \"AC Back\"\n", "s");
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0].number, 3);
    EXPECT_EQ(s.lines[0].command, "wait");
    EXPECT_EQ(s.lines[0].args, std::vector<std::string>{"0.5"});
    EXPECT_EQ(s.lines[1].number, 4);
    EXPECT_EQ(s.lines[2].args, std::vector<std::string>{"AC Back"});
}

TEST(RunnerParse, TheWholeScriptIsCheckedBeforeAnythingRuns) {
    Harness h;
    EXPECT_THROW(h.Run("wait 1\nwait 1\nbogus\n"), ScriptError);
    EXPECT_TRUE(h.frames.empty());
}

TEST(RunnerInput, ScreenshotCoordinatesAreFlippedToYUp) {
    Harness h;
    RunResult r = h.Run("press 100 50\nmove 300 700\nrelease\n");
    ASSERT_TRUE(r.ok) << r.message;
    // Each of the three commands takes exactly one frame, so the frame index equals the command
    // index in the checks below.
    ASSERT_EQ(h.frames.size(), 3u);
    EXPECT_TRUE(h.frames[0].down);
    EXPECT_FLOAT_EQ(h.frames[0].pointer.x, 100);
    // Scripts count y from the top as in a screenshot: 720 - 50 = 670, and the move to 700 gives
    // 20.
    EXPECT_FLOAT_EQ(h.frames[0].pointer.y, 670);
    ASSERT_EQ(h.frames[0].touches.size(), 1u);
    EXPECT_FLOAT_EQ(h.frames[0].touches[0].position.y, 670);
    EXPECT_FLOAT_EQ(h.frames[1].pointer.y, 20);
    EXPECT_TRUE(h.frames[2].up);
    EXPECT_FLOAT_EQ(h.frames[2].pointer.x, 300) << "the release stays where the pointer is";
    EXPECT_FLOAT_EQ(h.frames[2].pointer.y, 20);
}

TEST(RunnerInput, DragMovesOncePerFrameAndEndsOnTheTarget) {
    Harness h;
    // 0.05 s = 3 frames of moves between the press frame and the release frame.
    RunResult r = h.Run("drag 100 100 400 250 0.05\n");
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(h.frames.size(), 5u);
    struct Expect {
        float x, yDown;
        TouchPhase phase;
    };
    // Three moves cover 300 across and 150 down, so each step is 100 and 50. The last move already
    // lands on the target, and the release adds no movement of its own.
    std::vector<Expect> expect = {{100, 100, TouchPhase::Began},
                                  {200, 150, TouchPhase::Moved},
                                  {300, 200, TouchPhase::Moved},
                                  {400, 250, TouchPhase::Moved},
                                  {400, 250, TouchPhase::Ended}};
    for (size_t f = 0; f < expect.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_FLOAT_EQ(h.frames[f].pointer.x, expect[f].x);
        EXPECT_FLOAT_EQ(h.frames[f].pointer.y, 720 - expect[f].yDown);
        ASSERT_EQ(h.frames[f].touches.size(), 1u);
        EXPECT_EQ(h.frames[f].touches[0].phase, expect[f].phase);
    }
    // From the second frame to the third the pointer goes from x 200 to 300. Its y goes down the
    // screen from 150 to 200, which is -50 in y-up terms.
    EXPECT_FLOAT_EQ(h.frames[2].touches[0].deltaPosition.x, 100);
    EXPECT_FLOAT_EQ(h.frames[2].touches[0].deltaPosition.y, -50);
    EXPECT_TRUE(h.frames[0].down);
    EXPECT_TRUE(h.frames[3].held);
    EXPECT_TRUE(h.frames[4].up);
}

TEST(RunnerInput, TapWaitFramesWheelAndKeyCountFrames) {
    struct Case {
        std::string line;
        size_t frames;
    };
    // Times become frames at 60 a second, so 0.5 s is 30. A tap and a key each need a frame for
    // down and one for up. A drag of 0 seconds still makes one move between press and release,
    // hence 3.
    std::vector<Case> cases = {{"tap 5 5", 2}, {"wait 0.5", 30}, {"wait 0", 0}, {"frames 7", 7},
                               {"wheel -2", 1}, {"key Escape", 2}, {"drag 0 0 10 10 0", 3}};
    for (const Case& c : cases) {
        Harness h;
        RunResult r = h.Run(c.line + "\n");
        EXPECT_TRUE(r.ok) << c.line << ": " << r.message;
        EXPECT_EQ(h.frames.size(), c.frames) << c.line;
    }
}

TEST(RunnerInput, WheelAndKeyReachTheFacade) {
    Harness h;
    float axis = 0;
    bool escape = false;
    // Both values are gathered during the frames because the wheel movement and the key press are
    // momentary; reading them after the run could miss them.
    h.onFrame = [&](int) {
        axis += Input::GetAxis("Mouse ScrollWheel");
        escape = escape || Input::KeyDown("Escape");
    };
    ASSERT_TRUE(h.Run("wheel 3\nkey Escape\n").ok);
    // A `wheel 3` reaches the game as 0.3, so one step of the command is 0.1 on the axis.
    EXPECT_FLOAT_EQ(axis, 0.3f);
    EXPECT_TRUE(escape);
}

TEST(RunnerInput, PinchScalesTheFingerDistance) {
    Harness h;
    RunResult r = h.Run("pinch 2 0.1\n");
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(h.frames.size(), 8u);  // press, 6 moves, release
    auto distance = [&](size_t f) {
        EXPECT_EQ(h.frames[f].touches.size(), 2u);
        return Vec2::Distance(h.frames[f].touches[0].position, h.frames[f].touches[1].position);
    };
    // Frame 0 is the press and frame 6 the last move. The release comes after that, so the full
    // factor must be reached here.
    float start = distance(0), end = distance(6);
    EXPECT_GT(start, 0);
    EXPECT_NEAR(end / start, 2.0f, 1e-4);
    // The distance must grow in every move, so a pinch that jumps to its end in one frame fails
    // even though the final ratio is right.
    for (size_t f = 1; f < 7; ++f) EXPECT_GT(distance(f), distance(f - 1)) << "frame " << f + 1;
    for (const FrameRecord& fr : h.frames)
        for (const Touch& t : fr.touches) {
            EXPECT_GE(t.position.x, 0);
            EXPECT_LE(t.position.x, 1280);
        }
    EXPECT_EQ(h.frames[7].touches[0].phase, TouchPhase::Ended);

    // A factor below 1 brings the fingers together. 0.05 s gives 3 moves, so index 3 is the last
    // move and index 0 the press.
    Harness closing;
    ASSERT_TRUE(closing.Run("pinch 0.5 0.05\n").ok);
    EXPECT_LT(Vec2::Distance(closing.frames[3].touches[0].position, closing.frames[3].touches[1].position),
              Vec2::Distance(closing.frames[0].touches[0].position, closing.frames[0].touches[1].position));
}

TEST(RunnerFailures, LinesThatCannotBeCarriedOutStopTheRun) {
    struct Case {
        bool emulation;
        std::string script;
        int line;
        std::string message;
        size_t framesBeforeStop;
    };
    // A refused line takes no frame of its own: `release` stops after the 2 frames before it, and
    // the pinch after the 2 of the tap. The `until` uses up its 0.5 s, 30 frames, before it fails.
    // A `wait 1` that still ran would add 60 more.
    std::vector<Case> cases = {
        {true, "frames 2\n# nothing held\nrelease\nwait 1\n", 3, "nothing is pressed", 2},
        {false, "tap 1 1\npinch 2 0.5\n", 2, "a pinch needs touch emulation", 2},
        {true, "# comment\nuntil outcome 0.5\nwait 1\n", 2, "no 'outcome' event within 0.5 s", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Harness h(c.emulation);
        RunResult r = h.Run(c.script);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedLine, c.line);
        EXPECT_NE(r.message.find("test.txt:" + std::to_string(c.line) + ": `"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(h.frames.size(), c.framesBeforeStop);
    }
}

TEST(RunnerUntil, StopsAtTheFrameOfTheEvent) {
    Harness h;
    // The timeout of 1 s would allow 60 frames; ending with 4 shows that `until` returns in the
    // frame of the event, without running one more.
    h.onFrame = [](int frame) {
        if (frame == 4) Trace::Emit("launch");
    };
    RunResult r = h.Run("until launch 1\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(h.frames.size(), 4u);
}

TEST(RunnerUntil, SeesEventsOfTheLineBeforeButNotOlderOnes) {
    struct Case {
        std::string script;
        int eventFrame;
        bool ok;
        size_t frames;
    };
    // A timeout of 0 runs no frames, so such an `until` can succeed only on an event that has
    // already happened. In the last case the first `until` uses up the event of frame 2 at once,
    // and the second waits 0.1 s in vain: 3 + 6 = 9 frames.
    std::vector<Case> cases = {
        // The tap's release frame (2) made the event: it counts for the until after it.
        {"tap 1 1\nuntil launch 0\n", 2, true, 2},
        // Made during line 1, two lines before the until: too old.
        {"frames 1\nframes 1\nuntil launch 0\n", 1, false, 2},
        // One event satisfies one until only.
        {"frames 3\nuntil launch 0\nuntil launch 0.1\n", 2, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Harness h;
        h.onFrame = [&](int frame) {
            if (frame == c.eventFrame) Trace::Emit("launch");
        };
        RunResult r = h.Run(c.script);
        EXPECT_EQ(r.ok, c.ok) << r.message;
        EXPECT_EQ(h.frames.size(), c.frames);
    }
}

TEST(RunnerUntil, TheFrameLimitEndsTheRunNormally) {
    Harness h;
    // The limit falls within the 100 s wait. The `until` is then neither met nor failed: the run
    // counts as ok but stopped, and `wait 1` never starts.
    h.limit = 10;
    RunResult r = h.Run("until outcome 100\nwait 1\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(h.frames.size(), 10u);
}

TEST(RunnerCommands, RegisteredCommandsParseCheckAndRun) {
    std::vector<std::string> seen;
    // The two numbers are the fewest and the most arguments. The first function checks them while
    // parsing, and what it throws comes out as a ScriptError; the second runs when the line is
    // reached.
    Runner::RegisterCommand("poke", {"poke TARGET [TIMES]", 1, 2,
                                     [](const ScriptArgs& a) {
                                         if (a.Has(1) && a.Integer(1) < 1) throw std::invalid_argument("TIMES must be 1 or more");
                                     },
                                     [&seen](const ScriptArgs& a, RunContext& ctx) {
                                         // Fail does not return to this function: "nobody" never
                                         // gets into `seen`, and no tap is made for it.
                                         if (a.Word(0) == "nobody") ctx.Fail("no object named 'nobody'");
                                         int64_t times = a.Has(1) ? a.Integer(1) : 1;
                                         for (int64_t i = 0; i < times; ++i) {
                                             seen.push_back(a.Word(0));
                                             ctx.Tap({10, 10});
                                         }
                                     }});
    try {
        Runner::Parse("poke\n", "s");
        ADD_FAILURE() << "a missing argument parsed";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("expected: poke TARGET [TIMES]"), std::string::npos);
    }
    EXPECT_THROW(Runner::Parse("poke Bird 0\n", "s"), ScriptError);

    Harness h;
    RunResult r = h.Run("poke Bird 2\npoke nobody\nwait 1\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_NE(r.message.find("`poke nobody`: no object named 'nobody'"), std::string::npos) << r.message;
    EXPECT_EQ(seen, (std::vector<std::string>{"Bird", "Bird"}));
    // Two taps of 2 frames each from the first line. The failing line adds none, and the `wait 1`
    // after it does not run.
    EXPECT_EQ(h.frames.size(), 4u);
}

// ---- the game binary ----

TEST(RunnerBinary, SameSeedSameTraceOtherSeedOtherTrace) {
    TempDir dir;
    // The runs differ only in the seed and the name of the trace file, so a difference between
    // traces can come only from the seed or from something that is not repeatable.
    auto run = [&](const std::string& name, int seed) {
        fs::path trace = dir.Path() / name;
        Exec e = RunGame("--headless --scene TestPhysics --frames 120 --seed " + std::to_string(seed) + " --trace '" +
                             trace.string() + "'",
                         dir.Path());
        EXPECT_EQ(e.code, 0) << e.err;
        return ReadFile(trace);
    };
    std::string a = run("a.jsonl", 7), b = run("b.jsonl", 7), c = run("c.jsonl", 8);
    // Two traces that were never written would compare equal, so this has to come before the
    // comparison.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a.find("\"event\":\"scene\""), std::string::npos);
    EXPECT_NE(a.find("\"event\":\"spawn\""), std::string::npos);
    // The last report is at frame 120; the boxes have fallen by then.
    EXPECT_NE(a.find("{\"frame\":120,"), std::string::npos) << a;
}

TEST(RunnerBinary, ScriptRunsAndAFailingLineIsNamed) {
    TempDir dir;
    Exec ok = RunGame("--headless --scene TestPhysics --script '" + Fixture("spawn_then_wait.txt") + "'", dir.Path());
    EXPECT_EQ(ok.code, 0) << ok.err;

    Exec bad = RunGame("--headless --scene TestPhysics --script '" + Fixture("until_never.txt") + "'", dir.Path());
    // A script that fails gives exit code 1, whether a line fails while running, as here, or does
    // not parse, as below.
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("until_never.txt:4: `until outcome 0.25`"), std::string::npos) << bad.err;

    // A line that does not parse fails before any frame runs.
    fs::path trace = dir.Path() / "t.jsonl";
    Exec syntax = RunGame("--headless --scene TestPhysics --trace '" + trace.string() + "' --script '" +
                              Fixture("syntax_error.txt") + "'",
                          dir.Path());
    EXPECT_EQ(syntax.code, 1);
    EXPECT_NE(syntax.err.find("syntax_error.txt:3: `drag 10 10 20`"), std::string::npos) << syntax.err;
    // A normal run of this scene writes a spawn event, so its absence shows that the scene never
    // got going.
    EXPECT_EQ(ReadFile(trace).find("\"event\":\"spawn\""), std::string::npos);
}

TEST(RunnerBinary, TheFrameLimitCutsAScriptShort) {
    TempDir dir;
    fs::path trace = dir.Path() / "t.jsonl";
    // The same script fails at its `until` when it runs to the end (see above).
    Exec e = RunGame("--headless --scene TestPhysics --frames 20 --trace '" + trace.string() + "' --script '" +
                         Fixture("until_never.txt") + "'",
                     dir.Path());
    EXPECT_EQ(e.code, 0) << e.err;
    // Exit code 0 alone would not show that the unfinished `until` was left unreported.
    EXPECT_EQ(e.err.find("until"), std::string::npos) << e.err;
    // Shows that the scene did run before the limit, so the clean exit is not that of a run that
    // did nothing.
    EXPECT_NE(ReadFile(trace).find("\"event\":\"spawn\""), std::string::npos);
}

TEST(RunnerBinary, BadArgumentsAndBadDataRefuseToStart) {
    TempDir dir;
    struct Case {
        std::string args;
        int code;
        std::string message;
    };
    // The exit code tells the kinds of refusal apart: 1 for a script that cannot be used, 2 for a
    // bad command line, 3 for a scene that is missing or does not load. The --frames limits keep a
    // case short should the game start after all.
    std::vector<Case> cases = {
        {"--headless --frames many", 2, "--frames many: expected a non-negative integer"},
        {"--headless --bogus", 2, "unknown argument '--bogus'"},
        {"--headless --size 640", 2, "usage: slingfall"},
        {"--headless --scene NoSuchScene --frames 1", 3, "NoSuchScene"},
        {"--headless --assets '" + Fixture("assets") + "' --scene Broken --frames 1", 3, "Scenes/Broken.json"},
        {"--headless --script '" + (dir.Path() / "missing.txt").string() + "'", 1, "missing.txt"},
        // Read as an empty script, or for ever.
        {"--headless --script '" + dir.Path().string() + "'", 1, "is not a regular file"},
        {"--headless --script /dev/zero", 1, "'/dev/zero' is not a regular file"},
        {"--headless --script '" + (dir.Path() / "huge.txt").string() + "'", 1, "is larger than 4 MB"},
        // Quick play into a level the content does not have is a bad command line.
        {"--headless --level 99 0 --frames 900", 2, "--level 99 0: no such level (there are maps 0 to"},
        {"--headless --level 0 99 --frames 900", 2, "--level 0 99: no such level (map 0 has levels 0 to"},
    };
    {
        // A script of comments, one line past 4 MB.
        std::ofstream huge(dir.Path() / "huge.txt");
        // 1023 characters and a newline make 1024 bytes, and 4097 such lines make 4195328, which
        // is 1024 more than 4 MB. As it is all comments, only the size can be the reason for
        // refusing it. The enclosing block closes the file, and so flushes it, before the game is
        // started.
        const std::string line(1023, '#');
        for (int i = 0; i < 4 * 1024 + 1; ++i) huge << line << "\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Exec e = RunGame(c.args, dir.Path());
        EXPECT_EQ(e.code, c.code) << e.err;
        EXPECT_NE(e.err.find(c.message), std::string::npos) << e.err;
    }
}

TEST(RunnerCommands, GameScreenPointsRoundTripThroughScreenshotPixels) {
    // Commands that aim at game positions (cameras give y-up screen points) press there.
    Runner::RegisterCommand("press-game", {"press-game X Y", 2, 2, nullptr, [](const ScriptArgs& a, RunContext& ctx) {
                                               Vec2 game{static_cast<float>(a.Number(0)), static_cast<float>(a.Number(1))};
                                               // Press takes screenshot coordinates, so the point
                                               // is flipped twice: the game's y of 100 becomes 720
                                               // - 100 = 620 here, and the injected press turns it
                                               // back into 100.
                                               ctx.Press(ctx.ScreenshotPoint(game));
                                           }});
    Harness h;
    ASSERT_TRUE(h.Run("press-game 200 100\n").ok);
    // Press by itself is one frame and leaves the button down; a tap would have made two.
    ASSERT_EQ(h.frames.size(), 1u);
    EXPECT_FLOAT_EQ(h.frames[0].pointer.x, 200);
    EXPECT_FLOAT_EQ(h.frames[0].pointer.y, 100);
}
