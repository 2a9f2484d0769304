#pragma once
// Pointer, touch, wheel and key input. InputSystem is the subsystem that reads events
// once per frame (first thing in the frame); Input is the static facade game code reads.
//
// Every event goes through InputSystem::Inject, whether SDL delivered it (windowed runs)
// or the script runner made it (headless runs), so both take the same path.
//
// Screen positions are pixels, x right, y UP from the bottom-left corner. Events carry
// window coordinates as SDL gives them (y down from the top-left); Inject flips them.
//
// Desktop touch emulation (on unless turned off): the left button is the single touch;
// a right-button drag is a two-finger pinch about the window centre: touch 0 under the
// pointer, touch 1 mirrored through the centre. Without emulation there are no touches.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include "platform/core/engine.h"
#include "platform/core/math.h"

union SDL_Event;

namespace sf {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       // pixels, y up
    Vec2 deltaPosition;  // move since the previous frame (zero in the frame it began)
};

// Buttons: 0 primary (left), 1 secondary (right), 2 middle.
struct InputEvent {
    enum class Kind { ButtonDown, ButtonUp, Motion, Wheel, KeyDown, KeyUp, FingerDown, FingerMotion, FingerUp };
    Kind kind = Kind::Motion;
    int button = 0;
    Vec2 position;          // window pixels, y DOWN from the top-left
    float wheel = 0;        // steps; positive when the wheel turns forward
    std::string key;        // key name as SDL spells it ("Escape", "Space", "A")
    int64_t finger = 0;     // platform finger id
    bool fromTouch = false; // a mouse event the platform made from a finger

    static InputEvent Button(int button, bool down, Vec2 windowPos);
    static InputEvent MotionTo(Vec2 windowPos);
    static InputEvent WheelSteps(float steps);
    static InputEvent Key(const std::string& name, bool down);
    static InputEvent Finger(Kind kind, int64_t finger, Vec2 windowPos);
};

struct InputConfig {
    bool touchEmulation = true;
    // Read SDL's event queue each frame. Headless runs poll too (for quit), but drop
    // SDL's pointer and key events so that only injected input counts.
    bool pollSdl = false;
    bool sdlInputEvents = false;
    int screenWidth = 1280, screenHeight = 720;
};

class InputSystem : public Subsystem {
public:
    explicit InputSystem(InputConfig config = {});
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    // The instance the facade reads (the latest one made); nullptr when none.
    static InputSystem* Current();

    // Queued for the next ReadInput, after any events still waiting.
    void Inject(const InputEvent& e);
    // Converts an SDL event; nullopt for events that are not input.
    std::optional<InputEvent> FromSdl(const SDL_Event& e) const;
    // Every event polled from SDL (quit, window changes, keys...) goes to these
    // listeners as it arrives. Returns an id for RemoveEventListener.
    int AddEventListener(std::function<void(const SDL_Event&)> listener);
    void RemoveEventListener(int id);

    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _config.screenWidth; }
    int ScreenHeight() const { return _config.screenHeight; }
    bool TouchEmulation() const { return _config.touchEmulation; }

    // ---- Subsystem ----
    void ReadInput() override;
    std::optional<Vec2> PointerPressWorld() override;

    // ---- this frame's state (what the facade returns) ----
    const std::vector<Touch>& Touches() const { return _touches; }
    bool ButtonDown(int b) const { return ValidButton(b) && _buttons[b].down; }
    bool ButtonHeld(int b) const { return ValidButton(b) && _buttons[b].held; }
    bool ButtonUp(int b) const { return ValidButton(b) && _buttons[b].up; }
    Vec2 PointerPosition() const { return _pointer; }
    float WheelSteps() const { return _wheel; }
    bool KeyDown(const std::string& name) const;
    bool KeyHeld(const std::string& name) const;
    bool KeyUp(const std::string& name) const;
    // Where the primary button went down this frame (y up).
    std::optional<Vec2> PressPosition() const;
    bool TouchesEnabled() const;

private:
    struct ButtonState { bool held = false, down = false, up = false, changed = false; };
    enum class Source { Left, PinchNear, PinchFar, Finger };
    struct Slot {
        int id = 0;
        Source source = Source::Finger;
        int64_t finger = 0;
        Vec2 pos, lastFramePos;
        bool began = false, ended = false;
    };
    static bool ValidButton(int b) { return b >= 0 && b < 3; }
    void BeginFrame();
    // false: the event would undo a change made earlier this frame, so it waits for
    // the next frame (a press and its release are never seen in the same frame).
    bool Process(const InputEvent& e);
    // Process for each kind of event; `p` is the event's position on the screen.
    bool OnButtonDown(const InputEvent& e, Vec2 p);
    bool OnButtonUp(const InputEvent& e, Vec2 p);
    bool OnMotion(const InputEvent& e, Vec2 p);
    bool OnWheel(const InputEvent& e);
    bool OnKey(const InputEvent& e);
    bool OnFingerDown(const InputEvent& e, Vec2 p);
    bool OnFingerMotion(const InputEvent& e, Vec2 p);
    bool OnFingerUp(const InputEvent& e, Vec2 p);
    void BuildTouches();
    Vec2 ToScreen(Vec2 windowPos) const;
    Vec2 Mirror(Vec2 screenPos) const;
    int FreeTouchId() const;
    Slot* FindSlot(Source source, int64_t finger = 0);
    bool HasSlot(Source source) const;
    bool IdInUse(int id) const;
    bool BeginTouch(Source source, int64_t finger, Vec2 pos);

    InputConfig _config;
    std::deque<InputEvent> _pending;
    std::vector<Slot> _slots;
    std::vector<Touch> _touches;
    ButtonState _buttons[3];
    Vec2 _pointer;
    std::optional<Vec2> _pressPos;
    float _wheel = 0;
    std::set<std::string> _keysHeld, _keysDown, _keysUp, _keysChanged;  // lower-case names
    std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> _listeners;
    int _nextListener = 1;
    InputSystem* _previous = nullptr;
};

// The facade game code uses. Every call reads the current InputSystem; without one,
// nothing is pressed and there are no touches.
class Input {
public:
    static int TouchCount();
    // Throws std::out_of_range for an index past TouchCount().
    static Touch GetTouch(int index);
    static bool ButtonDown(int button);  // went down this frame
    static bool ButtonHeld(int button);  // is down (also in the frame it went down)
    static bool ButtonUp(int button);    // was released this frame
    static Vec3 PointerPosition();       // pixels, y up, depth 0
    // "Mouse ScrollWheel": wheel steps this frame times 0.1, positive forward. Other
    // names give 0.
    static float GetAxis(std::string_view name);
    // The platform check: true on Android and whenever touch emulation is on.
    static bool IsAndroid();
    // Key names as SDL spells them, any case ("Escape" is also the phone's back key).
    static bool KeyDown(const std::string& name);
    static bool KeyHeld(const std::string& name);
    static bool KeyUp(const std::string& name);
    static Vec2 ScreenSize();

    // Screen (pixels, y up) to world; the camera module sets it. Unset: colliders get
    // no pointer presses.
    static std::function<Vec2(Vec2 screen)> screenToWorld;
};

}  // namespace sf
