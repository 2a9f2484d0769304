/*
 * Turns queued input events into one steady snapshot per frame, which the static facade reads
 * through a global pointer to the current system. ReadInput clears the one-frame flags, queues SDL
 * events behind injected ones, applies the queue in order and builds the touch list from the
 * slots. A handler that returns false leaves its event at the front and ends the frame's
 * processing, so later events wait too and their order holds.
 */
#include "platform/services/input.h"
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <SDL.h>

namespace sf {
namespace {

#ifdef __ANDROID__
constexpr bool kAndroidBuild = true;
#else
constexpr bool kAndroidBuild = false;
#endif

InputSystem* g_current = nullptr;

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The phone's back key arrives as "AC Back"; the game knows it as Escape.
std::string CanonicalKey(const std::string& name) {
    // Applied to event names and queries alike, so "Escape", "ESCAPE" and "AC Back" all meet in
    // the key sets as "escape".
    std::string k = Lower(name);
    if (k == "ac back" || k == "back") return "escape";
    return k;
}

// SDL numbers the middle button before the right one, while the game has right as 1 and middle as
// 2, hence the mapping. -1 marks a button the game does not track, and FromSdl drops its events.
int SdlButton(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

// ---- events ----

InputEvent InputEvent::Button(int button, bool down, Vec2 windowPos) {
    InputEvent e;
    e.kind = down ? Kind::ButtonDown : Kind::ButtonUp;
    e.button = button;
    e.position = windowPos;
    return e;
}
InputEvent InputEvent::MotionTo(Vec2 windowPos) {
    InputEvent e;
    e.kind = Kind::Motion;
    e.position = windowPos;
    return e;
}
InputEvent InputEvent::WheelSteps(float steps) {
    InputEvent e;
    e.kind = Kind::Wheel;
    e.wheel = steps;
    return e;
}
InputEvent InputEvent::Key(const std::string& name, bool down) {
    InputEvent e;
    e.kind = down ? Kind::KeyDown : Kind::KeyUp;
    e.key = name;
    return e;
}
InputEvent InputEvent::Finger(Kind kind, int64_t finger, Vec2 windowPos) {
    InputEvent e;
    e.kind = kind;
    e.finger = finger;
    e.position = windowPos;
    return e;
}

// ---- the subsystem ----

InputSystem::InputSystem(InputConfig config) : _config(config), _previous(g_current) { g_current = this; }

InputSystem::~InputSystem() {
    // Hands the facade back to the system that was current when this one was made. If another has
    // taken over since, the pointer is left alone.
    if (g_current == this) g_current = _previous;
}

InputSystem* InputSystem::Current() { return g_current; }

void InputSystem::Inject(const InputEvent& e) { _pending.push_back(e); }

int InputSystem::AddEventListener(std::function<void(const SDL_Event&)> listener) {
    int id = _nextListener++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void InputSystem::RemoveEventListener(int id) {
    std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
}

void InputSystem::SetScreenSize(int width, int height) {
    _config.screenWidth = std::max(1, width);
    _config.screenHeight = std::max(1, height);
}

// On desktop, real fingers count only while emulation is on; an Android build accepts them either
// way.
bool InputSystem::TouchesEnabled() const { return _config.touchEmulation || kAndroidBuild; }

std::optional<InputEvent> InputSystem::FromSdl(const SDL_Event& e) const {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = SdlButton(e.button.button);
            if (b < 0) return std::nullopt;
            InputEvent ev = InputEvent::Button(b, e.type == SDL_MOUSEBUTTONDOWN,
                                               {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            // SDL can make mouse events out of finger events and marks them with this id. The flag
            // keeps them from driving an emulated touch beside the finger's own.
            ev.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            return ev;
        }
        case SDL_MOUSEMOTION: {
            InputEvent ev = InputEvent::MotionTo({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            ev.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
            return ev;
        }
        case SDL_MOUSEWHEEL: {
            float y = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            if (y == 0) return std::nullopt;
            return InputEvent::WheelSteps(y);
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return std::nullopt;
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            if (!name || !*name) return std::nullopt;
            return InputEvent::Key(name, e.type == SDL_KEYDOWN);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            Vec2 p{e.tfinger.x * static_cast<float>(_config.screenWidth),
                   e.tfinger.y * static_cast<float>(_config.screenHeight)};
            InputEvent::Kind k = e.type == SDL_FINGERDOWN   ? InputEvent::Kind::FingerDown
                                 : e.type == SDL_FINGERUP ? InputEvent::Kind::FingerUp
                                                          : InputEvent::Kind::FingerMotion;
            // On a 1280x720 screen a finger at (0.25, 0.25) becomes (320, 180), still y down;
            // Process later flips it to (320, 540).
            return InputEvent::Finger(k, static_cast<int64_t>(e.tfinger.fingerId), p);
        }
        default:
            return std::nullopt;
    }
}

void InputSystem::ReadInput() {
    BeginFrame();
    if (_config.pollSdl) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
                SetScreenSize(e.window.data1, e.window.data2);
            auto listeners = _listeners;  // a listener may remove itself
            // Because this walks the copy, a listener added now first hears the next event, and
            // one removed by another listener still gets this one.
            for (auto& [id, l] : listeners) l(e);
            if (_config.sdlInputEvents)
                if (auto ev = FromSdl(e)) _pending.push_back(*ev);
        }
    }
    while (!_pending.empty()) {
        // A press and release polled together show ButtonDown in this frame; the release is
        // refused, stays queued and shows ButtonUp in the next. An event is popped only once it
        // has been handled.
        if (!Process(_pending.front())) break;
        _pending.pop_front();
    }
    BuildTouches();
}

void InputSystem::BeginFrame() {
    // Ended slots were kept for one frame so that the Ended phase could be read. Only now do their
    // ids become free.
    std::erase_if(_slots, [](const Slot& s) { return s.ended; });
    for (Slot& s : _slots) {
        s.lastFramePos = s.pos;
        s.began = false;
    }
    // held is left as it is, like _keysHeld and _pointer: those carry over between frames, while
    // everything reset here covers one frame.
    for (ButtonState& b : _buttons) b.down = b.up = b.changed = false;
    _keysDown.clear();
    _keysUp.clear();
    _keysChanged.clear();
    _wheel = 0;
    _pressPos.reset();
}

Vec2 InputSystem::ToScreen(Vec2 windowPos) const {
    return {windowPos.x, static_cast<float>(_config.screenHeight) - windowPos.y};
}

// Point reflection through the centre: on a 1280x720 screen (1000, 500) gives (280, 220), with
// (640, 360) midway.
Vec2 InputSystem::Mirror(Vec2 screenPos) const {
    const Vec2 screen{static_cast<float>(_config.screenWidth), static_cast<float>(_config.screenHeight)};
    return screen - screenPos;
}

bool InputSystem::IdInUse(int id) const {
    return std::any_of(_slots.begin(), _slots.end(), [id](const Slot& s) { return s.id == id; });
}

int InputSystem::FreeTouchId() const {
    int id = 0;
    while (IdInUse(id)) ++id;
    return id;
}

// Ignores the finger id for mouse sources, which have at most one live slot each. The pointer
// leads into _slots, so do not keep it across BeginTouch or BeginFrame.
InputSystem::Slot* InputSystem::FindSlot(Source source, int64_t finger) {
    for (Slot& s : _slots)
        if (!s.ended && s.source == source && (source != Source::Finger || s.finger == finger)) return &s;
    return nullptr;
}

bool InputSystem::HasSlot(Source source) const {
    return std::any_of(_slots.begin(), _slots.end(), [source](const Slot& s) { return !s.ended && s.source == source; });
}

bool InputSystem::BeginTouch(Source source, int64_t finger, Vec2 pos) {
    Slot s;
    s.id = FreeTouchId();
    s.source = source;
    s.finger = finger;
    s.pos = s.lastFramePos = pos;
    s.began = true;
    _slots.push_back(s);
    return true;
}

bool InputSystem::Process(const InputEvent& e) {
    using K = InputEvent::Kind;
    const Vec2 p = ToScreen(e.position);
    switch (e.kind) {
        case K::ButtonDown: return OnButtonDown(e, p);
        case K::ButtonUp: return OnButtonUp(e, p);
        case K::Motion: return OnMotion(e, p);
        case K::Wheel: return OnWheel(e);
        case K::KeyDown:
        case K::KeyUp: return OnKey(e);
        case K::FingerDown: return OnFingerDown(e, p);
        case K::FingerMotion: return OnFingerMotion(e, p);
        case K::FingerUp: return OnFingerUp(e, p);
    }
    return true;
}

bool InputSystem::OnButtonDown(const InputEvent& e, Vec2 p) {
    if (!ValidButton(e.button)) return true;
    ButtonState& b = _buttons[e.button];
    // One change per button and frame. Refusing before any state is touched lets the same event
    // run again next frame.
    if (b.changed) return false;
    if (b.held) return true;
    // Emulated touches come from the real mouse only; a finger already makes its own.
    const bool emulate = _config.touchEmulation && !e.fromTouch;
    const bool pinchActive = HasSlot(Source::PinchNear);
    const bool leftActive = HasSlot(Source::Left);
    // One emulated gesture at a time: the left button makes no touch during a pinch, nor the right
    // one during a left touch. The button state below changes all the same.
    const bool wantsTouch =
        emulate && ((e.button == 0 && !pinchActive) || (e.button == 1 && !leftActive && !pinchActive));
    // A touch id freed this frame is still reported as ended; wait for it to go.
    const bool endedThisFrame = std::any_of(_slots.begin(), _slots.end(), [](const Slot& s) { return s.ended; });
    // IdInUse still counts ended slots, so starting now would give a quick second tap id 1 instead
    // of 0.
    if (wantsTouch && endedThisFrame) return false;
    b.held = b.down = b.changed = true;
    _pointer = p;
    if (e.button == 0) _pressPos = p;
    if (wantsTouch && e.button == 0) BeginTouch(Source::Left, 0, p);
    if (wantsTouch && e.button == 1) {
        // The near touch goes first so that, with no other slots, it gets id 0 and the mirrored
        // one id 1.
        BeginTouch(Source::PinchNear, 0, p);
        BeginTouch(Source::PinchFar, 0, Mirror(p));
    }
    return true;
}

bool InputSystem::OnButtonUp(const InputEvent& e, Vec2 p) {
    if (!ValidButton(e.button)) return true;
    ButtonState& b = _buttons[e.button];
    if (!b.held) return true;  // a release without its press
    // Still held but already changed means the press came in this frame; waiting keeps ButtonHeld
    // true for at least one frame.
    if (b.changed) return false;
    b.held = false;
    b.up = b.changed = true;
    _pointer = p;
    if (e.button == 0)
        if (Slot* s = FindSlot(Source::Left)) { s->pos = p; s->ended = true; }
    if (e.button == 1) {
        if (Slot* s = FindSlot(Source::PinchNear)) { s->pos = p; s->ended = true; }
        if (Slot* s = FindSlot(Source::PinchFar)) { s->pos = Mirror(p); s->ended = true; }
    }
    return true;
}

bool InputSystem::OnMotion(const InputEvent& e, Vec2 p) {
    _pointer = p;
    if (e.fromTouch) return true;
    if (Slot* s = FindSlot(Source::Left)) s->pos = p;
    if (Slot* s = FindSlot(Source::PinchNear)) s->pos = p;
    // Both ends of the pinch move: 10 pixels right at the pointer is 10 left here, so the
    // horizontal gap changes by 20.
    if (Slot* s = FindSlot(Source::PinchFar)) s->pos = Mirror(p);
    return true;
}

bool InputSystem::OnWheel(const InputEvent& e) {
    _wheel += e.wheel;
    return true;
}

bool InputSystem::OnKey(const InputEvent& e) {
    const std::string k = CanonicalKey(e.key);
    if (k.empty()) return true;
    const bool down = e.kind == InputEvent::Kind::KeyDown;
    if (down == (_keysHeld.count(k) > 0)) return true;  // no change (or a release without a press)
    // Past the check above the key really flips, and a second flip in one frame has to wait.
    // Press, release, press of one key thus takes three frames.
    if (_keysChanged.count(k)) return false;
    _keysChanged.insert(k);
    if (down) {
        _keysHeld.insert(k);
        _keysDown.insert(k);
    } else {
        _keysHeld.erase(k);
        _keysUp.insert(k);
    }
    return true;
}

bool InputSystem::OnFingerDown(const InputEvent& e, Vec2 p) {
    if (!TouchesEnabled()) return true;
    // Looks at ended slots too, unlike FindSlot: a finger id that returns in the frame it ended
    // waits until BeginFrame erases the old slot.
    for (const Slot& s : _slots)
        if (s.source == Source::Finger && s.finger == e.finger) return !s.ended;  // ended: wait; else a repeat
    BeginTouch(Source::Finger, e.finger, p);
    return true;
}

bool InputSystem::OnFingerMotion(const InputEvent& e, Vec2 p) {
    if (Slot* s = FindSlot(Source::Finger, e.finger)) s->pos = p;
    return true;
}

bool InputSystem::OnFingerUp(const InputEvent& e, Vec2 p) {
    Slot* s = FindSlot(Source::Finger, e.finger);
    if (!s) return true;  // an end without its begin
    // A touch reports one phase per frame, so ending it now would lose Began. A quick tap gives
    // Began, then Ended in the next frame.
    if (s->began) return false;
    s->pos = p;
    s->ended = true;
    return true;
}

void InputSystem::BuildTouches() {
    _touches.clear();
    // Slots stay in the order they began, so a touch's index can shift when an earlier one goes;
    // fingerId stays the same throughout.
    for (const Slot& s : _slots) {
        Touch t;
        t.fingerId = s.id;
        t.position = s.pos;
        if (s.began) {
            t.phase = TouchPhase::Began;
        } else {
            // Covers all of the frame's motions: x from 100 to 110 to 130 gives 30. A touch that
            // moves and ends in one frame is Ended, with that delta.
            t.deltaPosition = s.pos - s.lastFramePos;
            if (s.ended) t.phase = TouchPhase::Ended;
            else t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        _touches.push_back(t);
    }
}

std::optional<Vec2> InputSystem::PressPosition() const { return _pressPos; }

std::optional<Vec2> InputSystem::PointerPressWorld() {
    if (!_pressPos || !Input::screenToWorld) return std::nullopt;
    return Input::screenToWorld(*_pressPos);
}

bool InputSystem::KeyDown(const std::string& name) const { return _keysDown.count(CanonicalKey(name)) > 0; }
bool InputSystem::KeyHeld(const std::string& name) const { return _keysHeld.count(CanonicalKey(name)) > 0; }
bool InputSystem::KeyUp(const std::string& name) const { return _keysUp.count(CanonicalKey(name)) > 0; }

// ---- facade ----

std::function<Vec2(Vec2)> Input::screenToWorld;

int Input::TouchCount() { return g_current ? static_cast<int>(g_current->Touches().size()) : 0; }

Touch Input::GetTouch(int index) {
    if (!g_current || index < 0 || index >= TouchCount())
        throw std::out_of_range("no touch " + std::to_string(index) + " (touch count " +
                                std::to_string(TouchCount()) + ")");
    return g_current->Touches()[static_cast<size_t>(index)];
}

bool Input::ButtonDown(int button) { return g_current && g_current->ButtonDown(button); }
bool Input::ButtonHeld(int button) { return g_current && g_current->ButtonHeld(button); }
bool Input::ButtonUp(int button) { return g_current && g_current->ButtonUp(button); }

Vec3 Input::PointerPosition() { return g_current ? Vec3(g_current->PointerPosition(), 0) : Vec3{}; }

float Input::GetAxis(std::string_view name) {
    if (name == "Mouse ScrollWheel") return g_current ? g_current->WheelSteps() * 0.1f : 0.0f;
    return 0;
}

// Emulation is read from the current system, so a desktop run with it on answers true; without a
// system only the build decides.
bool Input::IsAndroid() { return kAndroidBuild || (g_current && g_current->TouchEmulation()); }

bool Input::KeyDown(const std::string& name) { return g_current && g_current->KeyDown(name); }
bool Input::KeyHeld(const std::string& name) { return g_current && g_current->KeyHeld(name); }
bool Input::KeyUp(const std::string& name) { return g_current && g_current->KeyUp(name); }

Vec2 Input::ScreenSize() {
    return g_current ? Vec2(static_cast<float>(g_current->ScreenWidth()), static_cast<float>(g_current->ScreenHeight()))
                     : Vec2{};
}

}  // namespace sf
