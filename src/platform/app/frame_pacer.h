#pragma once
// Keeps a windowed frame loop to the display's rate where vsync does not (virtual
// displays, drivers that ignore it): after each frame, how long to sleep so that
// frames start one display period apart. Frames that already take a period (vsync
// blocking in the present, or a slow frame) never sleep, and a late frame starts the
// schedule again from now instead of running a burst of short frames to catch up.
#include <cstdint>

namespace sf {

class FramePacer {
public:
    // `ticksPerSecond`: the clock's rate (SDL's performance counter).
    FramePacer(uint64_t ticksPerSecond, uint64_t now) : _ticksPerSecond(ticksPerSecond), _next(now) {}

    // The display's refresh rate in Hz; anything unusable (0, as many drivers report)
    // counts as 60.
    void SetRate(int hz) { _hz = hz >= 24 && hz <= 1000 ? hz : 60; }
    int Rate() const { return _hz; }

    // Called when a frame is done at `now`; the ticks to sleep before the next one.
    uint64_t Wait(uint64_t now) {
        _next += _ticksPerSecond / static_cast<uint64_t>(_hz);
        if (now >= _next) {
            _next = now;
            return 0;
        }
        return _next - now;
    }

private:
    uint64_t _ticksPerSecond;
    uint64_t _next;
    int _hz = 60;
};

}  // namespace sf
