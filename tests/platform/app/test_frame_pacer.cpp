// Frame pacing of the window without vsync: frames start one display period apart,
// slow frames never sleep, and a late frame does not cause a burst to catch up.
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "platform/app/frame_pacer.h"

using sf::FramePacer;

namespace {
constexpr uint64_t kHz = 1000000;  // a microsecond clock

// Runs frames that each take `took[i]` microseconds and sleep as told; the start
// times of the frames after the first.
std::vector<uint64_t> Starts(FramePacer& pacer, const std::vector<uint64_t>& took, uint64_t t0 = 0) {
    std::vector<uint64_t> starts;
    uint64_t now = t0;
    for (uint64_t t : took) {
        now += t;
        now += pacer.Wait(now);
        starts.push_back(now);
    }
    return starts;
}
}  // namespace

TEST(FramePacer, FastFramesSleepToTheDisplayRate) {
    struct Case {
        int reported;  // what the display says, in Hz
        uint64_t period;
    };
    for (const Case c : {Case{60, 16666}, Case{144, 6944}, Case{0, 16666}, Case{-1, 16666}, Case{100000, 16666}}) {
        SCOPED_TRACE(c.reported);
        FramePacer pacer(kHz, 0);
        pacer.SetRate(c.reported);
        const std::vector<uint64_t> starts = Starts(pacer, std::vector<uint64_t>(120, 1000));
        for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], (i + 1) * c.period) << "frame " << i;
    }
}

TEST(FramePacer, FramesThatTakeAPeriodNeverSleep) {
    FramePacer pacer(kHz, 0);
    uint64_t now = 0;
    // As with vsync: the present returns a little after each refresh.
    for (int i = 0; i < 600; ++i) {
        now += 16683;  // a 59.94 Hz display that says 60
        ASSERT_EQ(pacer.Wait(now), 0u) << "frame " << i;
    }
}

TEST(FramePacer, ALateFrameRestartsTheScheduleWithoutABurst) {
    FramePacer pacer(kHz, 0);
    // Two quick frames, one that takes 100 ms, then quick ones again.
    const std::vector<uint64_t> starts = Starts(pacer, {1000, 1000, 100000, 1000, 1000, 1000});
    EXPECT_EQ(starts[1], 2 * 16666u);
    const uint64_t late = starts[2];
    EXPECT_EQ(late, starts[1] + 100000);
    for (size_t i = 3; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 16666u) << "frame " << i;
}
