// The in-level input through the real input path: selecting, dragging and launching
// the bird, panning, wheel and pinch zoom, the special-power tap, the bird area, the
// results screens that stop input, and the score display.
#include "input_camera/area_script.h"
#include "input_camera/score_hud.h"
#include "play_world.h"
#include "platform/ui/ui_text.h"
#include "screens/level_complete_script.h"

using namespace play_test;

namespace {

// Counts the special-attack requests its object receives.
class SpecialProbe : public sf::Component {
    SF_COMPONENT(SpecialProbe, sf::Component)
public:
    int asked = 0;
    void SpecialAttack() { ++asked; }
};

// A bird ready on the selection point.
struct Ready {
    // Must stay declared above bird: members are initialised in declaration order, and bird is
    // made from p.
    PlayWorld p;
    BirdVorl* bird;
    sf::Vec3 s;
    explicit Ready(float dampTime = 2) : p(dampTime), bird(&p.w.AddBird()) {
        // The selection point is read and the bird is pressed only after these frames, once the
        // bird has taken its place on the slingshot.
        p.w.Frames(2);
        s = p.w.world->SelectionPoint();
    }
    // Worked out anew at each call, because with a dampTime above 0 the camera glides and an
    // earlier window position would no longer hit the bird.
    sf::Vec2 BirdOnScreen() const { return p.WindowOf(bird->GetObject().Position()); }
    sf::Vec2 Sky() const { return p.WindowOf({0, 7, 0}); }
};

}  // namespace

// Binds the method to its name, so the request can reach the probe without the sender knowing this
// type.
SF_DEFINE_COMPONENT(SpecialProbe) { type.Op("SpecialAttack", &SpecialProbe::SpecialAttack); }

// A press and release without any movement is enough to launch. The trace is checked between the
// two, so a launch on the press would fail here and not pass as the one expected later.
TEST(Hud, PressOnTheBirdSelectsItAndTheReleaseLaunchesIt) {
    Ready r;
    pieces_test::TraceLog trace;
    r.p.Press(r.BirdOnScreen());
    EXPECT_TRUE(r.bird->IsSelected());
    EXPECT_TRUE(trace.Events("launch").empty());
    r.p.Release();
    EXPECT_TRUE(r.bird->IsFlying());
    EXPECT_EQ(trace.Events("launch").size(), 1u);
}

TEST(Hud, DragPullsTheBirdAndTheReleaseShootsItTheOtherWay) {
    Ready r(0);  // keep the camera still under the pointer
    r.p.Press(r.BirdOnScreen());
    // The pull is 0.89 units long, to the left and down. The pointer is held there for 40 frames
    // so the bird has time to follow, and the checks ask only for a good part of the way and for
    // the drag radius to hold.
    const sf::Vec2 pull = r.p.WindowOf(r.s + sf::Vec3{-0.8f, -0.4f, 0});
    for (int i = 0; i < 40; ++i) r.p.MoveTo(pull);
    const sf::Vec2 offset = (r.bird->GetObject().Position() - r.s).xy();
    EXPECT_LT(offset.x, -0.5f);
    EXPECT_LT(offset.y, -0.2f);
    EXPECT_LE(offset.Length(), r.bird->_dragRadius + 1e-4f);
    r.p.Release();
    // The pull was left and down, so both parts of the launch velocity must be positive.
    const sf::Vec2 v = r.bird->RigidBody()->Velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.y, 0);
}

TEST(Hud, PressElsewherePansTheCamera) {
    Ready r(0);
    const float x0 = r.p.CameraX();
    // Raised only after setup: with 0 the camera has stayed at x = 0 until now, which leaves room
    // to pan right, and with 6 it can glide by 6/60 of the remaining distance per frame.
    r.p.cam->_dampTime = 6;
    const sf::Vec2 a = r.Sky();
    r.p.Press(a);
    // Ten steps of 20 pixels to the left, 200 in all, each in its own frame so that every one
    // reaches the HUD as a separate drag.
    for (int i = 1; i <= 10; ++i) r.p.MoveTo({a.x - 20.0f * static_cast<float>(i), a.y});
    EXPECT_FALSE(r.bird->IsSelected());
    EXPECT_EQ(r.bird->GetObject().Position(), r.s) << "the bird stays on the slingshot";
    EXPECT_GT(r.p.CameraX(), x0) << "the view moves against the finger";
    EXPECT_LT(r.p.cam->_dragDistance, 0);
    r.p.Release();
    EXPECT_FALSE(r.bird->IsFlying());
}

TEST(Hud, WheelNotchZoomsOnceInItsFrame) {
    Ready r;
    // 24 lies between the limits of 20.587 and 25.5, so a step of 12 / 60 = 0.2 in either
    // direction is not cut off.
    r.p.cam->SetCameraWidth(24);
    r.p.input.Inject(sf::InputEvent::WheelSteps(1));
    r.p.w.Frames(1);
    EXPECT_NEAR(r.p.ViewWidth(), 24 - 12.0f / 60.0f, 1e-4f);
    r.p.w.Frames(3);
    EXPECT_NEAR(r.p.ViewWidth(), 24 - 12.0f / 60.0f, 1e-4f) << "no held zoom after a notch";
    r.p.input.Inject(sf::InputEvent::WheelSteps(-1));
    r.p.w.Frames(1);
    EXPECT_NEAR(r.p.ViewWidth(), 24, 1e-4f);
}

// With a step of 0.2 the width goes from 24 to 23.6 in the frame where the fingers open, then to
// 23.2 over two still frames, as the zoom goes on while the fingers are held.
TEST(Hud, PinchZoomsTwiceInItsFrameThenOncePerFrameUntilReleased) {
    Ready r;
    r.p.cam->SetCameraWidth(24);
    const float step = 12.0f / 60.0f;
    const sf::Vec2 centre{640, 360};
    r.p.input.Inject(sf::InputEvent::MotionTo(centre + sf::Vec2{100, 0}));
    r.p.input.Inject(sf::InputEvent::Button(1, true, centre + sf::Vec2{100, 0}));
    r.p.w.Frames(1);
    EXPECT_NEAR(r.p.ViewWidth(), 24, 1e-4f) << "fingers just down";
    // The pointer goes from 100 to 160 pixels from the screen's centre, which spreads the two
    // fingers.
    r.p.MoveTo(centre + sf::Vec2{160, 0});  // opening: zoom in
    EXPECT_NEAR(r.p.ViewWidth(), 24 - 2 * step, 1e-4f);
    r.p.w.Frames(2);  // held still
    EXPECT_NEAR(r.p.ViewWidth(), 24 - 4 * step, 1e-4f);
    r.p.input.Inject(sf::InputEvent::Button(1, false, centre + sf::Vec2{160, 0}));
    r.p.w.Frames(3);
    // Taken three frames after the release, so the test fixes only that the zoom has stopped by
    // then, not how much the release frame itself adds.
    const float afterRelease = r.p.ViewWidth();
    r.p.w.Frames(3);
    EXPECT_NEAR(r.p.ViewWidth(), afterRelease, 1e-5f) << "no finger: the zoom stops";
    EXPECT_FALSE(r.p.hud->_isZoomingIn);
    EXPECT_FALSE(r.bird->IsSelected()) << "two fingers neither press nor drag";
}

TEST(Hud, TapInFlightAsksForTheSpecialPowerOnce) {
    Ready r;
    // The probe sits on the bird's own object, since that is where the HUD's request is delivered.
    auto& probe = r.bird->GetObject().AddComponent<SpecialProbe>();
    r.p.Tap(r.BirdOnScreen());
    ASSERT_TRUE(r.bird->IsFlying());
    // Past the slingshot, held still in the sky so nothing ends the flight.
    r.bird->RigidBody()->SetGravityScale(0);
    r.bird->RigidBody()->SetVelocity({0, 0});
    r.bird->GetObject().SetPosition({0, 4, r.s.z});
    r.p.w.Frames(1);
    ASSERT_TRUE(r.bird->IsInFrontOfSlingshot());
    r.p.Tap(r.Sky());
    EXPECT_EQ(probe.asked, 1);
    // The first tap has used up the power, so neither the sky nor the bird may raise the count
    // again.
    r.p.Tap(r.Sky());
    r.p.Tap(r.BirdOnScreen());  // a press on the flying bird is refused as a selection
    r.p.Tap(r.Sky());
    EXPECT_EQ(probe.asked, 1) << "one special attack per launched bird";
}

// A flying bird can't be selected, but the press must not be lost for that reason: it still counts
// as a tap for the power.
TEST(Hud, PressOnTheFlyingBirdItselfAsksForThePower) {
    Ready r;
    auto& probe = r.bird->GetObject().AddComponent<SpecialProbe>();
    r.p.Tap(r.BirdOnScreen());
    r.bird->RigidBody()->SetGravityScale(0);
    r.bird->RigidBody()->SetVelocity({0, 0});
    r.bird->GetObject().SetPosition({0, 4, r.s.z});
    r.p.w.Frames(1);
    r.p.Tap(r.BirdOnScreen());
    EXPECT_EQ(probe.asked, 1);
}

// The same steps as the tap in flight, except that the bird isn't moved to the front. With gravity
// and velocity at zero it can't drift past the slingshot before the tap.
TEST(Hud, NoSpecialPowerBehindTheSlingshot) {
    Ready r;
    auto& probe = r.bird->GetObject().AddComponent<SpecialProbe>();
    r.p.Tap(r.BirdOnScreen());
    r.bird->RigidBody()->SetGravityScale(0);
    r.bird->RigidBody()->SetVelocity({0, 0});
    r.p.Tap(r.Sky());
    EXPECT_EQ(probe.asked, 0);
}

TEST(Hud, WithoutTouchesPressesDoNothingButTheWheelZooms) {
    Ready r;
    // The platform check answers false without touch emulation.
    sf::InputConfig c = ScreenConfig();
    c.touchEmulation = false;
    sf::InputSystem desktop(c);
    // The engine must read only one input system at a time, or the touch-emulating one would still
    // take part.
    r.p.w.engine.RemoveSubsystem(&r.p.input);
    r.p.w.engine.AddSubsystem(&desktop);
    r.p.cam->SetCameraWidth(24);
    const sf::Vec2 at = r.BirdOnScreen();
    desktop.Inject(sf::InputEvent::MotionTo(at));
    desktop.Inject(sf::InputEvent::Button(0, true, at));
    r.p.w.Frames(1);
    EXPECT_FALSE(r.bird->IsSelected());
    desktop.Inject(sf::InputEvent::WheelSteps(1));
    r.p.w.Frames(1);
    EXPECT_NEAR(r.p.ViewWidth(), 24 - 12.0f / 60.0f, 1e-4f);
    desktop.Inject(sf::InputEvent::Button(0, false, at));
    r.p.w.Frames(1);
    EXPECT_FALSE(r.bird->IsFlying());
    // Undone by hand before the end: desktop is destroyed before the world, so the engine must not
    // keep it, and the world's destructor removes its own input system again.
    r.p.w.engine.RemoveSubsystem(&desktop);
    r.p.w.engine.AddSubsystem(&r.p.input);
}

TEST(Hud, BirdAreaGrabsTheCurrentBirdNotTheFirstChildOfBirds) {
    PlayWorld p(0);
    sf::Object& birds = sf::CreateObject("Birds");
    // A bird still fading out stands first under "Birds".
    sf::Object& fading = p.w.Spawn("Prefabs/GameWorld/Characters/Birds/BirdRed", {-11, 0.3f, 0});
    fading.SetParent(&birds, true);
    BirdVorl& current = p.w.AddBird();
    current.GetObject().SetParent(&birds, true);
    p.w.Frames(2);
    const sf::Vec3 s = p.w.world->SelectionPoint();
    sf::Object& area = sf::CreateObject("BirdArea");
    area.SetPosition({s.x, s.y, -1});  // in front of the slingshot's own trigger
    auto& zone = area.AddComponent<sf::CircleCollider2D>();
    // The press below is 1.1 left and 0.6 up from the selection point, a distance of 1.25, so it
    // falls inside this radius.
    zone.radius = 1.6f;
    zone.isTrigger = true;
    zone.Rebuild();
    area.AddComponent<AreaScript>();
    // One second for the fading bird to settle, so that any move measured later comes from the
    // drag and not from its fall.
    p.w.Frames(60);
    const sf::Vec3 fadingAt = fading.Position();

    const sf::Vec2 press = p.WindowOf(s + sf::Vec3{-1.1f, 0.6f, 0});  // inside the area, off the bird
    p.Press(press);
    // check stays 1 for as long as the area's press is held and goes back to 0 on the release.
    EXPECT_EQ(p.hud->check, 1);
    EXPECT_TRUE(current.IsSelected());
    for (int i = 0; i < 20; ++i) p.MoveTo(press);
    EXPECT_LT(current.GetObject().Position().x, s.x - 0.5f) << "dragged toward the pointer";
    EXPECT_LT(sf::Vec3::Distance(fading.Position(), fadingAt), 0.05f);
    p.Release();
    EXPECT_EQ(p.hud->check, 0);
    EXPECT_TRUE(current.IsFlying());
}

TEST(Hud, ResultsScreenStopsInputAndTheRelease) {
    Ready r;
    sf::Object& panel = sf::CreateObject("LevelCompletePanel");
    panel.SetActive(false);
    auto& complete = sf::CreateObject("LevelCompleteScript").AddComponent<LevelCompleteScript>();
    complete.LevelCompletePanel.Reset(&panel);
    r.p.Press(r.BirdOnScreen());
    ASSERT_TRUE(r.bird->IsSelected());
    // Shown between the press and the release, so the bird is already selected when input stops.
    // The release must then be dropped rather than finish the launch.
    panel.SetActive(true);
    r.p.Release();
    EXPECT_FALSE(r.bird->IsFlying()) << "a bird held when the panel shows is not launched";
    r.p.cam->SetCameraWidth(24);
    r.p.input.Inject(sf::InputEvent::WheelSteps(1));
    r.p.w.Frames(1);
    // A wheel notch that got through would have left 23.8.
    EXPECT_NEAR(r.p.ViewWidth(), 24, 1e-4f);
}

struct ScoreCase {
    const char* name;
    bool display;
    uint32_t set;                  // SetScoreDisplay first
    std::vector<uint32_t> added;   // then AddScore, in order
    uint32_t total;
    const char* text;              // "" without a display
};

class Score : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(Score, TotalAndItsText) {
    const ScoreCase& c = GetParam();
    pieces_test::PiecesWorld w;
    sf::Object& label = sf::CreateObject("ScoreText");
    auto& text = label.AddComponent<sf::Text>();
    // A text the HUD would never write, so the cases without a display can show that the label was
    // left alone.
    text.text = "SCORE";
    HUD& hud = sf::CreateObject("HUD").AddComponent<HUD>();
    if (c.display) hud._scoreDisplay.Reset(&label);
    w.Frames(1);
    if (c.display) {
        EXPECT_EQ(text.text, "0") << "a new HUD shows 0";
    }
    hud.SetScoreDisplay(c.set);
    // Points enter through ScoreHud and not through the HUD object, yet both must report the same
    // total afterwards.
    for (uint32_t a : c.added) ScoreHud::Instance()->SpawnScorePoint(a, {});
    EXPECT_EQ(hud.GetScore(), c.total) << c.name;
    EXPECT_EQ(ScoreHud::Total(), c.total) << c.name;
    EXPECT_EQ(text.text, c.display ? std::string(c.text) : std::string("SCORE")) << c.name;
}

// The total is a 32-bit unsigned number and wraps: 4294967290 + 10 = 4294967300, less 4294967296
// is 4. Without a display the total still counts and only the text is left out.
INSTANTIATE_TEST_SUITE_P(Hud, Score,
                         ::testing::Values(ScoreCase{"50 on 0", true, 0, {50}, 50, "50"},
                                           ScoreCase{"several", true, 0, {25, 50, 25}, 100, "100"},
                                           ScoreCase{"wraps", true, 4294967290u, {10}, 4, "4"},
                                           ScoreCase{"set without a display", false, 70, {}, 0, ""},
                                           ScoreCase{"add without a display", false, 0, {30}, 30, ""}));
