#pragma once
// Timed sequences: steps with waits between them, written as coroutines.
//
//   sf::Sequence Blink() {
//       ShowClosedEyes();
//       co_await sf::WaitSeconds(0.2f);   // game time: frozen while the time scale is 0
//       ShowOpenEyes();
//   }
//   StartSequence(Blink());
//
// A sequence belongs to the component that started it and ends with it (and when its
// object is deactivated). Waiting on another Sequence runs it as a nested step.
#include <exception>
#include <utility>
#include "platform/core/portable.h"

namespace sf {

class Sequence {
public:
    struct promise_type;
    using Handle = portable::coroutine_handle<promise_type>;

    enum class WaitKind { None, GameSeconds, RealSeconds, Frames, Nested };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double amount = 0;   // seconds, or frames, relative to when the wait began
        double due = 0;      // absolute time or frame, set by the runner
        bool armed = false;
        Handle nested{};     // the sequence being waited on
        Handle parent{};     // who waits on this one
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        portable::suspend_always initial_suspend() noexcept { return {}; }
        portable::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Sequence() = default;
    explicit Sequence(Handle h) : _h(h) {}
    Sequence(Sequence&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) { Destroy(); _h = std::exchange(o._h, {}); }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Destroy(); }

    Handle Release() { return std::exchange(_h, {}); }
    bool Valid() const { return static_cast<bool>(_h); }

    // co_await on a Sequence: run it as a nested step of this one.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    void await_suspend(Handle waiting) noexcept {
        waiting.promise().wait = WaitKind::Nested;
        waiting.promise().nested = _h;
        _h.promise().parent = waiting;
    }
    void await_resume() const noexcept {}

private:
    void Destroy() { if (_h) { _h.destroy(); _h = {}; } }
    Handle _h{};
};

namespace detail {
template <Sequence::WaitKind K>
struct WaitAwaiter {
    double amount;
    bool await_ready() const noexcept { return K != Sequence::WaitKind::Frames && amount <= 0; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = K;
        h.promise().amount = amount;
        h.promise().armed = false;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (scaled; nothing passes at time scale 0).
inline auto WaitSeconds(double s) { return detail::WaitAwaiter<Sequence::WaitKind::GameSeconds>{s}; }
// Waits this many seconds of unscaled time.
inline auto WaitRealSeconds(double s) { return detail::WaitAwaiter<Sequence::WaitKind::RealSeconds>{s}; }
// Resumes after n frames (n = 1: the next frame).
inline auto WaitFrames(int n = 1) { return detail::WaitAwaiter<Sequence::WaitKind::Frames>{double(n < 1 ? 1 : n)}; }

}  // namespace sf
