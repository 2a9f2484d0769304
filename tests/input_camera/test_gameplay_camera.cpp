// The gameplay camera's resting points, glide and limits; the backdrop layers'
// parallax; the interface scaling chosen from the screen's shape.
#include "input_camera/canvas_scaler_script.h"
#include "input_camera/vl_parallax_layer.h"
#include "play_world.h"
#include "platform/ui/ui_canvas.h"

using namespace play_test;

namespace {
// The view height is twice the camera's orthographic size, 2 x 5.79 = 11.58, so at 16:9 the width
// is 11.58 x 1280 / 720 = 20.587. It is also the narrowest width the camera may take in these
// tests.
constexpr float kMinWidth = 11.58f * 1280.0f / 720.0f;  // the authored view
// The camera's x when the view's left edge meets the world's left edge at -12.75: 10.293 - 12.75 =
// -2.457. The world is centred on x = 0, so the right end is the same value with the sign turned.
constexpr float kLeft = kMinWidth / 2 - 25.5f / 2;
constexpr float kRight = -kLeft;

// The order matters: Arrange adds a bird for BirdPastSlingshot and every value after it, so a
// setup without a bird belongs before that one.
enum class Setup { Start, LastDragLeft, LastDragRight, BirdPastSlingshot, BirdOutButBehind, BirdInFrontNotOut };

struct RestCase {
    const char* name;
    Setup setup;
    float target;
};

// Has to run before the first frame, because with a dampTime of 60 that single frame already takes
// the camera all the way to its target.
void Arrange(PlayWorld& p, Setup s) {
    if (s == Setup::LastDragLeft) p.cam->_dragDistance = -0.3f;
    if (s == Setup::LastDragRight) p.cam->_dragDistance = 0.3f;
    if (s >= Setup::BirdPastSlingshot) {
        BirdVorl& bird = p.w.AddBird();
        const sf::Vec3 s0 = p.w.world->SelectionPoint();
        // The slingshot is at x = -8, so x = 0 puts the bird well in front of it. BirdOutButBehind
        // leaves the bird on the selection point, where only its flag says it is out.
        bird.GetObject().SetPosition(s == Setup::BirdOutButBehind ? s0 : sf::Vec3{0, 6, s0.z});
        bird.SetIsFlying(true);
        // False only for BirdInFrontNotOut. Together with BirdOutButBehind this shows that both
        // conditions, the flag and the position, are needed before the camera leaves the left end.
        bird.SetOutOfSlingShot(s != Setup::BirdInFrontNotOut);
    }
}
}  // namespace

class CameraRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(CameraRest, GlidesToItsRestingPoint) {
    PlayWorld p(60);  // dampTime x frame time = 1: the whole way in one frame
    Arrange(p, GetParam().setup);
    p.w.Frames(1);
    EXPECT_NEAR(p.CameraX(), GetParam().target, 1e-4f) << GetParam().name;
    EXPECT_EQ(p.cam->GetObject().Position().y, 3) << "never moves vertically";
}

// A drag to the left has a negative distance and sends the camera to the right end, as the view
// moves against the finger. With the bird past the slingshot the target is half the way from the
// centre to the right end, about 1.228, although the bird itself is at x = 0.
INSTANTIATE_TEST_SUITE_P(Camera, CameraRest,
                         ::testing::Values(RestCase{"level start", Setup::Start, kLeft},
                                           RestCase{"last drag to the left", Setup::LastDragLeft, kRight},
                                           RestCase{"last drag to the right", Setup::LastDragRight, kLeft},
                                           RestCase{"bird past the slingshot", Setup::BirdPastSlingshot, kRight * 0.5f},
                                           RestCase{"bird out but behind", Setup::BirdOutButBehind, kLeft},
                                           RestCase{"bird in front, not out yet", Setup::BirdInFrontNotOut, kLeft}));

// Each frame covers 2/60 of the distance still left, not of the whole distance. From 0 towards
// -2.457 the camera is at -0.0819 after one frame and at -0.0819 - 2.3748 / 30 = -0.161 after two.
TEST(Camera, GlidesByDampTimeTimesFrameTime) {
    PlayWorld p(2);
    EXPECT_NEAR(p.ViewWidth(), kMinWidth, 1e-3f);
    p.w.Frames(1);
    EXPECT_NEAR(p.CameraX(), kLeft * 2.0f / 60.0f, 1e-4f);
    p.w.Frames(1);
    const float second = kLeft * 2.0f / 60.0f + (kLeft - kLeft * 2.0f / 60.0f) * 2.0f / 60.0f;
    EXPECT_NEAR(p.CameraX(), second, 1e-4f);
}

// When a case has both a zoom and a drag, the zoom comes first, so the drag is limited by the new
// width.
struct LimitCase {
    const char* name;
    float zoom;        // ZoomCamera argument (0: none)
    float drag;        // horizontal DragCamera vector (0: none)
    float width;       // the wanted view width after it
    float x;           // the camera x after it
};

class CameraLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(CameraLimits, WidthAndPanStayInsideTheWorld) {
    const LimitCase& c = GetParam();
    PlayWorld p(60);
    p.w.Frames(1);  // rests at the left end
    // Back to the centre, so that the expected x is simply the limited pan. From the left end, a
    // drag of -1 would end at -1.457 instead of 1.
    p.cam->GetObject().SetPosition({0, 3, -10});
    if (c.zoom != 0) p.cam->ZoomCamera(c.zoom);
    if (c.drag != 0) p.cam->DragCamera({c.drag, 0, 0});
    // No frame runs after the calls, so both limits must hold as soon as ZoomCamera and DragCamera
    // return, not after a later glide.
    EXPECT_NEAR(p.ViewWidth(), c.width, 1e-4f) << c.name;
    EXPECT_NEAR(p.CameraX(), c.x, 1e-4f) << c.name;
}

// A pan moves the camera by the negated drag: -40 asks for x = 40 and stops at 2.457. At the
// widest view the two ends meet, 25.5 / 2 - 25.5 / 2 = 0, so neither direction can move the
// camera.
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraLimits,
    ::testing::Values(LimitCase{"zoom in past the authored view", -100, 0, kMinWidth, 0},
                      LimitCase{"zoom out past the world", 100, 0, 25.5f, 0},
                      LimitCase{"zoom out a little", 2, 0, kMinWidth + 2, 0},
                      LimitCase{"pan past the right end", 0, -40, kMinWidth, kRight},
                      LimitCase{"pan past the left end", 0, 40, kMinWidth, kLeft},
                      LimitCase{"pan inside the world", 0, -1, kMinWidth, 1},
                      LimitCase{"pan at the widest view", 100, -40, 25.5f, 0},
                      LimitCase{"pan the other way at the widest view", 100, 40, 25.5f, 0}));

// The wanted width is limited inside the call, to 25.5 at the top and 20.587 at the bottom, and
// can be read without a frame. The camera's real size follows only when a frame runs.
TEST(Camera, SetCameraWidthIsClamped) {
    PlayWorld p(60);
    p.cam->SetCameraWidth(40);
    EXPECT_NEAR(p.ViewWidth(), 25.5f, 1e-4f);
    p.cam->SetCameraWidth(3);
    EXPECT_NEAR(p.ViewWidth(), kMinWidth, 1e-4f);
    p.cam->SetCameraWidth(22);
    p.w.Frames(1);
    // The width is rebuilt from the camera's size: 22 units at 16:9 need an orthographicSize of
    // 6.1875.
    EXPECT_NEAR(p.camera->orthographicSize * 2 * p.camera->Aspect(), 22, 1e-3f) << "the view glides to the width";
}

// Only the x of the drag is stored, and a vector of all zeros is ignored. A vertical drag isn't
// zero as a vector, so it overwrites -0.5 with its own x of 0, and 0 rests at the left end.
TEST(Camera, DragVectorSetsTheRestingSide) {
    PlayWorld p(60);
    p.w.Frames(1);
    p.cam->DragCamera({-0.5f, 0.2f, 0});
    EXPECT_EQ(p.cam->_dragDistance, -0.5f);
    p.cam->DragCamera({0, 0, 0});
    EXPECT_EQ(p.cam->_dragDistance, -0.5f) << "a zero drag keeps the last one";
    // Two frames are needed: the first one after a drag skips the follow step, and the second
    // glides the whole way.
    p.w.Frames(2);
    EXPECT_NEAR(p.CameraX(), kRight, 1e-4f);
    p.cam->DragCamera({0, 0.7f, 0});
    EXPECT_EQ(p.cam->_dragDistance, 0) << "a vertical drag";
    p.w.Frames(2);
    EXPECT_NEAR(p.CameraX(), kLeft, 1e-4f) << "rests at the left end again";
}

// Even a zero drag, which moves nothing and leaves the stored distance alone, holds the camera for
// one frame. This keeps the glide from pulling against a finger that rests on the screen.
TEST(Camera, ADragSuppressesOneFollowStep) {
    PlayWorld p(60);
    p.w.Frames(1);
    p.cam->GetObject().SetPosition({1, 3, -10});
    p.cam->DragCamera({0, 0, 0});
    p.w.Frames(1);
    EXPECT_NEAR(p.CameraX(), 1, 1e-4f);
    p.w.Frames(1);
    EXPECT_NEAR(p.CameraX(), kLeft, 1e-4f);
}

TEST(Camera, DragsAreIgnoredWhileTheBirdFlies) {
    PlayWorld p(60);
    BirdVorl& bird = p.w.AddBird();
    p.w.Frames(1);
    // Set directly instead of launching, so the bird has no launch behind it and the flag alone
    // must block the drag.
    bird.SetIsFlying(true);
    p.cam->GetObject().SetPosition({1, 3, -10});
    p.cam->DragCamera({-3, 0, 0});
    EXPECT_FALSE(p.cam->_isDraging);
    EXPECT_NEAR(p.CameraX(), 1, 1e-4f);
    // 1 is the distance held before any drag was accepted; an accepted drag would have stored -3.
    EXPECT_EQ(p.cam->_dragDistance, 1);
}

// The expected move is -cameraMove.x x speed / 60. A speed of -30 and a camera move of 2 give +1,
// so a negative speed makes the layer go along with the camera.
struct LayerCase {
    float speed;
    sf::Vec3 cameraMove;
    float layerMove;  // x, along the layer's own axis
};

class Parallax : public ::testing::TestWithParam<LayerCase> {};

TEST_P(Parallax, LayerMovesAgainstTheCamerasFrameMove) {
    PlayWorld p(0);  // the camera stays where the test puts it
    sf::Object& layer = sf::CreateObject("Far");
    layer.SetPosition({4, -2, 5});
    layer.AddComponent<VLParallaxLayer>()._speed = GetParam().speed;
    p.w.Frames(1);
    // Moved between two frames, so the next frame sees the whole shift as one frame's camera move.
    p.cam->GetObject().Translate(GetParam().cameraMove);
    p.w.Frames(1);
    EXPECT_NEAR(layer.Position().x, 4 + GetParam().layerMove, 1e-5f);
    EXPECT_EQ(layer.Position().y, -2);
    // The layer answers the camera's change since the last frame, not its distance from some
    // origin, so three still frames must add nothing.
    p.w.Frames(3);
    EXPECT_NEAR(layer.Position().x, 4 + GetParam().layerMove, 1e-5f) << "a still camera leaves the layer";
}

INSTANTIATE_TEST_SUITE_P(Camera, Parallax,
                         ::testing::Values(LayerCase{1, {2, 0, 0}, -2.0f / 60.0f},
                                           LayerCase{-30, {2, 0, 0}, 1.0f},
                                           LayerCase{-54, {-1.5f, 0, 0}, -1.35f},
                                           LayerCase{20, {0, 3, 0}, 0}));

struct ScreenCase {
    int width, height;
    bool portrait, tall, tablet;
    float weight;
    bool fit = false;
};

class CanvasScaling : public ::testing::TestWithParam<ScreenCase> {};

// MatchFor is called on a script that belongs to no object, so the result depends only on the four
// switches and the size passed in. The weights 0, 0.5 and 1 are exact as floats, hence the exact
// comparison.
TEST_P(CanvasScaling, MatchWeightForTheScreensShape) {
    const ScreenCase& c = GetParam();
    CanvasScalerScript s;
    s.IsPortrait = c.portrait;
    s.is1125_0_ScaleChange = c.tall;
    s.is1536_1_ScaleChange = c.tablet;
    s.FitOtherShapes = c.fit;
    EXPECT_EQ(s.MatchFor(static_cast<float>(c.width), static_cast<float>(c.height)), c.weight)
        << c.width << " x " << c.height;
}

// A rule needs its own switch and the matching IsPortrait; otherwise the weight is 0.5. With
// FitOtherShapes that fallback compares the shape with 1280 / 720 = 1.778: 2400 / 1080 = 2.222 is
// wider and gives 1, 2048 / 1536 = 1.333 is narrower and gives 0, and 1920 x 1080 is equal and
// keeps 0.5.
INSTANTIATE_TEST_SUITE_P(Camera, CanvasScaling,
                         ::testing::Values(ScreenCase{1536, 2048, true, false, true, 1},
                                           ScreenCase{768, 1024, true, false, true, 1},
                                           ScreenCase{2048, 1536, false, false, true, 0},
                                           ScreenCase{2048, 1536, false, true, false, 0.5f},
                                           ScreenCase{2436, 1125, false, true, false, 1},
                                           ScreenCase{2436, 1125, false, false, true, 0.5f},
                                           ScreenCase{1125, 2436, true, true, false, 0},
                                           ScreenCase{1125, 2436, false, true, true, 0.5f},
                                           ScreenCase{1920, 1080, false, true, true, 0.5f},
                                           ScreenCase{1080, 1920, true, true, true, 0.5f},
                                           // Fitting the 1280 x 720 reference where no rule applies.
                                           ScreenCase{200, 200, false, true, true, 0, true},
                                           ScreenCase{1080, 2340, false, true, true, 0, true},
                                           ScreenCase{1000, 200, false, true, true, 1, true},
                                           ScreenCase{2400, 1080, false, true, true, 1, true},
                                           ScreenCase{1920, 1080, false, true, true, 0.5f, true},
                                           ScreenCase{2048, 1536, false, true, false, 0, true},
                                           ScreenCase{2436, 1125, false, false, true, 1, true},
                                           // The rules still come first.
                                           ScreenCase{768, 1024, true, false, true, 1, true},
                                           ScreenCase{1125, 2436, true, true, false, 0, true}));

TEST(Camera, CanvasScalerScriptSetsTheScalerOnStart) {
    sf::Engine engine;
    sf::InputConfig config;
    config.screenWidth = 2436;
    config.screenHeight = 1125;
    sf::InputSystem input(config);
    sf::Object& canvas = sf::CreateObject("Canvas");
    auto& scaler = canvas.AddComponent<sf::CanvasScaler>();
    // A weight that none of the cases above produce, so the final 1 can only come from the
    // script's start in the first frame.
    scaler.matchWidthOrHeight = 0.25f;
    auto& script = canvas.AddComponent<CanvasScalerScript>();
    script.is1125_0_ScaleChange = true;
    engine.Frame(kFrame);
    EXPECT_EQ(scaler.matchWidthOrHeight, 1);
}
