// The desktop share bridge: clipboard in a window, memory only headless, a log line
// for every share, and a logged failure when there is no clipboard.
#include <gtest/gtest.h>
#include <SDL.h>
#include <string>
#include <vector>
#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/services/share.h"
#include "support/temp_dir.h"
#include "support/recorders.h"

using namespace sf;

namespace {

// TearDown shuts SDL's video down here as well as in the test, because a failed ASSERT leaves the
// test body early and would carry a live clipboard into the next test.
struct ShareTest : ::testing::Test {
    support::LogRecorder logged;
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// SDL hands over an allocated string, so it is copied before SDL_free; a null result reads as "".
std::string Clipboard() {
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
}

}  // namespace

TEST_F(ShareTest, TheTextGoesToTheClipboardOnlyInAWindowedRun) {
    struct Case {
        const char* name;
        bool headless;
        bool video;      // SDL's video (and with it the clipboard) is up
        bool ok;
        std::string clipboard;
        // One line for the share itself, plus a second when the clipboard refuses the text.
        size_t logLines;
    };
    const std::vector<Case> cases = {
        {"windowed", false, true, true, "share my game", 1},
        {"headless", true, true, true, "before", 1},
        {"headless without video", true, false, true, "", 1},
        {"windowed without a clipboard", false, false, false, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged.Clear();
        if (c.video) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            // A known text to start from: in the headless row it must still be there after the
            // share, which shows the bridge left the clipboard alone.
            SDL_SetClipboardText("before");
        }
        DesktopShareBridge bridge(c.headless);
        EXPECT_EQ(bridge.ShareText("share my game"), c.ok);
        EXPECT_EQ(bridge.LastText(), "share my game");
        EXPECT_EQ(bridge.LastMimeType(), "text/plain");
        if (c.video) {
            EXPECT_EQ(Clipboard(), c.clipboard);
        }
        // Fatal on a wrong count, since the next line indexes the first entry.
        ASSERT_EQ(logged.Texts().size(), c.logLines);
        EXPECT_EQ(logged.Texts()[0], "share: share my game");
        // Rows with `video` false count on the clipboard being down, so each round undoes its own
        // start.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

TEST_F(ShareTest, TheRunsBridgeReplacesTheFallback) {
    ShareBridge& fallback = ShareBridge::Current();
    EXPECT_TRUE(fallback.ShareText("before any bridge"));  // remembered, no failure

    DesktopShareBridge mine(true);
    ShareBridge* old = ShareBridge::SetCurrent(&mine);
    ShareBridge::Current().ShareText("share my game", "text/plain");
    EXPECT_EQ(mine.ShareCount(), 1);
    EXPECT_EQ(mine.LastText(), "share my game");
    // `mine` is a local, so the old bridge goes back before it is destroyed and Current() would
    // refer to a dead object.
    ShareBridge::SetCurrent(old);
    EXPECT_EQ(&ShareBridge::Current(), &fallback);
    EXPECT_EQ(logged.Texts(), (std::vector<std::string>{"share: before any bridge", "share: share my game"}));
}

TEST_F(ShareTest, AHeadlessAppSharesWithoutTheClipboard) {
    ShareBridge& fallback = ShareBridge::Current();
    AppSettings settings;
    settings.headless = true;
    settings.assetsDir = SLINGFALL_TEST_FIXTURES "/engine";
    const support::TempDir data("share-app-data");
    settings.dataDir = data.Path().string();
    {
        App app(settings);
        ASSERT_EQ(app.Start(), kExitOk);
        ShareBridge& bridge = ShareBridge::Current();
        EXPECT_NE(&bridge, &fallback);
        // Needs the app started: without SDL's video this call would fail and the clipboard would
        // read "" rather than "before" below.
        SDL_SetClipboardText("before");
        logged.Clear();
        EXPECT_TRUE(bridge.ShareText("share my game"));
        EXPECT_EQ(Clipboard(), "before");
        EXPECT_EQ(logged.Texts(), std::vector<std::string>{"share: share my game"});
    }
    // Checked after the scope has destroyed the app, which has to hand the fallback back.
    EXPECT_EQ(&ShareBridge::Current(), &fallback);
}
