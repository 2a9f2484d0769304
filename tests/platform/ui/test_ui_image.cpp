// Images: the filled part for each method and amount, and what reaches the pixels.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "ui_soft_screen.h"

using namespace sf;

namespace {

// Even-odd rule over the polygon's edges.
bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
    bool in = false;
    // j trails i and starts at the last point, so the closing edge is included. An empty polygon
    // skips the loop and contains nothing.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        // Flips for each edge crossed by a ray going right from p. The first test holds when the
        // ends lie on different sides of p's height, which also skips level edges, so the division
        // never has a zero below it.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

float Area(const std::vector<Vec2>& poly) {
    float twice = 0;
    // The shoelace sum gives twice the area, with a sign that depends on the direction of the
    // points; fabs removes it. The left quarter strip, 0.25 by 1, sums to 0.5 and gives 0.25.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) twice += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
    return std::fabs(twice) * 0.5f;
}

// The polygon lies in a unit square with y up, whatever the image's real size. Each case checks
// points on both sides of the fill's edge.
TEST(FillPolygon, ShowsTheRightPartForEachMethodOriginAndAmount) {
    struct Case {
        const char* what;
        FillMethod method;
        FillOrigin origin;
        bool clockwise;
        float amount;
        std::vector<Vec2> inside, outside;
        float area;  // < 0: not checked (radial sweeps that end between corners)
    };
    using M = FillMethod;
    using O = FillOrigin;
    // Radial fills sweep around the centre (0.5, 0.5). An eighth anticlockwise from the right
    // turns 45 degrees, from (1, 0.5) to the corner (1, 1): a triangle of area 0.125. In the
    // nine-tenths case the outside point (0.12, 0.376) is about 18 degrees below the left edge,
    // the middle of the 36-degree gap.
    const Case cases[] = {
        {"horizontal from the left", M::Horizontal, O::Default, true, 0.25f, {{0.1f, 0.5f}, {0.24f, 0.99f}},
         {{0.3f, 0.5f}}, 0.25f},
        {"horizontal from the right", M::Horizontal, O::Right, true, 0.25f, {{0.9f, 0.5f}}, {{0.7f, 0.5f}, {0.1f, 0.5f}},
         0.25f},
        {"a vertical origin on a horizontal fill is its default", M::Horizontal, O::Top, true, 0.25f, {{0.1f, 0.5f}},
         {{0.9f, 0.5f}}, 0.25f},
        {"vertical from the bottom", M::Vertical, O::Default, true, 0.6f, {{0.5f, 0.55f}}, {{0.5f, 0.65f}}, 0.6f},
        {"vertical from the top", M::Vertical, O::Top, true, 0.6f, {{0.5f, 0.45f}}, {{0.5f, 0.35f}}, 0.6f},
        {"radial quarter clockwise from the top", M::Radial, O::Default, true, 0.25f, {{0.75f, 0.75f}},
         {{0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}, 0.25f},
        {"radial quarter anticlockwise from the top", M::Radial, O::Top, false, 0.25f, {{0.25f, 0.75f}},
         {{0.75f, 0.75f}, {0.25f, 0.25f}}, 0.25f},
        {"radial half clockwise from the top", M::Radial, O::Top, true, 0.5f, {{0.75f, 0.25f}, {0.75f, 0.75f}},
         {{0.25f, 0.5f}}, 0.5f},
        {"radial eighth anticlockwise from the right", M::Radial, O::Right, false, 0.125f, {{0.9f, 0.6f}},
         {{0.6f, 0.9f}, {0.9f, 0.4f}}, 0.125f},
        {"radial three quarters clockwise from the bottom", M::Radial, O::Bottom, true, 0.75f,
         {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}, {{0.75f, 0.25f}}, 0.75f},
        // 324 degrees clockwise from the left: all but the 36 degrees below the left edge.
        {"radial nine tenths clockwise from the left", M::Radial, O::Left, true, 0.9f, {{0.2f, 0.2f}, {0.9f, 0.1f}},
         {{0.12f, 0.376f}}, -1},
        {"full", M::Radial, O::Left, true, 1.0f, {{0.01f, 0.01f}, {0.99f, 0.99f}}, {}, 1.0f},
        {"past full", M::Horizontal, O::Default, true, 1.5f, {{0.99f, 0.5f}}, {}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Vec2> poly = FillPolygon(c.method, c.origin, c.clockwise, c.amount);
        // Fewer than three points enclose nothing, and the checks below would then mean little, so
        // the test stops here.
        ASSERT_GE(poly.size(), 3u);
        for (Vec2 p : c.inside) EXPECT_TRUE(Inside(poly, p)) << p.x << ", " << p.y;
        for (Vec2 p : c.outside) EXPECT_FALSE(Inside(poly, p)) << p.x << ", " << p.y;
        if (c.area >= 0) {
            EXPECT_NEAR(Area(poly), c.area, 1e-5f);
        }
        // No corner may leave the unit square beyond rounding error. This also holds for the
        // amount of 1.5, which must be treated as full.
        for (Vec2 p : poly) {
            EXPECT_GE(p.x, -1e-6f);
            EXPECT_LE(p.x, 1 + 1e-6f);
            EXPECT_GE(p.y, -1e-6f);
            EXPECT_LE(p.y, 1 + 1e-6f);
        }
    }
    // NaN is tried as well because it compares false with everything, so a simple test for zero or
    // less would let it through.
    for (float nothing : {0.0f, -0.5f, std::nanf("")})
        EXPECT_TRUE(FillPolygon(FillMethod::Radial, FillOrigin::Top, true, nothing).empty());
}

// The picture fills a 200 x 100 screen, so a column count divided by 200 is the share filled
// across. The UI system is not added to the engine; a test changes a field and then draws by hand.
class ImagePixels : public ::testing::Test {
protected:
    ImagePixels() : screen(200, 100) {
        Resources::SetRoot(std::string(SLINGFALL_TEST_FIXTURES) + "/ui/assets");
        Object& canvas = engine.ActiveScene().CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        Object& o = engine.ActiveScene().CreateObject("Picture", &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        // With the anchors at opposite corners a zero sizeDelta means exactly the canvas's size.
        rt.sizeDelta = {0, 0};
        rect = &rt;
        image = &o.AddComponent<Image>();
        image->color = {1, 0, 0, 1};
    }
    // Lit columns on the middle row, and lit rows on a column.
    int LitColumns(int row) const {
        // Lit yields a bool, which adds as 0 or 1, so the sum is the number of lit pixels in the
        // given row.
        int n = 0;
        for (int x = 0; x < screen.width; ++x) n += screen.Lit(x, row);
        return n;
    }
    Engine engine;
    UiSystem ui;
    test::SoftScreen screen;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
};

TEST_F(ImagePixels, FilledImagesDrawTheirAmountWithAndWithoutASprite) {
    const Sprite* white = Resources::LoadSprite("Sprites/White");
    ASSERT_NE(white, nullptr);
    // The cast gives both list entries one type; a bare nullptr beside a sprite pointer would not
    // compile here.
    for (const Sprite* sprite : {static_cast<const Sprite*>(nullptr), white}) {
        SCOPED_TRACE(sprite ? "sprite" : "plain colour");
        image->sprite = sprite;
        image->imageType = ImageType::Filled;
        // Set again on each pass, because the radial part below leaves another method behind.
        image->fillMethod = FillMethod::Horizontal;
        for (float amount : {0.0f, 0.3f, 0.75f, 1.0f}) {
            image->fillAmount = amount;
            screen.Draw(ui);
            // An amount of 0.3 should light 60 of the 200 columns and 0.75 should light 150. The
            // slack of 1.5 allows for partly covered pixels at the edge.
            EXPECT_NEAR(LitColumns(50), amount * 200, 1.5f) << amount;
        }
        image->fillAmount = 0.3f;
        screen.Draw(ui);
        // Column 30 is within the 60 filled ones and column 100 is beyond them.
        EXPECT_EQ(screen.At(30, 50), 0xFF0000u);  // tinted red
        EXPECT_EQ(screen.At(100, 50), 0u);

        image->fillMethod = FillMethod::Radial;
        image->fillOrigin = FillOrigin::Top;
        image->fillClockwise = true;
        image->fillAmount = 0.25f;
        screen.Draw(ui);
        // Pixel rows count from the top, unlike the polygon's y, so row 25 is in the upper half.
        EXPECT_TRUE(screen.Lit(150, 25));    // upper right quarter
        EXPECT_FALSE(screen.Lit(50, 25));    // upper left
        EXPECT_FALSE(screen.Lit(150, 75));   // lower right
        image->fillOrigin = FillOrigin::Default;

        // fillAmount is still 0.25 here, yet a simple image must light the full row.
        image->imageType = ImageType::Simple;  // the amount no longer matters
        screen.Draw(ui);
        EXPECT_EQ(LitColumns(50), 200);
    }
}

TEST_F(ImagePixels, PreserveAspectKeepsTheSpriteSquareAndPlacesItByThePivot) {
    image->sprite = Resources::LoadSprite("Sprites/White");
    image->preserveAspect = true;
    screen.Draw(ui);
    // A square sprite in a 200 x 100 rectangle is drawn 100 x 100. With the pivot in the middle it
    // takes columns 50 to 150, and the four probes sit 5 pixels either side of those edges.
    EXPECT_FALSE(screen.Lit(45, 50));
    EXPECT_TRUE(screen.Lit(55, 50));
    EXPECT_TRUE(screen.Lit(145, 50));
    EXPECT_FALSE(screen.Lit(155, 50));
    // The rectangle is stretched with no extra size, so moving the pivot does not move it. Just
    // the spare width is shared out differently: the square now takes columns 0 to 100.
    rect->pivot = {0, 0.5f};
    screen.Draw(ui);
    EXPECT_TRUE(screen.Lit(5, 50));
    EXPECT_FALSE(screen.Lit(105, 50));
    image->preserveAspect = false;
    screen.Draw(ui);
    EXPECT_EQ(LitColumns(50), 200);
}

TEST_F(ImagePixels, AlphaTintsAndHiddenObjectsDrawNothing) {
    image->color = {0, 1, 0, 0};
    screen.Draw(ui);
    EXPECT_EQ(LitColumns(50), 0);
    image->color = {0, 1, 0, 1};
    // The tint multiplies the colour, so the alpha becomes 1 x 0.5. Green over the black screen
    // should then be about half of 255, hence 128 give or take 2.
    image->tint = {1, 1, 1, 0.5f};
    screen.Draw(ui);
    const uint32_t half = screen.At(100, 50);
    // The mask keeps the red and blue bytes, which must stay zero when pure green is blended.
    EXPECT_EQ(half & 0xFF00FFu, 0u);
    EXPECT_NEAR(double((half >> 8) & 0xFF), 128.0, 2.0);
    image->GetObject().SetActive(false);
    screen.Draw(ui);
    EXPECT_EQ(LitColumns(50), 0);
}

}  // namespace
