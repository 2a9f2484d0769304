// The orthographic camera: screen, world and viewport conversions over several screen
// shapes, which camera is the main one, and the pointer converter that lets presses
// reach colliders through the view that was drawn.
#include <gtest/gtest.h>
#include <SDL.h>
#include <vector>
#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/services/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/core/scene.h"

using namespace sf;

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tol, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

struct ViewCase {
    Vec2 screen;
    Vec3 camera;
    float size;
    // Where the lower-left and upper-right screen corners land in the world.
    Vec2 worldLowerLeft, worldUpperRight;
};

// Corners worked out by hand: height = 2 x size, width = height x screen aspect.
const std::vector<ViewCase> kViews = {
    {{1280, 720}, {0, 0, -10}, 5, {-80.0f / 9, -5}, {80.0f / 9, 5}},
    {{1000, 500}, {2, 1, -10}, 5, {-8, -4}, {12, 6}},
    {{720, 1280}, {-3, 4, 0}, 8, {-3 - 4.5f, -4}, {-3 + 4.5f, 12}},
    {{2436, 1125}, {10, -2, -5}, 3.5f, {10 - 3.5f * 2436 / 1125, -5.5f}, {10 + 3.5f * 2436 / 1125, 1.5f}},
    {{1024, 768}, {0.5f, 0.25f, -1}, 0.5f, {0.5f - 2.0f / 3, -0.25f}, {0.5f + 2.0f / 3, 0.75f}},
    {{1, 1}, {0, 0, -10}, 5, {-5, -5}, {5, 5}},
    {{1, 600}, {0, 0, -10}, 2, {-1.0f / 300, -2}, {1.0f / 300, 2}},
};

TEST(CameraView, CornersAndCentreLandWhereTheViewSays) {
    for (const ViewCase& c : kViews) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " size " << c.size);
        CameraView v{c.camera, c.size, c.screen};
        const float tol = 1e-4f * (1 + c.size);
        ExpectNear(v.ScreenToWorldPoint({0, 0, 0}), {c.worldLowerLeft, c.camera.z}, tol, "lower-left");
        ExpectNear(v.ScreenToWorldPoint({c.screen.x, c.screen.y, 0}), {c.worldUpperRight, c.camera.z}, tol,
                   "upper-right");
        ExpectNear(v.ScreenToWorldPoint({c.screen.x / 2, c.screen.y / 2, 0}), c.camera, tol, "centre");
        ExpectNear(v.ViewportToWorldPoint({0, 0, 0}), {c.worldLowerLeft, c.camera.z}, tol, "viewport 0,0");
        ExpectNear(v.ViewportToWorldPoint({1, 1, 0}), {c.worldUpperRight, c.camera.z}, tol, "viewport 1,1");
        const Rect r = v.WorldRect();
        EXPECT_NEAR(r.x, c.worldLowerLeft.x, tol);
        EXPECT_NEAR(r.y, c.worldLowerLeft.y, tol);
        EXPECT_NEAR(r.w, c.worldUpperRight.x - c.worldLowerLeft.x, tol);
        EXPECT_NEAR(r.h, c.worldUpperRight.y - c.worldLowerLeft.y, tol);
        EXPECT_NEAR(v.Aspect(), c.screen.x / c.screen.y, 1e-6f);
    }
}

TEST(CameraView, ConversionsRoundTripEverywhere) {
    const std::vector<Vec3> worldPoints = {{0, 0, 0}, {3.25f, -1.5f, 2}, {-40, 17, -3}, {0.001f, 1000, 0}};
    for (const ViewCase& c : kViews) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " size " << c.size);
        CameraView v{c.camera, c.size, c.screen};
        for (Vec3 w : worldPoints) {
            const float tol = 1e-3f * (1 + std::fabs(w.x) + std::fabs(w.y));
            const Vec3 s = v.WorldToScreenPoint(w);
            EXPECT_NEAR(s.z, w.z - c.camera.z, 1e-5f);  // depth in front of the camera
            ExpectNear(v.ScreenToWorldPoint(s), w, tol, "world->screen->world");
            ExpectNear(v.ViewportToWorldPoint(v.WorldToViewportPoint(w)), w, tol, "world->viewport->world");
            ExpectNear(v.ScreenToViewportPoint(s), v.WorldToViewportPoint(w), 1e-4f, "screen->viewport");
            ExpectNear(v.ViewportToScreenPoint(v.ScreenToViewportPoint(s)), s, 1e-2f, "screen->viewport->screen");
        }
    }
}

TEST(CameraView, ViewportIsAFractionOfTheView) {
    CameraView v{{2, 1, -10}, 5, {1000, 500}};
    // Half-way between the centre and the right edge, a quarter up from the bottom.
    ExpectNear(v.WorldToViewportPoint({7, -1.5f, 0}), {0.75f, 0.25f, 10}, 1e-5f, "viewport");
    ExpectNear(v.WorldToScreenPoint({7, -1.5f, 0}), {750, 125, 10}, 1e-3f, "screen");
}

struct CameraFixture : ::testing::Test {
    Engine engine;
    Object& MakeCamera(const std::string& name, float size, Vec3 pos) {
        Object& o = engine.ActiveScene().CreateObject(name);
        o.SetPosition(pos);
        o.AddComponent<Camera>().orthographicSize = size;
        return o;
    }
};

TEST_F(CameraFixture, MainCameraIsTheTaggedOneElseTheFirstActive) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Object& a = MakeCamera("A", 5, {});
    Object& b = MakeCamera("B", 5, {});
    EXPECT_EQ(Camera::Main(), a.GetComponent<Camera>());
    b.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), b.GetComponent<Camera>());
    b.SetActive(false);
    EXPECT_EQ(Camera::Main(), a.GetComponent<Camera>());
    a.GetComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    b.SetActive(true);
    EXPECT_EQ(Camera::Main(), b.GetComponent<Camera>());
    Destroy(&b);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraFixture, AspectFollowsTheCurrentScreen) {
    Object& cam = MakeCamera("Cam", 5, {});
    Camera& c = *cam.GetComponent<Camera>();
    {
        InputConfig ic;
        ic.screenWidth = 800;
        ic.screenHeight = 600;
        InputSystem input(ic);
        EXPECT_FLOAT_EQ(c.Aspect(), 800.0f / 600.0f);
        RenderConfig rc;
        rc.width = 300;
        rc.height = 500;
        RenderSystem render(rc);
        EXPECT_FLOAT_EQ(c.Aspect(), 0.6f);
        SDL_SetWindowSize(render.Window(), 90, 30);
        EXPECT_FLOAT_EQ(c.Aspect(), 3.0f);
        // The window's corners are the view's corners whatever its shape.
        ExpectNear(c.ScreenToWorldPoint({90, 30, 0}), {15, 5, 0}, 1e-4f, "upper-right");
    }
    EXPECT_FLOAT_EQ(c.Aspect(), 1280.0f / 720.0f);  // nothing to ask: the default screen
}

// Presses go to the collider under the pointer, as the main camera saw it.
class PressCounter : public Component {
    SF_COMPONENT(PressCounter, Component)
public:
    int presses = 0;
    void OnPointerDown() override { ++presses; }
};
SF_DEFINE_COMPONENT(PressCounter) {}

TEST_F(CameraFixture, PointerPressesReachCollidersThroughTheMainCamera) {
    InputConfig ic;
    ic.screenWidth = 400;
    ic.screenHeight = 200;
    InputSystem input(ic);
    RenderConfig rc;
    rc.width = 400;
    rc.height = 200;
    RenderSystem render(rc);
    engine.AddSubsystem(&input);
    engine.AddSubsystem(&render);

    // 40 pixels per world unit; the view spans x -5..5, y -2.5..2.5 around (10, 0).
    Object& cam = MakeCamera("Cam", 2.5f, {10, 0, -10});
    cam.SetTag("MainCamera");
    Object& box = engine.ActiveScene().CreateObject("Box");
    box.SetPosition({12, 1, 0});
    box.AddComponent<BoxCollider2D>().size = {1, 1};
    auto& counter = box.AddComponent<PressCounter>();
    engine.Frame(1.0 / 60);

    auto pressAt = [&](Vec2 windowPos) {
        input.Inject(InputEvent::MotionTo(windowPos));
        input.Inject(InputEvent::Button(0, true, windowPos));
        engine.Frame(1.0 / 60);
        input.Inject(InputEvent::Button(0, false, windowPos));
        engine.Frame(1.0 / 60);
    };
    // World (12, 1) is screen (280, 140): window y counts from the top, so 60.
    pressAt({280, 60});
    EXPECT_EQ(counter.presses, 1);
    // World (8, 1), the box mirrored about the camera: a sign slip would hit it.
    pressAt({120, 60});
    EXPECT_EQ(counter.presses, 1);
    // World (12, -1), the box mirrored about the axis: a missed y flip would hit it.
    pressAt({280, 140});
    EXPECT_EQ(counter.presses, 1);

    // Move the camera so the box sits at the screen centre: the converter follows.
    cam.SetPosition({12, 1, -10});
    engine.Frame(1.0 / 60);
    pressAt({200, 100});
    EXPECT_EQ(counter.presses, 2);

    // Without a camera there is nothing to convert with.
    Destroy(&cam);
    engine.Frame(1.0 / 60);
    pressAt({200, 100});
    EXPECT_EQ(counter.presses, 2);
    EXPECT_FALSE(static_cast<bool>(Input::screenToWorld));

    engine.RemoveSubsystem(&render);
    engine.RemoveSubsystem(&input);
}

}  // namespace
