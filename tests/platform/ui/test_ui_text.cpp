// Text labels: rendered once per look and reused, placed by their alignment, and
// the fonts checked at start-up.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include "platform/data/data_error.h"
#include "platform/data/resources.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_text_cache.h"
#include "ui_soft_screen.h"
#include "support/temp_dir.h"

using namespace sf;

namespace {

// Draws a label through the real UiSystem into a software surface, then judges it by the lit
// pixels and by how many times text was rasterised. The fixture serves the tests of caching,
// alignment and wrapping, which change the label and draw again. The font file tests stand apart:
// they point the fonts at bad files or the resources at another folder and expect the UiSystem
// constructor to throw. Those settings are static and outlive a test, so each one puts them back
// before it ends.
class TextPixels : public ::testing::Test {
protected:
    TextPixels() : screen(400, 100) {
        Object& canvas = engine.ActiveScene().CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        scaler = &canvas.AddComponent<CanvasScaler>();
        // Equal to the surface size, so the scale is 1 and font sizes are in surface pixels.
        scaler->referenceResolution = {400, 100};
        Object& o = engine.ActiveScene().CreateObject("Label", &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {0, 0};
        label = &o.AddComponent<Text>();
        label->text = "Slingfall";
        label->fontSize = 40;
    }
    // Leftmost and rightmost lit columns, -1 when nothing is lit.
    std::pair<int, int> LitSpan() const {
        int lo = -1, hi = -1;
        for (int x = 0; x < screen.width; ++x)
            for (int y = 0; y < screen.height; ++y)
                if (screen.Lit(x, y)) {
                    // Columns are visited left to right: the first lit one fixes the left end, and
                    // each later one moves the right end. One lit pixel settles a column, hence
                    // the break.
                    if (lo < 0) lo = x;
                    hi = x;
                    break;
                }
        return {lo, hi};
    }
    // A running total, so tests compare it before and after a draw.
    int64_t Renders() { return ui.Texts().Rasterisations(); }

    Engine engine;
    UiSystem ui;
    test::SoftScreen screen;
    CanvasScaler* scaler = nullptr;
    Text* label = nullptr;
};

TEST_F(TextPixels, RendersOnlyWhenTheTextFontOrSizeChanges) {
    struct Step {
        const char* what;
        std::function<void(Text&, CanvasScaler&)> change;
        int64_t newRenders;
    };
    // Changes pile up from step to step. The doubled reference halves the scale, so size 20 is
    // needed at 10 pixels and is rendered anew. The step after it returns to the long text in the
    // title font at 40, first drawn at the "font" step, and costs nothing.
    const Step steps[] = {
        {"first draw", [](Text&, CanvasScaler&) {}, 1},
        {"nothing changed", [](Text&, CanvasScaler&) {}, 0},
        {"colour", [](Text& t, CanvasScaler&) { t.color = {1, 0.5f, 0, 1}; }, 0},
        {"alpha", [](Text& t, CanvasScaler&) { t.color.a = 0.5f; }, 0},
        {"the same text written again", [](Text& t, CanvasScaler&) { t.text = std::string("Sling") + "fall"; }, 0},
        {"text", [](Text& t, CanvasScaler&) { t.text = "Level 2"; }, 1},
        {"a text longer than any before", [](Text& t, CanvasScaler&) { t.text = "Level 2 of the forest map"; }, 1},
        {"a short one after it", [](Text& t, CanvasScaler&) { t.text = "Level 3"; }, 1},
        {"the long one again, still kept", [](Text& t, CanvasScaler&) { t.text = "Level 2 of the forest map"; }, 0},
        {"font", [](Text& t, CanvasScaler&) { t.font = UiFont::Title; }, 1},
        {"size", [](Text& t, CanvasScaler&) { t.fontSize = 20; }, 1},
        {"the screen scale", [](Text&, CanvasScaler& s) { s.referenceResolution = {800, 200}; }, 1},
        {"back to an earlier look", [](Text& t, CanvasScaler& s) {
             s.referenceResolution = {400, 100}; t.fontSize = 40; }, 0},
        {"an outline", [](Text& t, CanvasScaler&) { t.outlineWidth = 2; }, 1},
        {"a shadow reuses the text's image", [](Text& t, CanvasScaler&) { t.shadowOffset = {2, -2}; }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(*label, *scaler);
        // Read after the change and just before the draw, so only the draw's own renders are
        // counted.
        const int64_t before = Renders();
        screen.Draw(ui);
        EXPECT_EQ(Renders() - before, s.newRenders);
        // A reused image must still reach the screen, so the label has to be visible even when
        // nothing was rendered.
        EXPECT_NE(LitSpan().first, -1);
    }
}

TEST_F(TextPixels, ImagesNotDrawnForAWhileAreDropped) {
    screen.Draw(ui);
    label->text = "other";
    screen.Draw(ui);
    EXPECT_EQ(ui.Texts().Size(), 2u);
    // Runs kKeepFrames + 1 frames, one past the limit. The UI is not among the engine's subsystems
    // here, so these frames draw no text and the images go unused.
    for (int i = 0; i <= TextCache::kKeepFrames; ++i) engine.Frame(1.0 / 60.0);
    screen.Draw(ui);
    // Only the text just drawn remains, and going back to the dropped one below costs a render
    // again.
    EXPECT_EQ(ui.Texts().Size(), 1u);
    const int64_t before = Renders();
    label->text = "Slingfall";
    screen.Draw(ui);
    EXPECT_EQ(Renders() - before, 1);
}

TEST_F(TextPixels, AlignmentPlacesTheTextInsideItsRectangle) {
    // A single line, so that the lit span is the text's own width.
    label->wrap = false;
    label->alignment = TextAlign::Left;
    screen.Draw(ui);
    const auto left = LitSpan();
    label->alignment = TextAlign::Right;
    screen.Draw(ui);
    const auto right = LitSpan();
    label->alignment = TextAlign::Center;
    screen.Draw(ui);
    const auto centre = LitSpan();
    ASSERT_GE(left.first, 0);
    // A few pixels are allowed because glyphs need not touch the edge of their own box.
    EXPECT_LE(left.first, 5);
    EXPECT_GE(right.second, screen.width - 6);
    const int width = left.second - left.first;
    // Alignment may only move the text. A different width would mean it was cut off or scaled.
    EXPECT_NEAR(right.second - right.first, width, 1);
    EXPECT_NEAR((centre.first + centre.second) * 0.5, screen.width * 0.5, 3);
    EXPECT_LT(left.second, centre.second);
    EXPECT_LT(centre.second, right.second);

    // Vertically: top text lights the upper rows only.
    label->alignment = TextAlign::Top;
    // Small enough to leave most of the 100 rows empty. Rows 40 to 59 are not looked at, so the
    // check does not hang on the exact line height.
    label->fontSize = 20;
    screen.Draw(ui);
    bool upper = false, lower = false;
    for (int x = 0; x < screen.width; ++x) {
        for (int y = 0; y < 40; ++y) upper |= screen.Lit(x, y);
        for (int y = 60; y < 100; ++y) lower |= screen.Lit(x, y);
    }
    EXPECT_TRUE(upper);
    EXPECT_FALSE(lower);
}

TEST_F(TextPixels, LongTextWrapsAtTheRectangleWidth) {
    label->text = "one two three four five six seven eight";
    // The line has to be wider than the 400 pixel surface at this size, or wrapping would change
    // nothing.
    label->fontSize = 24;
    label->wrap = false;
    screen.Draw(ui);
    const auto wide = LitSpan();
    label->wrap = true;
    screen.Draw(ui);
    const auto wrapped = LitSpan();
    // Unwrapped, the line runs off both sides; wrapped, it stays inside.
    EXPECT_EQ(wide.first, 0);
    EXPECT_EQ(wide.second, screen.width - 1);
    EXPECT_GT(wrapped.first, 0);
    EXPECT_LT(wrapped.second, screen.width - 1);
}

TEST(UiFontFiles, AMissingOrBrokenFontIsADataErrorNamingTheFile) {
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {"missing", "/nonexistent/Comfortaa-Bold.ttf", "no such font file"},
        {"broken", std::string(SLINGFALL_TEST_FIXTURES) + "/ui/broken.ttf", "cannot read the font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Static, so it holds for every UiFonts user until ResetFiles below.
        UiFonts::SetFile(UiFont::Title, c.file);
        try {
            // The constructor checks the fonts, so reaching the next line means a bad file went
            // unnoticed.
            UiSystem ui;
            ADD_FAILURE() << "the UI started";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), c.file);
            EXPECT_EQ(e.Place(), "font \"title\"");
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
        }
        // A face that cannot be opened draws nothing rather than failing later.
        EXPECT_EQ(UiFonts::Get(UiFont::Title, 20), nullptr);
        // One bad face leaves the other usable.
        EXPECT_NE(UiFonts::Get(UiFont::Body, 20), nullptr);
    }
    UiFonts::ResetFiles();
    // Shows that the shipped files pass again, so the failures above came from the replaced path
    // alone.
    EXPECT_NO_THROW(UiFonts::Check());
    EXPECT_NE(UiFonts::Get(UiFont::Title, 20), nullptr);
    UiFonts::CloseAll();
}

// Fonts follow the rule of every resource: a link in the assets may not lead out.
TEST(UiFontFiles, AShippedFontLinkedFromOutsideTheAssetsIsRefused) {
    namespace fs = std::filesystem;
    const support::TempDir temp("slingfall-font-link");
    const fs::path root = temp.Path();
    fs::create_directories(root / "Fonts");
    // The link has the shipped name and leads to a real font, so only its location can be the
    // reason for refusal. The target is looked up before SetRoot, while the resources still point
    // at the real assets.
    fs::create_symlink(UiFonts::File(UiFont::Title), root / "Fonts" / "Comfortaa-Bold.ttf");
    const fs::path previous = Resources::Root();
    Resources::SetRoot(root);
    try {
        UiSystem ui;
        ADD_FAILURE() << "the UI started";
    } catch (const DataError& e) {
        // Named relative to the assets folder, unlike the full path given for a file set by hand.
        EXPECT_EQ(e.File(), "Fonts/Comfortaa-Bold.ttf");
        EXPECT_NE(e.Message().find("leaves the assets folder through a link"), std::string::npos) << e.what();
    }
    // Drawing asks for it too: nothing is drawn, nothing is thrown.
    EXPECT_EQ(UiFonts::Get(UiFont::Title, 20), nullptr);
    UiFonts::CloseAll();
    // Without this, later tests in the process would look for their assets in the temporary
    // folder.
    Resources::SetRoot(previous);
    fs::remove_all(root);
}

}  // namespace
