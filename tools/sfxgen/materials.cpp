// Block sounds: knocks and breaks of wood, stone, ice and metal, made from resonant modes
// (the body) struck by a short exciter, plus noise grains for splinters, grit and shards.
#include <algorithm>
#include <cmath>

#include "clips.h"
#include "voices.h"

namespace sfx {

namespace {

// Works on a copy, so the shared mode tables stay as they are. Pitch multiplies the frequencies
// and decay the ring times, while the third value of each mode is kept: the 190 Hz, 0.05 plank
// mode scaled by 1.2 and 0.8 becomes 228 Hz and 0.04.
std::vector<Mode> Scaled(const std::vector<Mode>& modes, double pitch, double decay) {
    std::vector<Mode> out = modes;
    for (Mode& m : out) {
        m.hz *= pitch;
        m.decay *= decay;
    }
    return out;
}

// A burst of noise whose filter frequency slides from startHz towards endHz with a time constant
// of 0.3 of the length. From 2000 to 600 Hz over 0.04 s, it has reached about 1115 Hz after 12 ms.
// Tau shapes the loudness separately from that slide.
Buffer Body(int r, Rng& rng, double startHz, double endHz, double tau, double seconds) {
    // Declared outside the lambda so that one filter object runs through the whole burst; a new
    // one per sample would lose its state.
    Svf f;
    return Render(seconds, r, [&](double t, size_t) {
        const double hz = endHz + (startHz - endHz) * std::exp(-t / (seconds * 0.3));
        return f.Lp(rng.Bipolar(), hz, 0.8, r) * AttackDecay(t, 0.001, tau);
    });
}

// Keeps damping, predelay and spread the same for the break sounds, so that they seem to happen in
// one place; callers choose the amount, size and tail.
Buffer Room(const Buffer& b, int r, double wet, double size, double tail) {
    ReverbSettings s;
    s.wet = wet;
    s.size = size;
    s.damping = 0.5;
    s.tail = tail;
    s.predelay = 0.008;
    s.spread = 0.8;
    return Reverb(b, r, s);
}

// A plank: a few low, quickly damped modes.
const std::vector<Mode> kPlank = {{190, 0.05, 0.7},
                                  {420, 0.04, 1.0},
                                  {780, 0.025, 0.6},
                                  {1250, 0.015, 0.35},
                                  {2050, 0.008, 0.15}};
// Stone: lower and deader than wood.
const std::vector<Mode> kStone = {
    {150, 0.03, 1.0}, {360, 0.02, 0.7}, {610, 0.014, 0.5}, {1050, 0.01, 0.3}, {1700, 0.006, 0.15}};
// Ice: glassy, inharmonic, ringing.
const std::vector<Mode> kIce = {
    {1480, 0.14, 1.0}, {2630, 0.09, 0.55}, {3870, 0.06, 0.3}, {5350, 0.035, 0.12}};
// A free metal bar (ratios 1 : 2.76 : 5.40 : 8.93), the fundamental doubled slightly off
// so that it beats like a real piece of metal.
std::vector<Mode> Bar(double hz, double decay) {
    // The second mode sits 0.6 % above the first: at 620 Hz that is 623.7 Hz, a beat of nearly
    // four per second. Higher partials get shorter decays, so the strike starts bright and settles
    // to the fundamental.
    return {{hz, decay, 1.0},
            {hz * 1.006, decay * 0.9, 0.5},
            {hz * 2.756, decay * 0.55, 0.5},
            {hz * 5.404, decay * 0.3, 0.25},
            {hz * 8.933, decay * 0.18, 0.08}};
}
// A thick plate: denser, clangier partials.
std::vector<Mode> Plate(double hz, double decay) {
    static constexpr double kRatio[] = {1.0, 1.59, 2.14, 2.30, 2.65, 2.92, 3.16, 3.50, 4.06, 4.15};
    std::vector<Mode> m;
    for (size_t i = 0; i < std::size(kRatio); ++i) {
        const double k = static_cast<double>(i);
        // Higher partials are both shorter and quieter. The tenth has k = 9, so its decay is
        // divided by 3.25 and its level by 4.15.
        m.push_back({hz * kRatio[i], decay / (1.0 + 0.25 * k), 1.0 / (1.0 + 0.35 * k)});
    }
    return m;
}

// Thins out as it goes: density falls to 15 % of its start, so 350 ends at 52.5, and the level
// decay is half the length, whatever length the caller picks.
GrainCloud Splinters(double seconds, double density) {
    GrainCloud g;
    g.seconds = seconds;
    g.density = density;
    g.densityEnd = density * 0.15;
    g.grainMin = 0.001;
    g.grainMax = 0.005;
    g.lowHz = 1100;
    g.highHz = 3400;
    g.q = 3.0;
    g.levelDecay = seconds * 0.5;
    return g;
}

}  // namespace

Buffer WoodDamage(int r, int variant) {
    // Each variant has its own seed, 301 or 302, and a local generator, so its sound does not
    // depend on which clips were rendered before it. Adding or moving a draw shifts the random
    // values of the layers after it.
    Rng rng(301 + static_cast<uint64_t>(variant));
    Buffer b = Silence(0.32, r);
    if (variant == 0) {
        MixInto(b, Modal(kPlank, 0.0012, 0.6, 0.3, r, rng), 0.0, 1.0, r);
        MixInto(b, Body(r, rng, 2000, 600, 0.006, 0.04), 0.0, 0.25, r);
    } else {
        // Harder hit that starts to split the grain.
        MixInto(b, Modal(Scaled(kPlank, 1.2, 0.8), 0.0008, 0.8, 0.3, r, rng), 0.0, 1.0, r);
        // Starts 4 ms after the knock, so the splinters follow the hit instead of blurring its
        // attack.
        MixInto(b, Grains(Splinters(0.08, 350), r, rng), 0.004, 0.35, r);
    }
    Saturate(b, 1.8);  // rounds the first instant so the knock's body can be heard
    return b;
}

Buffer WoodDestroy(int r) {
    Rng rng(311);
    Buffer b = Silence(1.0, r);
    MixInto(b, Modal(Scaled(kPlank, 0.8, 1.2), 0.0015, 0.8, 0.4, r, rng), 0.0, 1.0, r);
    MixInto(b, Kick(0.2, 130, 60, 0.07, r), 0.0, 0.6, r);
    // Drives just the knock and the thump. The splinters and falling pieces are mixed in
    // afterwards, so they stay undistorted and do not alter how hard the hit is driven.
    Saturate(b, 2.0);
    MixInto(b, Grains(Splinters(0.5, 260), r, rng), 0.0, 0.6, r);
    // Pieces tumbling after the break.
    double t = 0.1;
    double level = 0.9;
    // Steps of 0.05 to 0.13 s from 0.1 s give at least six pieces, with random pitch and decay so
    // that they do not sound like one plank repeated. The bound keeps the last start at least 0.2
    // s before the end of the one-second buffer.
    while (t < 0.8) {
        MixInto(b,
                Modal(Scaled(kPlank, rng.Range(0.75, 1.5), rng.Range(0.6, 1.0)), 0.001, 0.7, 0.2, r,
                      rng),
                t, level * rng.Range(0.6, 1.0), r);
        t += rng.Range(0.05, 0.13);
        // The level runs 0.9, 0.72, 0.576 and so on, before the random factor.
        level *= 0.8;
    }
    Buffer out = Room(b, r, 0.12, 0.7, 0.0);
    // Comes after the reverb so that the fade also brings the reverberation down to silence at the
    // end of the clip.
    FadeOut(out, 0.2, r);
    return out;
}

Buffer StoneDamage(int r, int variant) {
    Rng rng(321 + static_cast<uint64_t>(variant));
    Buffer b = Silence(0.3, r);
    // The grain size, band and q are common to both variants; the branches must still set length,
    // densities and level decay before calling Grains.
    GrainCloud grit;
    grit.lowHz = 1400;
    grit.highHz = 4000;
    grit.grainMin = 0.001;
    grit.grainMax = 0.006;
    grit.q = 1.5;
    if (variant == 0) {
        MixInto(b, Modal(kStone, 0.002, 1.0, 0.25, r, rng), 0.0, 1.0, r);
        grit.seconds = 0.05;
        grit.density = 400;
        grit.densityEnd = 60;
        grit.levelDecay = 0.03;
        MixInto(b, Grains(grit, r, rng), 0.002, 0.25, r);
    } else {
        // Sharper knock with a chip breaking off.
        MixInto(b, Modal(Scaled(kStone, 1.5, 0.9), 0.0008, 1.0, 0.25, r, rng), 0.0, 1.0, r);
        grit.seconds = 0.14;
        grit.density = 350;
        grit.densityEnd = 30;
        grit.levelDecay = 0.06;
        MixInto(b, Grains(grit, r, rng), 0.003, 0.4, r);
    }
    // Added for both variants ahead of the saturation, so knock, grit and noise are driven
    // together, unlike in StoneDestroy.
    MixInto(b, Body(r, rng, 1500, 300, 0.015, 0.08), 0.0, 0.3, r);
    Saturate(b, 2.5);  // a little grit suits stone, and the knock's body comes forward
    return b;
}

Buffer StoneDestroy(int r) {
    Rng rng(331);
    Buffer b = Silence(1.2, r);
    MixInto(b, Kick(0.35, 110, 48, 0.14, r), 0.0, 0.9, r);
    MixInto(b, Body(r, rng, 1300, 180, 0.22, 0.7), 0.0, 0.9, r);
    MixInto(b, Modal(Scaled(kStone, 0.8, 1.3), 0.002, 1.0, 0.3, r, rng), 0.0, 0.8, r);
    // Placed before the crumble and the falling stones, so that just the initial blow is driven
    // and the long debris keeps its separate grains.
    Saturate(b, 2.5);
    GrainCloud crumble;
    crumble.seconds = 1.0;
    crumble.density = 260;
    crumble.densityEnd = 12;
    crumble.grainMin = 0.004;
    crumble.grainMax = 0.025;
    crumble.lowHz = 400;
    crumble.highHz = 2800;
    crumble.q = 1.5;
    crumble.levelDecay = 0.35;
    MixInto(b, Grains(crumble, r, rng), 0.01, 1.3, r);
    double t = 0.12;
    double level = 0.8;
    // Between about 7 and 19 stones, depending on the gaps drawn. Their pitch factor of 0.9 to 2.0
    // puts the lowest mode between 135 and 300 Hz, while the decay is left alone.
    while (t < 0.85) {
        MixInto(b, Modal(Scaled(kStone, rng.Range(0.9, 2.0), 1.0), 0.0012, 1.0, 0.15, r, rng), t,
                level * rng.Range(0.5, 1.0), r);
        t += rng.Range(0.04, 0.12);
        level *= 0.82;
    }
    Buffer out = Room(b, r, 0.15, 0.72, 0.0);
    FadeOut(out, 0.25, r);
    return out;
}

Buffer IceDamage(int r, int variant) {
    Rng rng(341 + static_cast<uint64_t>(variant));
    Buffer b = Silence(0.4, r);
    if (variant == 0) {
        MixInto(b, Modal(kIce, 0.0005, 0.4, 0.38, r, rng), 0.0, 1.0, r);
        // A quieter copy an octave down, its lowest mode at 740 Hz, gives weight under the glassy
        // ring and dies away sooner.
        MixInto(b, Modal(Scaled(kIce, 0.5, 0.6), 0.001, 0.4, 0.2, r, rng), 0.0, 0.35, r);
    } else {
        // A crack running through, with two chips ringing.
        GrainCloud crack;
        crack.seconds = 0.03;
        crack.density = 900;
        crack.densityEnd = 300;
        crack.grainMin = 0.0008;
        crack.grainMax = 0.003;
        crack.lowHz = 1800;
        crack.highHz = 4500;
        crack.q = 2.0;
        crack.levelDecay = 0.03;
        MixInto(b, Grains(crack, r, rng), 0.0, 0.7, r);
        MixInto(b, Modal(Scaled(kIce, 1.15, 0.8), 0.0004, 0.4, 0.35, r, rng), 0.004, 0.8, r);
        // The second chip is higher, shorter and quieter than the first and comes 31 ms after it,
        // so the two are heard as separate pieces.
        MixInto(b, Modal(Scaled(kIce, 1.55, 0.6), 0.0004, 0.4, 0.3, r, rng), 0.035, 0.45, r);
    }
    // Runs over the finished mix because scaled modes can reach past the cutoff: 5350 Hz times
    // 1.55 is about 8290 Hz.
    Lowpass(b, 8000, r);
    return b;
}

Buffer IceDestroy(int r) {
    Rng rng(351);
    Buffer b = Silence(1.0, r);
    MixInto(b, Body(r, rng, 3500, 1200, 0.03, 0.1), 0.0, 0.6, r);
    MixInto(b, Modal(Scaled(kIce, 0.7, 1.0), 0.0006, 0.4, 0.5, r, rng), 0.0, 0.8, r);
    for (int i = 0; i < 30; ++i) {
        const double u = rng.Uniform();
        // Squaring a uniform draw crowds the starts towards zero: u = 0.5 lands at about 0.2 s, so
        // roughly half of the shards fall in the first fifth of a second, and none starts later
        // than 0.76 s.
        const double t = 0.01 + 0.75 * u * u;  // most shards fall early
        // Later shards are also quieter: at 0.2 s the factor is about 0.56.
        const double level = rng.Range(0.2, 0.6) * std::exp(-t / 0.35);
        MixInto(b,
                Modal(Scaled(kIce, rng.Range(0.9, 2.2), rng.Range(0.25, 0.6)), 0.0004, 0.3, 0.15, r,
                      rng),
                t, level, r);
    }
    GrainCloud crunch;
    crunch.seconds = 0.35;
    crunch.density = 300;
    crunch.densityEnd = 20;
    crunch.grainMin = 0.001;
    crunch.grainMax = 0.005;
    crunch.lowHz = 1500;
    crunch.highHz = 4500;
    crunch.q = 2.0;
    crunch.levelDecay = 0.12;
    MixInto(b, Grains(crunch, r, rng), 0.0, 0.5, r);
    // Softens the dry mix before the reverb, so the room is not fed the harsh top of the highest
    // shards, whose modes can pass 11 kHz.
    Lowpass(b, 7500, r);
    Buffer out = Room(b, r, 0.22, 0.75, 0.0);
    FadeOut(out, 0.25, r);
    return out;
}

// Variant 0 is a clean ringing bar; any other value gives the plate. Neither is saturated, unlike
// the wood and stone knocks.
Buffer MetalDamage(int r, int variant) {
    Rng rng(361 + static_cast<uint64_t>(variant));
    Buffer b = Silence(0.6, r);
    if (variant == 0) {
        MixInto(b, Modal(Bar(620, 0.35), 0.0006, 0.3, 0.6, r, rng), 0.0, 1.0, r);
    } else {
        // Duller, heavier clunk on a plate.
        MixInto(b, Modal(Plate(410, 0.25), 0.0015, 0.4, 0.6, r, rng), 0.0, 1.0, r);
        MixInto(b, Body(r, rng, 1500, 400, 0.02, 0.08), 0.0, 0.3, r);
    }
    Lowpass(b, 8000, r);
    return b;
}

Buffer MetalDestroy(int r) {
    Rng rng(371);
    Buffer b = Silence(1.4, r);
    MixInto(b, Modal(Plate(185, 0.9), 0.002, 0.5, 1.4, r, rng), 0.0, 1.0, r);
    MixInto(b, Kick(0.3, 120, 55, 0.1, r), 0.0, 0.5, r);
    // A second, higher plate strikes 0.18 s after the first while that one still rings, so the
    // break is heard as two large parts coming down.
    MixInto(b, Modal(Plate(262, 0.6), 0.0015, 0.5, 1.1, r, rng), 0.18, 0.55, r);
    double t = 0.3;
    double level = 0.35;
    // Small bars scatter from 0.3 s, after both plates have struck, at least five of them. They
    // start at 0.35 and lose a fifth of their level each time, which keeps them behind the plates.
    while (t < 0.95) {
        MixInto(b,
                Modal(Bar(rng.Range(700, 1400), rng.Range(0.08, 0.18)), 0.0006, 0.3, 0.3, r, rng),
                t, level * rng.Range(0.6, 1.0), r);
        t += rng.Range(0.06, 0.14);
        level *= 0.8;
    }
    // The highest partial of a 1400 Hz bar lies near 12.5 kHz, so the cut tames the small pieces
    // most, and it does so before the reverb spreads them.
    Lowpass(b, 8000, r);
    Buffer out = Room(b, r, 0.16, 0.75, 0.0);
    FadeOut(out, 0.3, r);
    return out;
}

}  // namespace sfx
