// The script's `click`: which object a name, a path or @Class.Operation picks, and the
// lines that must fail (hidden, missing, ambiguous, disabled, covered, off-screen).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/data/fields.h"
#include "platform/services/input.h"
#include "platform/data/loader.h"
#include "platform/data/resources.h"
#include "platform/app/runner.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_system.h"
#include "support/live_engine.h"

using namespace sf;

namespace {

// The scene's buttons call probes that come from scene data, so a global list is the simple way to
// see their calls. ScreensRun empties it, which makes each run start from nothing.
std::vector<std::string> g_calls;

class ScreenProbe : public Component {
    SF_COMPONENT(ScreenProbe, Component)
public:
    void Play() { g_calls.push_back("play"); }
    void Share() { g_calls.push_back("share"); }
    void Sound(std::string where) { g_calls.push_back("sound " + where); }
    // The two values give different texts, so a test can tell which of the two Choose buttons was
    // clicked.
    void Choose(bool normal) { g_calls.push_back(normal ? "choose normal" : "choose hard"); }
};
// The script's @Class.Operation lines look buttons up by these names, so renaming one here changes
// what the tests can click.
SF_DEFINE_COMPONENT(ScreenProbe) {
    type.Op("Play", &ScreenProbe::Play);
    type.Op("Share", &ScreenProbe::Share);
    type.Op("Sound", &ScreenProbe::Sound);
    type.Op("Choose", &ScreenProbe::Choose);
}

InputConfig Screen(int w, int h) {
    InputConfig c;
    c.screenWidth = w;
    c.screenHeight = h;
    return c;
}

// Order matters in the constructor. The resource root is set before the scene is loaded by its
// relative path, a frame runs before any click, and the calls are cleared last so that nothing
// from setup is counted.
struct ScreensRun : support::LiveEngine {
    explicit ScreensRun(int w = 1280, int h = 720) : input(Screen(w, h)) {
        Resources::SetRoot(std::string(SLINGFALL_TEST_FIXTURES) + "/ui/assets");
        engine.AddSubsystem(&input);
        engine.AddSubsystem(&ui);
        Loader::LoadSceneFile("Scenes/Screens.json", engine.ActiveScene());
        engine.Frame(1.0 / 60.0);
        g_calls.clear();
    }
    RunResult Run(const std::string& text) { return RunScript(text, &input, "ui.txt"); }
    InputSystem input;
    UiSystem ui;
};

// A plain name must match a shown object in the UI, a path may skip levels, and an @ form looks
// for the button whose action calls that operation. An argument in brackets chooses between
// buttons that share the operation.
TEST(ClickCommand, ResolvesNamesPathsAndOperations) {
    struct Case {
        const char* line;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"click PlayButton", {"play"}},  // the object of the same name outside the canvas does not count
        {"click HomePanel/PlayButton", {"play"}},
        {"click Canvas/PlayButton", {"play"}},  // names on the way need not be direct parents
        {"click SoundButton", {"sound home"}},  // the other one is hidden
        {"click @ScreenProbe.Share", {"share"}},
        {"click @ScreenProbe.Choose(false)", {"choose hard"}},
        {"click @ScreenProbe.Choose(true)", {"choose normal"}},
        {"click @ScreenProbe.Sound(home)", {"sound home"}},  // a bare word is a string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new run for each case loads the scene again, so no click depends on the state an
        // earlier one left behind.
        ScreensRun run;
        const RunResult r = run.Run(c.line);
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_EQ(g_calls, c.calls);
    }
}

TEST(ClickCommand, FailsTheLineWhenTheObjectCannotBeClicked) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Some lines fail because no single target is found, others because the target is found but
    // cannot take a press. The messages differ, so a script's author can tell which it was.
    const Case cases[] = {
        {"click PausePanel/SoundButton", "is hidden"},
        {"click Nothing", "no UI object 'Nothing'"},
        {"click HomePanel/Nothing/PlayButton", "no UI object"},
        {"click @ScreenProbe.Choose", "is ambiguous: 2 are shown"},
        {"click @ScreenProbe.Nope", "no button calls ScreenProbe.Nope"},
        {"click @NoSuchClass.Play", "no component class 'NoSuchClass'"},
        {"click @ScreenProbe", "expected @Class.Operation"},
        {"click Locked", "is not interactable"},
        {"click Buried", "is covered at (1090.0, 160.0) by 'Canvas/HomePanel/Lid'"},
        {"click Tiny", "has no size on the screen"},
        {"click Far", "is off the screen"},
        {"click Home//Play", "empty name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScreensRun run;
        // The tested line stands between two waits. The expected failedLine of 2 shows that lines
        // count from 1 and that the failure is pinned to the click itself.
        const RunResult r = run.Run(std::string("wait 0.1\n") + c.line + "\nwait 0.1");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedLine, 2);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.line), std::string::npos) << r.message;
        // A refused click must have no effect: it may not report a failure and still run the
        // button's action.
        EXPECT_TRUE(g_calls.empty());
    }
}

TEST(ClickCommand, ANameShownTwiceIsAmbiguousUntilAPathPicksOne) {
    ScreensRun run;
    // The panel starts hidden, which is why the plain name finds one SoundButton elsewhere.
    // Showing it makes a second match.
    run.engine.ActiveScene().FindIncludingInactive("Canvas/PausePanel")->SetActive(true);
    RunResult r = run.Run("click SoundButton");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Canvas/HomePanel/SoundButton, Canvas/PausePanel/Box/SoundButton"), std::string::npos)
        << r.message;
    // The path leaves out the Box between PausePanel and its button, and still picks one object.
    r = run.Run("click PausePanel/SoundButton\nclick HomePanel/SoundButton");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(g_calls, (std::vector<std::string>{"sound pause", "sound home"}));
}

TEST(ClickCommand, PressesTheCentreOnAnyScreenSize) {
    // The sizes are the reference, its double, a tall screen and a very wide one, so the scale is
    // tried with matching and with differing proportions.
    for (Vec2 size : {Vec2{1280, 720}, Vec2{2560, 1440}, Vec2{800, 1000}, Vec2{3000, 600}}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        ScreensRun run(int(size.x), int(size.y));
        const RunResult r = run.Run("click ShareButton\nclick Normal");
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_EQ(g_calls, (std::vector<std::string>{"share", "choose normal"}));
        // Through the real input path: the pointer was left where the last click pressed.
        const Vec3 p = run.input.PointerPosition();
        // The last button clicked has its centre 150 canvas units left of the middle. At 2560 x
        // 1440 the scale is 2, so the pointer should be at 1280 - 300 = 980. Half a pixel is
        // allowed for rounding.
        EXPECT_NEAR(p.x, size.x * 0.5f - 150 * CanvasScaler::ScaleFor(size, {1280, 720}, 0.5f), 0.5f);
    }
}

}  // namespace
