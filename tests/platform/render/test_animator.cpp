// The animation controller: states and their frames on the sprite, looping and
// non-looping states, the next state, the end notice to every component, scaled time,
// and the controller files' errors.
//
// The fixture controller runs at 7 frames per second so that no frame or state end
// falls exactly on a 1/60 s frame: idle [Red, Green] loops; blink [Blue, White] goes
// back to idle; die [Blue] stays; explode has no frames and lasts 0.31 s.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "platform/render/animator.h"
#include "platform/data/data_error.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "support/temp_dir.h"
#include "support/live_engine.h"

using namespace sf;
namespace fs = std::filesystem;

namespace {

// Steps an Animator through frames of fixed length and compares the sprite path, state name, state
// time and end notices with values worked out from the state lengths. The fixture puts renderer,
// animator and listener on one object, and the listener stores the engine's frame count with each
// notice, so tests can check when a state ended as well as whether it did. The last two tests do
// without the fixture: one loads a scene into its own engine, the other writes controller files to
// a temporary folder and points the global resource root there, then back.
const fs::path kAssets = fs::path(SLINGFALL_TEST_FIXTURES) / "render" / "assets";
constexpr double kFrame = 1.0 / 60;

class EndListener : public Component {
    SF_COMPONENT(EndListener, Component)
public:
    std::vector<std::pair<int64_t, std::string>> ends;  // (frame, state)
    std::string playOnEnd;                              // a state to start from the notice
    void OnAnimationEnd(const std::string& state) override {
        ends.emplace_back(Engine::Current().FrameCount(), state);
        // Runs inside the notice, while the animator is still handling the end of the old state.
        if (!playOnEnd.empty()) GetComponent<Animator>()->Play(playOnEnd);
    }
};
SF_DEFINE_COMPONENT(EndListener) {}

EngineConfig Config() {
    EngineConfig c;
    c.assetsDir = kAssets.string();
    return c;
}

struct AnimatorTest : ::testing::Test, support::LiveEngine {
    AnimatorTest() : support::LiveEngine(Config()) {}
    Object* pig = nullptr;
    Animator* anim = nullptr;
    SpriteRenderer* sprite = nullptr;
    EndListener* listener = nullptr;

    void SetUp() override {
        pig = &engine.ActiveScene().CreateObject("Pig");
        sprite = &pig->AddComponent<SpriteRenderer>();
        // White is not idle's first frame, so a test that sees Red straight after setup knows the
        // animator replaced it.
        sprite->sprite = Resources::LoadSprite("Sprites/White");
        anim = &pig->AddComponent<Animator>();
        anim->controller = Animation::LoadController("Animations/Character");
        // LoadController gives null for a file that does not exist; a fatal failure here keeps the
        // test body from running.
        ASSERT_NE(anim->controller, nullptr);
        listener = &pig->AddComponent<EndListener>();
    }
    // A null sprite reads as "none", so a comparison fails with a readable text instead of
    // dereferencing null.
    std::string Shown() const { return sprite->sprite ? sprite->sprite->path : "none"; }
};

TEST_F(AnimatorTest, StatesShowTheirFramesAndANonLoopingOneGoesToItsNext) {
    // Set up at creation: the default state, its first frame.
    EXPECT_EQ(anim->CurrentStateName(), "idle");
    EXPECT_EQ(Shown(), "Sprites/Red");

    // idle loops Red, Green at 7 fps.
    for (int k = 1; k <= 40; ++k) {
        engine.Frame(kFrame);
        // Frame index is elapsed time times 7, wrapped to two frames. At k = 8 that is 0.93, still
        // Red; at k = 9 it is 1.05, Green; at k = 18 it is 2.1, which wraps to Red.
        const int frame = static_cast<int>(std::floor(k / 60.0 * 7)) % 2;
        ASSERT_EQ(Shown(), frame == 0 ? "Sprites/Red" : "Sprites/Green") << "idle frame " << k;
        ASSERT_EQ(anim->CurrentStateName(), "idle");
    }

    anim->Play("blink");
    EXPECT_EQ(Shown(), "Sprites/Blue");  // at once, not a frame later
    // blink lasts 2/7 s: 17.1 frames, so it ends in the 18th.
    for (int j = 1; j <= 30; ++j) {
        engine.Frame(kFrame);
        const double t = j / 60.0;
        if (t < 2.0 / 7) {
            ASSERT_EQ(anim->CurrentStateName(), "blink") << j;
            // The frame changes at 1/7 s, so j = 8 (0.133 s) is the last Blue and j = 9 (0.15 s)
            // the first White.
            ASSERT_EQ(Shown(), t < 1.0 / 7 ? "Sprites/Blue" : "Sprites/White") << j;
        } else {
            ASSERT_EQ(anim->CurrentStateName(), "idle") << j;
            // idle starts with the time left over from blink.
            const int frame = static_cast<int>(std::floor((t - 2.0 / 7) * 7)) % 2;
            ASSERT_EQ(Shown(), frame == 0 ? "Sprites/Red" : "Sprites/Green") << j;
        }
    }
    ASSERT_EQ(listener->ends.size(), 1u);
    EXPECT_EQ(listener->ends[0].second, "blink");
    // The notice arrives within the frame in which the state runs out, after the 40 frames spent
    // in idle, so the count reads 58.
    EXPECT_EQ(listener->ends[0].first, 40 + 18);
}

TEST_F(AnimatorTest, AStateWithoutNextStaysOnItsLastFrameAndEndsOnce) {
    anim->Play("die");
    Frames(200);
    EXPECT_EQ(anim->CurrentStateName(), "die");
    EXPECT_TRUE(anim->CurrentStateEnded());
    EXPECT_EQ(Shown(), "Sprites/Blue");
    ASSERT_EQ(listener->ends.size(), 1u);
    EXPECT_EQ(listener->ends[0].first, 9);  // 1/7 s is 8.6 frames

    // A state without frames keeps time only, and leaves the sprite alone.
    anim->Play("explode");
    // 0.31 s is 18.6 frames, so nothing may be heard after 18 and the 19th brings the notice. The
    // long overrun of die does not count towards explode, since Play starts the time at zero.
    Frames(18);
    EXPECT_EQ(listener->ends.size(), 1u);
    Frames(1);
    ASSERT_EQ(listener->ends.size(), 2u);
    EXPECT_EQ(listener->ends[1].second, "explode");
    EXPECT_EQ(Shown(), "Sprites/Blue");
}

TEST_F(AnimatorTest, ALoopingStateNeverEnds) {
    Frames(600);
    EXPECT_TRUE(listener->ends.empty());
    EXPECT_FALSE(anim->CurrentStateEnded());
    // 600 frames are 10 s, or 35 rounds of idle: the state time keeps growing across loops and
    // does not wrap at 2/7 s.
    EXPECT_NEAR(anim->CurrentStateTime(), 10.0, 1e-3);
}

TEST_F(AnimatorTest, EveryComponentOfTheObjectHearsTheEndOnce) {
    // A second listener of the same type on the same object shows that the notice does not stop at
    // the first match. The one on the other object must stay silent.
    auto& second = pig->AddComponent<EndListener>();
    Object& other = engine.ActiveScene().CreateObject("Other");
    auto& stranger = other.AddComponent<EndListener>();
    anim->Play("blink");
    Frames(60);
    EXPECT_EQ(listener->ends.size(), 1u);
    EXPECT_EQ(second.ends.size(), 1u);
    EXPECT_TRUE(stranger.ends.empty());
}

TEST_F(AnimatorTest, PlayFromTheEndNoticeWinsOverNext) {
    listener->playOnEnd = "die";
    anim->Play("blink");
    // blink ends in the 18th frame, and its own next state is idle; were that applied after the
    // notice, it would overwrite die. Stopping at 20 also stays clear of the end of die, whose
    // notice would make the listener play it again.
    Frames(20);
    EXPECT_EQ(anim->CurrentStateName(), "die");
    EXPECT_EQ(Shown(), "Sprites/Blue");
}

TEST_F(AnimatorTest, PlayRestartsEvenTheSameStateAndWorksByName) {
    Frames(10);  // idle at 0.167 s: Green
    EXPECT_EQ(Shown(), "Sprites/Green");
    anim->Play("idle");
    EXPECT_EQ(anim->CurrentStateTime(), 0);
    EXPECT_EQ(Shown(), "Sprites/Red");

    EXPECT_TRUE(anim->CallOp("Play", "blink"));  // delayed calls and requests use the name
    EXPECT_EQ(anim->CurrentStateName(), "blink");
    // Halfway through, asked again: from the start again, so it ends 18 frames later.
    Frames(10);
    anim->Play("blink");
    // Had the second Play been ignored, blink would have ended 8 frames into these 17. The empty
    // list also shows that a state cut short by Play sends no end notice.
    Frames(17);
    EXPECT_TRUE(listener->ends.empty());
    Frames(1);
    EXPECT_EQ(listener->ends.size(), 1u);
}

TEST_F(AnimatorTest, AnUnknownStateIsIgnored) {
    std::vector<std::string> warnings;
    auto old = Log::SetListener([&](LogLevel l, const std::string& t) {
        if (l == LogLevel::Warning) warnings.push_back(t);
    });
    Frames(10);
    anim->Play("fly");
    // The state exists here, but the second argument makes the call one to refuse, with a warning
    // of its own.
    anim->Play("idle", 3);
    // The lambda refers to the local warnings vector, so the old listener has to be back before
    // this test returns.
    Log::SetListener(old);
    EXPECT_EQ(anim->CurrentStateName(), "idle");
    // A refused Play must not restart the running state either: the time still counts all 10
    // frames.
    EXPECT_NEAR(anim->CurrentStateTime(), 10 / 60.0, 1e-4);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_FALSE(anim->HasState("fly"));
    EXPECT_TRUE(anim->HasState("explode"));
}

// The animator writes the sprite when the frame index changes, not on every engine frame. After 6
// frames idle is at 0.1 s, index 0, so the foreign sprite survives; after 9 it is at 0.15 s, index
// 1, and Green takes over.
TEST_F(AnimatorTest, ASpriteSetByOtherCodeStaysUntilTheFrameChanges) {
    Frames(1);
    sprite->sprite = Resources::LoadSprite("Sprites/Quadrants");  // a damage sprite, say
    Frames(5);                                                     // still idle frame 0
    EXPECT_EQ(Shown(), "Sprites/Quadrants");
    Frames(3);  // 0.15 s: idle frame 1
    EXPECT_EQ(Shown(), "Sprites/Green");
}

struct ScaleCase {
    float scale;
    // The 17.14 frames of blink divided by the scale, rounded up: 0.5 gives 34.3, so 35, and 2
    // gives 8.57, so 9.
    int framesToEnd;
};

TEST_F(AnimatorTest, TimeScaleSetsThePaceAndZeroFreezes) {
    // blink lasts 2/7 s of game time.
    const ScaleCase cases[] = {{1, 18}, {0.5f, 35}, {2, 9}, {0.25f, 69}};
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.scale);
        // The round before left its own notice in the list.
        listener->ends.clear();
        engine.SetTimeScale(c.scale);
        anim->Play("blink");
        Frames(c.framesToEnd - 1);
        EXPECT_TRUE(listener->ends.empty());
        Frames(1);
        EXPECT_EQ(listener->ends.size(), 1u);
    }

    engine.SetTimeScale(0);
    anim->Play("blink");
    Frames(300);
    EXPECT_EQ(anim->CurrentStateName(), "blink");
    EXPECT_EQ(anim->CurrentStateTime(), 0);
    EXPECT_EQ(Shown(), "Sprites/Blue");
    listener->ends.clear();
    engine.SetTimeScale(1);
    // The 300 frozen frames added no time, so blink still needs its full 18.
    Frames(18);
    EXPECT_EQ(listener->ends.size(), 1u);
    EXPECT_EQ(anim->CurrentStateName(), "idle");
}

TEST(AnimatorScene, AControllerNamedInSceneDataDrivesTheSprite) {
    Engine engine(Config());
    engine.LoadSceneNow("Animated");
    Object* pig = engine.ActiveScene().Find("Pig");
    ASSERT_NE(pig, nullptr);
    auto* anim = pig->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->controller, nullptr);
    EXPECT_EQ(anim->controller->path, "Animations/Character");
    // The default state's first frame replaces the authored sprite.
    EXPECT_EQ(pig->GetComponent<SpriteRenderer>()->sprite->path, "Sprites/Red");
    anim->Play("die");
    // 10 frames are 0.167 s, just past the 1/7 s of die.
    for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
    EXPECT_EQ(pig->GetComponent<EndListener>()->ends.size(), 1u);

    // A copy plays on its own.
    Object& copy = Instantiate(*pig);
    auto* copied = copy.GetComponent<Animator>();
    // Both animators point to the same controller object, but playback is separate: the copy
    // begins in the default state although its source sits in die.
    EXPECT_EQ(copied->controller, anim->controller);
    EXPECT_EQ(copied->CurrentStateName(), "idle");
    EXPECT_EQ(anim->CurrentStateName(), "die");
}

// ---- controller files ----

struct ControllerError {
    const char* name;
    std::string json;
    // Compared as a prefix of DataError::Place(): keys and zero-based indexes leading to the
    // faulty value, or "byte" for text that does not parse, where the rest may vary.
    std::string place;
};

TEST(AnimationController, BrokenFilesAreDataErrorsNamingFileAndPlace) {
    const support::TempDir temp("slingfall-anim");
    const fs::path dir = temp.Path();
    fs::create_directories(dir / "Sprites");
    fs::create_directories(dir / "Animations");
    std::ofstream(dir / "Sprites" / "A.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"/>)";
    Resources::SetRoot(dir);

    // Wraps state objects in a one-layer controller. The extra text lands right before the
    // "states" key, so it must bring its own trailing comma.
    auto layer = [](const std::string& states, const std::string& extra = "") {
        return R"({"animator": {"layers": [{"name": "Base", )" + extra + R"("states": [)" + states + "]}]}}";
    };
    const std::string ok = R"({"name": "idle", "frames": ["Sprites/A"], "fps": 4})";
    const std::vector<ControllerError> cases = {
        {"no layers", R"({"animator": {"layers": []}})", "/animator/layers"},
        {"no animator", R"({"object": {}})", "/object"},
        {"next names nothing", layer(R"({"name": "blink", "loop": false, "next": "idle"})"),
         "/animator/layers/0/states/0/next"},
        {"default names nothing", layer(ok, R"("default": "sleep", )"), "/animator/layers/0/default"},
        {"missing frame", layer(R"({"name": "idle", "frames": ["Sprites/A", "Sprites/Gone"]})"),
         "/animator/layers/0/states/0/frames/1"},
        {"zero fps", layer(R"({"name": "idle", "frames": ["Sprites/A"], "fps": 0})"), "/animator/layers/0/states/0/fps"},
        {"unknown key", layer(R"({"name": "idle", "loops": true})"), "/animator/layers/0/states/0/loops"},
        {"two states, one name", layer(ok + ", " + ok), "/animator/layers/0/states/1/name"},
        {"negative length", layer(R"({"name": "idle", "length": -1})"), "/animator/layers/0/states/0/length"},
        {"malformed", R"({"animator": {"layers": [)", "byte"},
    };
    int n = 0;
    for (const ControllerError& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh path per case matters because a controller that has loaded is handed out again
        // for the same path.
        const std::string path = "Animations/Case" + std::to_string(n++);
        std::ofstream(dir / (path + ".json")) << c.json;
        try {
            Animation::LoadController(path);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), path + ".json");
            EXPECT_THAT(e.Place(), testing::StartsWith(c.place)) << e.what();
        }
    }
    // A missing file is not a data error: the result is null and nothing is thrown.
    EXPECT_EQ(Animation::LoadController("Animations/Nothing"), nullptr);

    // And a good one, with its defaults.
    std::ofstream(dir / "Animations" / "Good.json") << layer(ok + R"(, {"name": "once", "loop": false})");
    const AnimatorController* good = Animation::LoadController("Animations/Good");
    ASSERT_NE(good, nullptr);
    ASSERT_EQ(good->layers.size(), 1u);
    // No "default" key was written, so the first state listed serves as the default.
    EXPECT_EQ(good->layers[0].defaultState, "idle");
    ASSERT_NE(good->layers[0].Find("once"), nullptr);
    EXPECT_EQ(good->layers[0].Find("once")->Length(), 0);
    // One frame at 4 fps lasts 0.25 s, while "once" has neither frames nor a length and so lasts
    // 0.
    EXPECT_EQ(good->layers[0].Find("idle")->Length(), 0.25f);
    EXPECT_EQ(Animation::LoadController("Animations/Good"), good);  // loaded once

    // The root is shared by the whole process, so it goes back to the fixtures before the folder
    // disappears; tests that run later load from it.
    Resources::SetRoot(kAssets);
    fs::remove_all(dir);
}

}  // namespace
