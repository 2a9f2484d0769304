// The UI scaler and anchored layout: where objects land on screens of several sizes.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_tree.h"

using namespace sf;

namespace {

// Checks the scale that CanvasScaler::ScaleFor works out from plain numbers, then the rectangles
// and drawing order that UiTree gives for objects in a scene. The Layout fixture builds the scene
// through Canvas and Element, OnScreen asks UiTree::Place for one object's bounds, and ExpectRect
// compares them. The screen size is an argument to Place, so one set of objects can be measured on
// many screens without being rebuilt. Rectangles are x, y, width and height in screen pixels, with
// x and y at the corner that anchor (0, 0) names.
TEST(CanvasScaler, BlendsWidthAndHeightLogarithmically) {
    struct Case {
        Vec2 screen, reference;
        float match, scale;
    };
    // The expected scale is (width ratio)^(1 - match) * (height ratio)^match. For 2560 x 720 at
    // match 0.25 that is 2^0.75 * 1^0.25 = 1.6818.
    const Case cases[] = {
        {{1280, 720}, {1280, 720}, 0.0f, 1.0f},
        {{2560, 1440}, {1280, 720}, 0.5f, 2.0f},  // same shape: every weight agrees
        {{1920, 1080}, {1280, 720}, 0.8f, 1.5f},
        {{2560, 720}, {1280, 720}, 0.0f, 2.0f},   // twice as wide, as high
        {{2560, 720}, {1280, 720}, 1.0f, 1.0f},
        {{2560, 720}, {1280, 720}, 0.5f, 1.41421356f},  // geometric mean, not 1.5
        {{2560, 720}, {1280, 720}, 0.25f, 1.68179283f},  // 2^0.75
        {{640, 720}, {1280, 720}, 0.5f, 0.70710678f},
        {{2436, 1125}, {1280, 720}, 1.0f, 1.5625f},
        {{2436, 1125}, {1280, 720}, 0.0f, 1.903125f},
        {{1, 1}, {1280, 720}, 0.5f, 1.0f / 960.0f},  // sqrt(1/1280 * 1/720)
        {{2560, 720}, {1280, 720}, 3.0f, 1.0f},  // weights past 1 are 1
        {{2560, 720}, {1280, 720}, -1.0f, 2.0f},
        {{2560, 1440}, {0, 720}, 0.0f, 1.0f},  // no reference width: the width does not scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " + std::to_string(c.match));
        const float got = CanvasScaler::ScaleFor(c.screen, c.reference, c.match);
        // The tolerance is relative because the scales run from 2 down to 1/960, where a fixed
        // 1e-5 would be about one percent of the value.
        EXPECT_NEAR(got, c.scale, c.scale * 1e-5f);
    }
}

class Layout : public ::testing::Test {
protected:
    Engine engine;

    // A root canvas with a 1280 x 720 reference: match 0 scales by the width alone, 1 by the
    // height alone. Each call makes an object of the same name, so a test with two canvases
    // renames them.
    Object& Canvas(float match) {
        Object& o = engine.ActiveScene().CreateObject("Canvas");
        // Inside this class the plain name Canvas means the method, so the component type needs
        // its namespace.
        o.AddComponent<sf::Canvas>();
        auto& s = o.AddComponent<CanvasScaler>();
        s.referenceResolution = {1280, 720};
        s.matchWidthOrHeight = match;
        return o;
    }
    // Anchors are fractions of the parent's rectangle, while position and size are in reference
    // pixels. The size is added to the span between the anchors: equal anchors make it the whole
    // size, and with stretched anchors a negative value is a margin. The position moves the pivot,
    // not a fixed corner.
    Object& Element(Object& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                    Vec2 size) {
        Object& o = engine.ActiveScene().CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return o;
    }
    static Rect OnScreen(const Object& o, Vec2 screen) {
        auto e = UiTree::Place(o, screen);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one. An unplaced object fails the test here and the
        // default rectangle lets it run on.
        EXPECT_TRUE(e.has_value());
        return e ? e->placement.ScreenBounds() : Rect{};
    }
};

void ExpectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.w, want.w, 1e-3f);
    EXPECT_NEAR(got.h, want.h, 1e-3f);
}

TEST_F(Layout, PointAndStretchAnchorsOnScreensOfSeveralSizes) {
    // Matching the width: the canvas is 1280 reference pixels wide on every screen,
    // and as high as the screen's shape makes it.
    Object& canvas = Canvas(0);
    // The pivot is its middle, so at 1280 x 720 it starts at 640 - 100 = 540 and 360 - 50 = 310.
    Object& centre = Element(canvas, "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // Stretched both ways: -40 takes 20 from each side, leaving 1240 x 680 at (20, 20).
    Object& margins = Element(canvas, "Margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    // Pivot and anchor are both the far corner, so -10 is the gap to the screen's edge: 1280 - 10
    // - 100 = 1170.
    Object& corner = Element(canvas, "Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    // Stretched across but not upwards: the width is 1280 - 100 = 1180, while the height is the
    // plain 80.
    Object& bottom = Element(canvas, "Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-100, 80});
    // A child of the centre box, so its anchors are fractions of that box. With no size of its own
    // it covers exactly the left half.
    Object& half = Element(centre, "LeftHalf", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});

    struct Case {
        Vec2 screen;
        Rect centre, margins, corner, bottom, half;
    };
    const Case cases[] = {
        {{1280, 720}, {540, 310, 200, 100}, {20, 20, 1240, 680}, {1170, 660, 100, 50}, {50, 20, 1180, 80},
         {540, 310, 100, 100}},
        {{2560, 1440}, {1080, 620, 400, 200}, {40, 40, 2480, 1360}, {2340, 1320, 200, 100}, {100, 40, 2360, 160},
         {1080, 620, 200, 200}},
        // Tall: scale 0.5, the canvas is 1280 x 1800 reference pixels.
        {{640, 900}, {270, 425, 100, 50}, {10, 10, 620, 880}, {585, 870, 50, 25}, {25, 10, 590, 40},
         {270, 425, 50, 50}},
        // Wide: scale 2, the canvas is 1280 x 360.
        {{2560, 720}, {1080, 260, 400, 200}, {40, 40, 2480, 640}, {2340, 600, 200, 100}, {100, 40, 2360, 160},
         {1080, 260, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        ExpectRect(OnScreen(centre, c.screen), c.centre);
        ExpectRect(OnScreen(margins, c.screen), c.margins);
        ExpectRect(OnScreen(corner, c.screen), c.corner);
        ExpectRect(OnScreen(bottom, c.screen), c.bottom);
        ExpectRect(OnScreen(half, c.screen), c.half);
    }
}

// With the height matched, the screen's shape changes the canvas width, and an object anchored to
// the right edge has to follow it: (320 - 10 - 100) * 2 = 420 on the narrow screen.
TEST_F(Layout, MatchingTheHeightKeepsTheCanvasHeightInsteadOfItsWidth) {
    Object& canvas = Canvas(1);
    Object& corner = Element(canvas, "Corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50});
    // 2560 x 720: scale 1, so the canvas is 2560 reference pixels wide.
    ExpectRect(OnScreen(corner, {2560, 720}), {2450, 10, 100, 50});
    // 640 x 1440: scale 2, the canvas is 320 wide.
    ExpectRect(OnScreen(corner, {640, 1440}), {420, 20, 200, 100});
}

TEST_F(Layout, TinyScreensSquashStretchedObjectsToNothingAndLayoutRecovers) {
    Object& canvas = Canvas(0.5f);
    Object& margins = Element(canvas, "Margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    // Loses 10 more inside the margins' 40, so it needs a canvas over 50 reference pixels each way
    // to have any area.
    Object& inner = Element(margins, "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10});
    Object& point = Element(margins, "Point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // Taken before the tiny screens and compared after them, to show that measuring those leaves
    // nothing behind in the objects.
    const Rect before = OnScreen(point, {1280, 720});
    struct Case {
        Vec2 screen;
        bool innerHasArea;
    };
    const Case cases[] = {
        {{1, 720}, false},   // the canvas is about 36 reference pixels wide: less than the margins
        {{1280, 1}, false},
        {{1, 1}, true},      // matching halfway, a 1 x 1 canvas is 960 x 960 reference pixels
        {{3, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        for (Object* o : {&margins, &inner, &point}) {
            auto e = UiTree::Place(*o, c.screen);
            ASSERT_TRUE(e.has_value());
            const Rect r = e->placement.ScreenBounds();
            for (float v : {r.x, r.y, r.w, r.h}) EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(r.w, 0);
            EXPECT_GE(r.h, 0);
        }
        // Dereferenced unchecked because the loop above has already asserted that this object is
        // placed.
        const UiPlacement p = UiTree::Place(inner, c.screen)->placement;
        EXPECT_EQ(p.HasArea(), c.innerHasArea);
        // The object is centred on the screen, so any area at all must contain the middle. A
        // squashed one must not, though its own centre lies there.
        EXPECT_EQ(p.Contains(c.screen * 0.5f), c.innerHasArea);
    }
    ExpectRect(OnScreen(point, {1280, 720}), before);
    ExpectRect(OnScreen(inner, {1280, 720}), {25, 25, 1230, 670});
}

TEST_F(Layout, LocalRotationAndScaleTurnAndGrowAboutThePivot) {
    Object& canvas = Canvas(0);
    // Pivot at the left edge's middle, at screen (400, 300).
    Object& bar = Element(canvas, "Bar", {0, 0}, {0, 0}, {0, 0.5f}, {400, 300}, {200, 20});
    bar.SetLocalRotation(90);
    // Unturned it would be {400, 290, 200, 20}. The turn swings its length from +x to +y about
    // (400, 300).
    ExpectRect(OnScreen(bar, {1280, 720}), {390, 300, 20, 200});
    auto e = UiTree::Place(bar, {1280, 720});
    EXPECT_TRUE(e->placement.Contains({400, 450}));   // inside the turned bar
    EXPECT_FALSE(e->placement.Contains({500, 300}));  // where the unturned bar would be
    // Children turn with it.
    Object& tip = Element(bar, "Tip", {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Anchored at the bar's far end, 200 from the pivot, which the turn carries to (400, 500).
    ExpectRect(OnScreen(tip, {1280, 720}), {395, 495, 10, 10});

    // Turned back first, so the scale is checked on its own.
    bar.SetLocalRotation(0);
    bar.SetLocalScale({2, 3, 1});
    ExpectRect(OnScreen(bar, {1280, 720}), {400, 270, 400, 60});
    // The far end is now 200 * 2 = 400 from the pivot, at x = 800, and the tip itself grows to 20
    // x 30 around it.
    ExpectRect(OnScreen(tip, {1280, 720}), {790, 285, 20, 30});
}

TEST_F(Layout, ObjectsWithoutARectTransformFillTheirParent) {
    Object& canvas = Canvas(0);
    Object& box = Element(canvas, "Box", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 200});
    Object& plain = engine.ActiveScene().CreateObject("Plain", &box);
    // Sits in the far corner of the plain object, which hands on the box's rectangle: 100 + 300 -
    // 50 = 350 and 100 + 200 - 50 = 250.
    Object& inner = Element(plain, "Inner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    ExpectRect(OnScreen(plain, {1280, 720}), {100, 100, 300, 200});
    ExpectRect(OnScreen(inner, {1280, 720}), {350, 250, 50, 50});
    // With no canvas above it an object has no place on the screen, and the result is empty.
    EXPECT_FALSE(UiTree::Place(engine.ActiveScene().CreateObject("Outside"), {1280, 720}).has_value());
}

TEST_F(Layout, CanvasesDrawBySortingOrderAndTreesParentFirst) {
    Object& late = Canvas(0);
    late.SetName("Late");
    // This canvas was created first, so creation order alone would put it in front of the other in
    // the list.
    late.GetComponent<sf::Canvas>()->sortingOrder = 5;
    Object& early = Canvas(0);
    early.SetName("Early");
    Object& a = Element(early, "A", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Element(a, "A1", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Element(early, "B", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Object& hidden = Element(early, "Hidden", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Element(hidden, "UnderHidden", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Leaves out the child as well, although the child's own flag is untouched.
    hidden.SetActive(false);
    Element(late, "L", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});

    std::vector<std::string> order;
    for (const UiElement& e : UiTree::Collect({1280, 720})) order.push_back(e.object->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Early", "A", "A1", "B", "Late", "L"}));
    // The new order counts from the next Collect, and the canvas moves together with its whole
    // tree.
    early.GetComponent<sf::Canvas>()->sortingOrder = 9;
    order.clear();
    for (const UiElement& e : UiTree::Collect({1280, 720})) order.push_back(e.object->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Late", "L", "Early", "A", "A1", "B"}));
}

}  // namespace
