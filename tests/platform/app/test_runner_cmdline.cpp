// The command line of the game binary.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/app/app.h"

using namespace sf;

// Feeds argument lists straight to App::ParseCommandLine, without a program name in front, and
// checks either the settings that come back or the error text left behind. A good command line
// gives a filled optional; a bad one gives an empty optional and a message in the error string.
// Two tests cover a full and an empty command line, and the other two walk tables of cases, so a
// new rule is usually one more row.
TEST(CommandLine, EveryOptionLandsInTheSettings) {
    std::string error;
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so parsing it through a signed
    // integer or a double would change it.
    auto s = App::ParseCommandLine({"--headless", "--data-dir", "/tmp/d", "--seed", "18446744073709551615",
                                    "--script", "s.txt", "--frames", "120", "--trace", "t.jsonl", "--size", "800x600",
                                    "--scene", "TestPhysics", "--no-touch-emulation", "--ads-delay", "1.5",
                                    "--ads-fail", "0.25", "--level", "2", "7", "--assets", "/a"},
                                   error);
    ASSERT_TRUE(s.has_value()) << error;
    EXPECT_TRUE(s->headless);
    EXPECT_EQ(s->dataDir, "/tmp/d");
    EXPECT_EQ(s->seed, 18446744073709551615ull);
    EXPECT_EQ(s->script, "s.txt");
    EXPECT_EQ(s->frames, 120);
    EXPECT_EQ(s->trace, "t.jsonl");
    EXPECT_EQ(s->width, 800);
    EXPECT_EQ(s->height, 600);
    EXPECT_EQ(s->scene, "TestPhysics");
    EXPECT_FALSE(s->touchEmulation);
    // 1.5 and 0.25 have exact binary forms, so plain equality holds here.
    EXPECT_EQ(s->adsDelay, 1.5);
    EXPECT_EQ(s->adsFail, 0.25);
    ASSERT_TRUE(s->level.has_value());
    EXPECT_EQ(s->level->map, 2);
    EXPECT_EQ(s->level->level, 7);
    EXPECT_EQ(s->assetsDir, "/a");
}

TEST(CommandLine, DefaultsWithNoArguments) {
    std::string error;
    auto s = App::ParseCommandLine({}, error);
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(s->headless);
    EXPECT_TRUE(s->touchEmulation);
    EXPECT_EQ(s->width, 1280);
    EXPECT_EQ(s->height, 720);
    EXPECT_EQ(s->seed, 1u);
    // An empty optional keeps "option left out" apart from any value that could be given,
    // including 0.
    EXPECT_FALSE(s->frames.has_value());
    EXPECT_FALSE(s->adsDelay.has_value());
    EXPECT_FALSE(s->level.has_value());
}

TEST(CommandLine, HeadlessDrawsOnlyThePicturesAskedForUnlessToldToDrawEveryFrame) {
    struct Case {
        std::vector<std::string> args;
        bool drawFrames;
    };
    // Both orders of the two flags are listed because the result must not depend on which comes
    // last.
    const std::vector<Case> cases = {
        {{}, true},
        {{"--draw-frames"}, true},
        {{"--headless"}, false},
        {{"--headless", "--draw-frames"}, true},
        {{"--draw-frames", "--headless"}, true},
    };
    for (const Case& c : cases) {
        std::string error;
        auto s = App::ParseCommandLine(c.args, error);
        ASSERT_TRUE(s.has_value()) << error;
        EXPECT_EQ(s->drawFrames, c.drawFrames) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, BadArgumentsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    std::vector<Case> cases = {
        {{"--frobnicate"}, "unknown argument '--frobnicate'"},
        {{"headless"}, "unknown argument 'headless'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed -3: expected a non-negative integer"},
        {{"--seed", "12abc"}, "--seed 12abc"},
        {{"--frames", "-1"}, "--frames -1"},
        {{"--frames", "1e3"}, "--frames 1e3"},
        {{"--size", "1280"}, "--size 1280: expected WIDTHxHEIGHT"},
        {{"--size", "0x720"}, "--size 0x720"},
        {{"--size", "1280x"}, "--size 1280x"},
        {{"--ads-fail", "1.5"}, "--ads-fail 1.5: expected a probability from 0 to 1"},
        {{"--ads-delay", "-2"}, "--ads-delay -2"},
        {{"--ads-delay", "soon"}, "--ads-delay soon"},
        {{"--level", "1"}, "--level needs MAP and LEVEL"},
        {{"--level", "one", "2"}, "--level one 2: expected two non-negative integers"},
        {{"--script", ""}, "--script \"\""},
        {{"--headless", "--trace"}, "--trace needs a value"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto s = App::ParseCommandLine(c.args, error);
        // The failure text reads c.args[0], so a row needs at least one argument.
        EXPECT_FALSE(s.has_value()) << c.args[0];
        // The message is looked for as a part of the error, so a row may hold just a piece of it,
        // such as "--seed 12abc".
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}
