// Input: touch emulation, the primary button, wheel axis, keys, and SDL event conversion.
#include <gtest/gtest.h>
#include <SDL.h>
#include <optional>
#include <string>
#include <vector>
#include "platform/services/input.h"

using namespace sf;

namespace {

using K = InputEvent::Kind;
// The window size enters the expected values three ways: y is flipped as 720 - y, pinches mirror
// about (640, 360), and SDL's normalised finger positions are scaled by it.
constexpr int kW = 1280, kH = 720;

InputConfig Config(bool emulation) {
    InputConfig c;
    c.touchEmulation = emulation;
    c.screenWidth = kW;
    c.screenHeight = kH;
    return c;
}

// One expected touch. Its place in the list matters as well as its id, since RunSteps compares
// touches index by index.
struct ExpectTouch {
    int id;
    TouchPhase phase;
    Vec2 position;  // y up
    Vec2 delta;
};

// One frame: the events injected before it and what the facade must report after it.
struct Step {
    std::vector<InputEvent> events;
    std::vector<ExpectTouch> touches;
    // Steps that name no button state expect the button to be idle, so the real-finger steps also
    // check that fingers do not press button 0.
    bool down = false, held = false, up = false;
};

// Turns the phase into text so that a failed comparison prints a name and not a number.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
    }
    return "?";
}

// Injects a frame's events, calls ReadInput once to turn them into that frame's state, then
// compares what the static Input facade reports. `button` picks the button the three flags refer
// to; the touches are compared whichever it is.
void RunSteps(InputSystem& in, const std::vector<Step>& steps, int button = 0) {
    for (size_t f = 0; f < steps.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        for (const InputEvent& e : steps[f].events) in.Inject(e);
        in.ReadInput();
        const Step& s = steps[f];
        EXPECT_EQ(Input::ButtonDown(button), s.down);
        EXPECT_EQ(Input::ButtonHeld(button), s.held);
        EXPECT_EQ(Input::ButtonUp(button), s.up);
        // Stops at a wrong count, because GetTouch throws for an index past it. The assertion
        // leaves only this function, not the test that called it.
        ASSERT_EQ(Input::TouchCount(), static_cast<int>(s.touches.size()));
        for (size_t i = 0; i < s.touches.size(); ++i) {
            Touch t = Input::GetTouch(static_cast<int>(i));
            const ExpectTouch& x = s.touches[i];
            EXPECT_EQ(t.fingerId, x.id) << "touch " << i;
            EXPECT_STREQ(PhaseName(t.phase), PhaseName(x.phase)) << "touch " << i;
            EXPECT_FLOAT_EQ(t.position.x, x.position.x) << "touch " << i;
            EXPECT_FLOAT_EQ(t.position.y, x.position.y) << "touch " << i;
            EXPECT_FLOAT_EQ(t.deltaPosition.x, x.delta.x) << "touch " << i;
            EXPECT_FLOAT_EQ(t.deltaPosition.y, x.delta.y) << "touch " << i;
        }
    }
}

// These helpers take window coordinates, with y down, while ExpectTouch holds y up.
InputEvent Down(int b, float x, float y) { return InputEvent::Button(b, true, {x, y}); }
InputEvent Up(int b, float x, float y) { return InputEvent::Button(b, false, {x, y}); }
InputEvent MoveTo(float x, float y) { return InputEvent::MotionTo({x, y}); }

}  // namespace

// Two motions in one frame merge into a single Moved touch, whose delta runs from the last frame's
// position: (100, 520) to (130, 540) is (30, 20). The release carries a position too, so Ended
// still reports a delta of (-5, 0).
TEST(InputEmulation, LeftButtonIsTheSingleTouch) {
    InputSystem in(Config(true));
    // Window y is down; touches report y up (720 - y).
    RunSteps(in, {
        {{Down(0, 100, 200)}, {{0, TouchPhase::Began, {100, 520}, {0, 0}}}, true, true, false},
        {{MoveTo(110, 190), MoveTo(130, 180)}, {{0, TouchPhase::Moved, {130, 540}, {30, 20}}}, false, true, false},
        {{}, {{0, TouchPhase::Stationary, {130, 540}, {0, 0}}}, false, true, false},
        {{Up(0, 125, 180)}, {{0, TouchPhase::Ended, {125, 540}, {-5, 0}}}, false, false, true},
        {{}, {}, false, false, false},
    });
}

// All three events arrive before the first frame, but a press and its release are never merged:
// frame 1 shows the press, frame 2 the release and frame 3 the second press. Code that polls once
// per frame would otherwise miss a quick click.
TEST(InputEmulation, PressAndReleaseInOneFrameAreSeenInTwoFrames) {
    InputSystem in(Config(true));
    RunSteps(in, {
        {{Down(0, 10, 20), Up(0, 10, 20), Down(0, 50, 60)}, {{0, TouchPhase::Began, {10, 700}, {0, 0}}}, true, true, false},
        {{}, {{0, TouchPhase::Ended, {10, 700}, {0, 0}}}, false, false, true},
        // The second press waited until the first touch was gone.
        {{}, {{0, TouchPhase::Began, {50, 660}, {0, 0}}}, true, true, false},
    });
}

// A mirrored point is twice the centre minus the pointer. The press at window (740, 300) is (740,
// 420) with y up, and its twin is (1280 - 740, 720 - 420) = (540, 300). The deltas of the two
// touches are therefore opposite.
TEST(InputEmulation, RightDragIsAPinchMirroredAboutTheCentre) {
    InputSystem in(Config(true));
    // Centre (640, 360). Touch 0 follows the pointer, touch 1 is its mirror image.
    std::vector<Step> steps = {
        {{Down(1, 740, 300)},
         {{0, TouchPhase::Began, {740, 420}, {0, 0}}, {1, TouchPhase::Began, {540, 300}, {0, 0}}}, true, true, false},
        {{MoveTo(840, 250)},
         {{0, TouchPhase::Moved, {840, 470}, {100, 50}}, {1, TouchPhase::Moved, {440, 250}, {-100, -50}}},
         false, true, false},
        {{Up(1, 840, 250)},
         {{0, TouchPhase::Ended, {840, 470}, {0, 0}}, {1, TouchPhase::Ended, {440, 250}, {0, 0}}}, false, false, true},
        {{}, {}, false, false, false},
    };
    // Passes 1 so that the flags in the steps are checked against the right button.
    RunSteps(in, steps, 1);
    // A pinch is not the primary button: the game's press and release paths stay quiet.
    InputSystem again(Config(true));
    // Replays the same events on a fresh system, this time asking for button 0 in each frame,
    // which RunSteps above did not do.
    for (size_t f = 0; f < steps.size(); ++f) {
        for (const InputEvent& e : steps[f].events) again.Inject(e);
        again.ReadInput();
        EXPECT_FALSE(Input::ButtonDown(0) || Input::ButtonHeld(0) || Input::ButtonUp(0)) << "frame " << f + 1;
    }
}

// The touches lie on opposite sides of the centre, so their distance is twice the pointer's: 50
// away gives 100, 200 gives 400 and 10 gives 20.
TEST(InputEmulation, PinchDistanceFollowsTheDrag) {
    InputSystem in(Config(true));
    in.Inject(Down(1, 690, 360));
    in.ReadInput();
    // Reads the touches when called, so it always measures the frame that ReadInput produced last.
    auto distance = [] { return Vec2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position); };
    EXPECT_FLOAT_EQ(distance(), 100);
    in.Inject(MoveTo(840, 360));
    in.ReadInput();
    EXPECT_FLOAT_EQ(distance(), 400);
    in.Inject(MoveTo(650, 360));
    in.ReadInput();
    EXPECT_FLOAT_EQ(distance(), 20);
}

// With emulation off the buttons still work, but neither the mouse nor a real finger makes a
// touch. Pressing the right button in the second frame leaves the state of the left one as it was.
TEST(InputEmulation, OffMeansMouseOnlyAndNotAndroid) {
    InputSystem in(Config(false));
    EXPECT_FALSE(Input::IsAndroid());
    RunSteps(in, {
        {{Down(0, 100, 100)}, {}, true, true, false},
        {{MoveTo(200, 100), Down(1, 300, 300)}, {}, false, true, false},
        {{InputEvent::Finger(K::FingerDown, 5, {10, 10})}, {}, false, true, false},
        {{Up(0, 200, 100)}, {}, false, false, true},
    });
    // The last event was the release at window (200, 100), so the pointer is at y 720 - 100 = 620.
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 200);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, 620);

    // Constructing a system is enough to change what the static Input reports: no ReadInput is
    // needed, and `in` is still alive.
    InputSystem on(Config(true));
    EXPECT_TRUE(Input::IsAndroid());
}

// An end counts only if its press or finger is known. Otherwise a stray release would show up as
// ButtonUp or as an Ended touch that never began.
TEST(InputEmulation, EndsWithoutABeginAreIgnored) {
    struct Case {
        const char* name;
        // Each inner list is one frame. The two longer cases first run a proper press and end, so
        // the extra end arrives after the touch is gone.
        std::vector<std::vector<InputEvent>> frames;  // the last frame is checked
    };
    std::vector<Case> cases = {
        {"left release without press", {{Up(0, 10, 10)}}},
        {"right release without press", {{Up(1, 10, 10)}}},
        {"finger up without down", {{InputEvent::Finger(K::FingerUp, 42, {10, 10})}}},
        {"finger moves without down", {{InputEvent::Finger(K::FingerMotion, 42, {10, 10})}}},
        {"second release of one press", {{Down(0, 10, 10)}, {Up(0, 10, 10)}, {Up(0, 10, 10)}}},
        {"second end of one finger",
         {{InputEvent::Finger(K::FingerDown, 3, {5, 5})}, {InputEvent::Finger(K::FingerUp, 3, {5, 5})},
          {InputEvent::Finger(K::FingerUp, 3, {5, 5})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new system for each case, so that no held button or finger carries over.
        InputSystem in(Config(true));
        for (const auto& frame : c.frames) {
            for (const InputEvent& e : frame) in.Inject(e);
            in.ReadInput();
        }
        EXPECT_FALSE(Input::ButtonUp(0));
        EXPECT_FALSE(Input::ButtonUp(1));
        EXPECT_EQ(Input::TouchCount(), 0);
    }
}

// Ids are reused, list positions are not. Finger 900 keeps id 0 through the frame in which it
// ends; finger 902, one frame later, takes 0 again but is listed after the older touch 1. Code
// must follow a finger by fingerId, not by index.
TEST(InputEmulation, RealFingersGetTheLowestFreeIds) {
    InputSystem in(Config(true));
    auto f = [](K k, int64_t id, float x, float y) { return InputEvent::Finger(k, id, {x, y}); };
    RunSteps(in, {
        {{f(K::FingerDown, 900, 10, 20), f(K::FingerDown, 901, 30, 40)},
         {{0, TouchPhase::Began, {10, 700}, {0, 0}}, {1, TouchPhase::Began, {30, 680}, {0, 0}}}},
        {{f(K::FingerUp, 900, 12, 20)},
         {{0, TouchPhase::Ended, {12, 700}, {2, 0}}, {1, TouchPhase::Stationary, {30, 680}, {0, 0}}}},
        {{f(K::FingerDown, 902, 50, 60)},
         {{1, TouchPhase::Stationary, {30, 680}, {0, 0}}, {0, TouchPhase::Began, {50, 660}, {0, 0}}}},
    });
}

// Wheel steps within a frame are summed and then scaled, so 1 and 2 give 0.3. The case without
// events follows that one and expects 0, so the axis does not keep the previous frame's value.
TEST(InputAxis, ScrollWheelIsStepsTimesATenth) {
    InputSystem in(Config(true));
    struct Case {
        std::vector<float> steps;
        float axis;
    };
    std::vector<Case> cases = {{{1}, 0.1f}, {{-1}, -0.1f}, {{1, 2}, 0.3f}, {{}, 0.0f}, {{0.5f}, 0.05f}};
    for (const Case& c : cases) {
        for (float s : c.steps) in.Inject(InputEvent::WheelSteps(s));
        in.ReadInput();
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), c.axis) << c.steps.size() << " events";
    }
    // Steps are injected here too, to show that the wheel does not reach another axis.
    in.Inject(InputEvent::WheelSteps(3));
    in.ReadInput();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
}

// Down and Up last for one frame, while Held stays from press to release. The second ReadInput has
// no events: it ends Down and leaves Held set.
TEST(InputKeys, DownHeldUpByNameInAnyCase) {
    InputSystem in(Config(true));
    in.Inject(InputEvent::Key("Escape", true));
    in.ReadInput();
    EXPECT_TRUE(Input::KeyDown("escape"));
    EXPECT_TRUE(Input::KeyHeld("Escape"));
    EXPECT_FALSE(Input::KeyDown("Space"));
    in.ReadInput();
    EXPECT_FALSE(Input::KeyDown("Escape"));
    EXPECT_TRUE(Input::KeyHeld("Escape"));
    in.Inject(InputEvent::Key("Escape", false));
    in.ReadInput();
    EXPECT_TRUE(Input::KeyUp("Escape"));
    EXPECT_FALSE(Input::KeyHeld("Escape"));

    // The phone's back key is Escape to the game.
    in.Inject(InputEvent::Key("AC Back", true));
    in.ReadInput();
    EXPECT_TRUE(Input::KeyDown("Escape"));
}

TEST(InputPointer, PressPointForCollidersNeedsTheCameraConverter) {
    InputSystem in(Config(true));
    // The converter is static and outlives an InputSystem, so it is set explicitly at the start
    // and cleared again at the end, to keep this test and others apart.
    Input::screenToWorld = nullptr;
    in.Inject(Down(0, 100, 100));
    in.ReadInput();
    EXPECT_FALSE(in.PointerPressWorld().has_value());

    Input::screenToWorld = [](Vec2 s) { return Vec2{s.x / 100, s.y / 100}; };
    in.Inject(Up(0, 100, 100));
    in.ReadInput();
    EXPECT_FALSE(in.PointerPressWorld().has_value()) << "a release is no press";
    // The converter is given screen points with y up: window (300, 520) becomes (300, 200), and
    // dividing by 100 gives (3, 2).
    in.Inject(Down(0, 300, 520));
    in.ReadInput();
    std::optional<Vec2> w = in.PointerPressWorld();
    // Must stop the test here, since the optional is dereferenced below.
    ASSERT_TRUE(w.has_value());
    EXPECT_FLOAT_EQ(w->x, 3);
    EXPECT_FLOAT_EQ(w->y, 2);
    in.ReadInput();
    EXPECT_FALSE(in.PointerPressWorld().has_value()) << "only in the frame of the press";
    Input::screenToWorld = nullptr;
}

// FromSdl only translates an event and returns nothing for those to be dropped. The caller injects
// the result, so real and injected input are handled by the same code from there on.
TEST(InputSdl, SdlEventsTakeTheInjectedPath) {
    InputSystem in(Config(true));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 40;
    e.button.y = 700;
    std::optional<InputEvent> ev = in.FromSdl(e);
    ASSERT_TRUE(ev.has_value());
    in.Inject(*ev);
    in.ReadInput();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 20);
    EXPECT_TRUE(Input::ButtonDown(0));

    // A mouse event SDL made from a finger moves the pointer but makes no second touch.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.type = SDL_MOUSEMOTION;
    e.motion.which = SDL_TOUCH_MOUSEID;
    e.motion.x = 400;
    e.motion.y = 100;
    ev = in.FromSdl(e);
    ASSERT_TRUE(ev.has_value());
    EXPECT_TRUE(ev->fromTouch);
    in.Inject(*ev);
    in.ReadInput();
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 400);
    // The left button is still held from above, so its touch exists, but it stays at 40 while the
    // pointer goes to 400.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 40);

    struct WheelCase {
        float preciseY;
        uint32_t direction;
        float steps;
    };
    // A flipped wheel reports its amounts with the opposite sign, so 2 has to come out as -2 to
    // mean the same movement.
    for (WheelCase w : {WheelCase{1, SDL_MOUSEWHEEL_NORMAL, 1}, WheelCase{2, SDL_MOUSEWHEEL_FLIPPED, -2}}) {
        SDL_Event we{};
        we.type = SDL_MOUSEWHEEL;
        we.wheel.preciseY = w.preciseY;
        we.wheel.y = static_cast<Sint32>(w.preciseY);
        we.wheel.direction = w.direction;
        ev = in.FromSdl(we);
        ASSERT_TRUE(ev.has_value());
        EXPECT_FLOAT_EQ(ev->wheel, w.steps);
    }

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    ev = in.FromSdl(key);
    ASSERT_TRUE(ev.has_value());
    EXPECT_EQ(ev->key, "Escape");
    key.key.repeat = 1;
    EXPECT_FALSE(in.FromSdl(key).has_value()) << "key repeats are no new presses";

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    ev = in.FromSdl(finger);
    ASSERT_TRUE(ev.has_value());
    EXPECT_EQ(ev->kind, K::FingerDown);
    // SDL gives finger positions as fractions of the window: 0.5 * 1280 = 640 and 0.25 * 720 =
    // 180. That is still window space with y down; the flip comes later, when touches are
    // reported.
    EXPECT_FLOAT_EQ(ev->position.x, 640);
    EXPECT_FLOAT_EQ(ev->position.y, 180);
}

// With no touches, index 0 already equals the count and must throw; a negative index is refused in
// the same way.
TEST(InputPointer, GetTouchPastTheCountThrows) {
    InputSystem in(Config(true));
    in.ReadInput();
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}
