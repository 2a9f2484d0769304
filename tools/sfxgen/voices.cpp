/*
 * Renders each sound offline into a fresh buffer of samples, one generator per kind of instrument.
 * Pluck and Struck (which Bell and Marimba feed with partial tables) sum sines through
 * AddDecayingSine and then shape both ends; the drums and EPiano run phase accumulators and
 * filters sample by sample; Modal, Grains and Voice push noise or pulses through resonant filters.
 * Generators that take an Rng share the caller's sequence, so an added or removed draw changes
 * every later random sound. Nothing here limits the level, so overlapping parts can exceed 1.
 */
#include "voices.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace sfx {

namespace {
// Adds an exponentially decaying sine starting at phase 0 (so it starts from silence).
void AddDecayingSine(Buffer& b, double hz, double amp, double decay, int rate) {
    // Partials near or above half the sample rate would alias, so they are dropped silently: at
    // 48000 Hz the limit is 21600 Hz.
    if (hz <= 0.0 || hz >= 0.45 * rate || amp == 0.0) return;
    const double w = kTwoPi * hz / rate;
    const double r = std::exp(-1.0 / (decay * rate));
    // One complex multiply per sample turns z by w and shrinks it by r, replacing a sin and an exp
    // call. After decay * rate samples the level is down to 1/e.
    const std::complex<double> step = std::polar(r, w);
    std::complex<double> z(amp, 0.0);
    const double floor = 1e-5 * std::abs(amp);
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] += z.imag();
        z *= step;
        // The magnitude is tested only every 1024 samples because it costs a square root. The
        // floor is 100 dB below the start, reached after about 11.5 decay times.
        if ((i & 1023) == 0 && std::abs(z) < floor) break;
    }
}

void ShapeAttack(Buffer& b, double attack, int rate) {
    FadeIn(b, attack, rate);
    // The closing fade is 10 ms but at most a fifth of the sound, so a 20 ms sound gets 4 ms.
    FadeOut(b, std::min(0.01, 0.2 * static_cast<double>(b.size()) / rate), rate);
}
}  // namespace

Buffer Pluck(double hz, double seconds, int rate, const PluckParams& p) {
    Buffer b(Samples(seconds, rate), 0.0);
    const double top = std::min(p.maxHz, 0.45 * rate);
    for (int k = 1; k < 64; ++k) {
        // Stiff strings stretch their overtones: partial 10 lands at about 10.04 * hz. As fk rises
        // with k, the first one above the ceiling ends the loop.
        const double fk = k * hz * std::sqrt(1.0 + 0.00008 * k * k);
        if (fk > top) break;
        // A pluck at a node of a harmonic barely excites it: with position 0.25, the sine is zero
        // for k = 4 and only the 0.2 base remains.
        const double a = std::pow(k, -p.rolloff) *
                         (0.2 + 0.8 * std::abs(std::sin(kPi * k * p.position))) *
                         (1.0 - 0.7 * fk / top);  // fade partials towards the ceiling
        // With the default damping, partial 5 decays 1 + 0.45 * 4 = 2.8 times faster than the
        // fundamental.
        AddDecayingSine(b, fk, a, p.decay / (1.0 + p.damping * (k - 1)), rate);
    }
    ShapeAttack(b, p.attack, rate);
    return b;
}

Buffer Struck(double hz, const std::vector<Partial>& partials, double seconds, double attack,
              int rate) {
    Buffer b(Samples(seconds, rate), 0.0);
    for (const Partial& q : partials) AddDecayingSine(b, hz * q.ratio, q.amp, q.decay, rate);
    ShapeAttack(b, attack, rate);
    return b;
}

// The close pair at 1.0 and 1.004 beats at 0.004 * hz, about 3.5 times a second for 880 Hz. Higher
// partials get shorter decays, so the strike is bright and the tail nearly pure.
Buffer Bell(double hz, double seconds, double decay, int rate) {
    return Struck(hz,
                  {{1.0, 1.0, decay},
                   {1.004, 0.35, decay * 0.9},  // slow beat: a little shimmer
                   {2.0, 0.30, decay * 0.5},
                   {3.0, 0.10, decay * 0.3},
                   {4.16, 0.10, decay * 0.2},
                   {5.43, 0.05, decay * 0.12}},
                  seconds, 0.0015, rate);
}

Buffer Marimba(double hz, double seconds, int rate) {
    // High bars ring shorter: 0.45 s at 220 Hz, 0.225 s at 880 Hz. The clamp takes over below
    // about 124 Hz and above about 3094 Hz.
    const double d = std::clamp(0.45 * std::sqrt(220.0 / hz), 0.12, 0.6);
    return Struck(hz, {{1.0, 1.0, d}, {3.93, 0.22, d * 0.22}, {9.2, 0.05, d * 0.08}}, seconds,
                  0.002, rate);
}

Buffer EPiano(double hz, double seconds, double velocity, int rate) {
    Buffer b(Samples(seconds, rate));
    double pc = 0.0, pm = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Velocity changes only the brightness, not the level. At velocity 1 the index starts at
        // 1.95 and settles towards 0.35.
        const double index = velocity * (1.6 * std::exp(-t / 0.12) + 0.35);
        const double m = std::sin(kTwoPi * pm);
        b[i] = std::sin(kTwoPi * pc + index * m) * AttackDecay(t, 0.002, 0.9) *
               (0.6 + 0.4 * std::exp(-t / 0.3));
        pc += hz / rate;
        pm += hz / rate;
        // Dropping whole cycles leaves the sine unchanged and keeps the phase small, so precision
        // holds in long notes.
        pc -= std::floor(pc);
        pm -= std::floor(pm);
    }
    FadeOut(b, 0.02, rate);
    return b;
}

Buffer Kick(double seconds, double startHz, double endHz, double decay, int rate) {
    Buffer b(Samples(seconds, rate));
    double ph = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The pitch falls with a 25 ms time constant: from 150 to 50 Hz, it is near 87 Hz after 25
        // ms.
        const double f = endHz + (startHz - endHz) * std::exp(-t / 0.025);
        b[i] = std::sin(kTwoPi * ph) * AttackDecay(t, 0.001, decay);
        // Phase must be accumulated because f changes; computing sin(kTwoPi * f * t) instead would
        // bend the pitch wrongly.
        ph += f / rate;
    }
    FadeOut(b, 0.01, rate);
    return b;
}

Buffer Snare(double seconds, double tone, double noiseLowpassHz, int rate, Rng& rng) {
    Buffer b(Samples(seconds, rate));
    Biquad hp = Biquad::Highpass(900.0, 0.7, rate);
    Biquad lp = Biquad::Lowpass(noiseLowpassHz, 0.7, rate);
    double p1 = 0.0, p2 = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Two unrelated pitches make the drum body. It decays faster than the noise below (0.05
        // against 0.09), so the tail is mostly rattle; tone scales the body alone.
        const double body = (std::sin(kTwoPi * p1) + 0.5 * std::sin(kTwoPi * p2)) *
                            AttackDecay(t, 0.001, 0.05) * tone;
        p1 += 185.0 / rate;
        p2 += 330.0 / rate;
        const double n = lp.Process(hp.Process(rng.Bipolar())) * AttackDecay(t, 0.001, 0.09);
        b[i] = body + n;
    }
    FadeOut(b, 0.01, rate);
    return b;
}

Buffer Shaker(double seconds, int rate, Rng& rng) {
    Buffer b(Samples(seconds, rate));
    Biquad bp = Biquad::Bandpass(5500.0, 1.2, rate);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The slower attack, 0.006 against the drums' 0.001, makes this a swish rather than a hit.
        b[i] = bp.Process(rng.Bipolar()) * AttackDecay(t, 0.006, 0.035);
    }
    FadeOut(b, 0.01, rate);
    return b;
}

Buffer Tom(double hz, double seconds, int rate, Rng& rng) {
    Buffer b(Samples(seconds, rate));
    double ph = 0.0;
    Biquad lp = Biquad::Lowpass(2500.0, 0.7, rate);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The pitch starts 40% sharp and relaxes to hz: a 100 Hz tom begins at 140 Hz. The noise
        // added below is the stick, gone long before the tone.
        const double f = hz * (1.0 + 0.4 * std::exp(-t / 0.04));
        b[i] = std::sin(kTwoPi * ph) * AttackDecay(t, 0.001, 0.14) +
               0.35 * lp.Process(rng.Bipolar()) * AttackDecay(t, 0.001, 0.03);
        ph += f / rate;
    }
    FadeOut(b, 0.01, rate);
    return b;
}

Buffer Modal(const std::vector<Mode>& modes, double exciterSeconds, double noiseMix, double seconds,
             int rate, Rng& rng) {
    const size_t n = Samples(seconds, rate);
    // At least two samples, since an empty exciter would leave the resonators silent.
    const size_t ex = std::max<size_t>(2, Samples(exciterSeconds, rate));
    Buffer exciter(ex);
    double sum = 0.0;
    for (size_t i = 0; i < ex; ++i) {
        const double w = 0.5 - 0.5 * std::cos(kTwoPi * (static_cast<double>(i) + 0.5) / static_cast<double>(ex));
        exciter[i] = w;
        sum += w;
    }
    // Dividing by the window's sum makes the smooth part add up to 1, so a longer exciter strikes
    // softer, not louder. This needs the finished sum, hence the second loop.
    for (size_t i = 0; i < ex; ++i)
        exciter[i] = (exciter[i] + noiseMix * rng.Bipolar() * exciter[i]) / sum;
    std::vector<Resonator> rs(modes.size());
    for (size_t m = 0; m < modes.size(); ++m)
        rs[m].Set(modes[m].hz, modes[m].decay, modes[m].amp, rate);
    Buffer b(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        // Once the exciter is spent the resonators ring on zero input, and must still be
        // processed.
        const double x = i < ex ? exciter[i] : 0.0;
        double y = 0.0;
        for (Resonator& r : rs) y += r.Process(x);
        b[i] = y;
    }
    FadeOut(b, std::min(0.02, 0.3 * seconds), rate);
    return b;
}

Buffer Grains(const GrainCloud& g, int rate, Rng& rng) {
    // The extra grainMax leaves room for a grain that starts just before g.seconds, so the result
    // is longer than asked: 0.52 s with the defaults.
    Buffer b(Samples(g.seconds + g.grainMax, rate), 0.0);
    double t = 0.0;
    while (t < g.seconds) {
        const double f = t / g.seconds;
        // Density moves geometrically, so both ends must be above zero. From 60 to 10, halfway
        // gives about 24.5 grains per second.
        const double density = g.density * std::pow(g.densityEnd / g.density, f);
        // The 0.999 keeps the logarithm's argument above zero for draws up to 1, which caps a gap
        // at about 6.9 / density.
        t += -std::log(1.0 - rng.Uniform() * 0.999) / density;  // Poisson spacing
        if (t >= g.seconds) break;
        const double len = rng.Range(g.grainMin, g.grainMax);
        // Equal chances per octave rather than per hertz: a draw of 0.5 between 800 and 3000 gives
        // about 1549 Hz.
        const double hz = g.lowHz * std::pow(g.highHz / g.lowHz, rng.Uniform());
        const double amp = rng.Range(0.3, 1.0) * std::exp(-t / g.levelDecay);
        // A new filter for each grain, so no ringing carries over from the one before.
        Biquad bp = Biquad::Bandpass(hz, g.q, rate);
        const size_t m = Samples(len, rate);
        const size_t at = Samples(t, rate);
        for (size_t i = 0; i < m && at + i < b.size(); ++i) {
            const double w = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(m));
            // Percussive grain: quick rise, longer fall.
            const double shape = w * std::exp(-3.0 * static_cast<double>(i) / static_cast<double>(m));
            b[at + i] += amp * shape * bp.Process(rng.Bipolar());
        }
    }
    return b;
}

Formants Vowel(char v) {
    switch (v) {
        case 'a':
            return {730, 1090, 2440};
        case 'e':
            return {530, 1840, 2480};
        case 'i':
            return {300, 2250, 3000};
        case 'o':
            return {570, 840, 2410};
        case 'u':
            return {320, 870, 2240};
        default:
            // Any other character, capitals included, gives a neutral vowel.
            return {500, 1500, 2500};
    }
}

Formants Mix(const Formants& a, const Formants& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.f1 + (b.f1 - a.f1) * t, a.f2 + (b.f2 - a.f2) * t, a.f3 + (b.f3 - a.f3) * t};
}

// The pitch, amp and formants callbacks run for every sample and have no defaults; calling an
// empty one throws std::bad_function_call. No fade is applied, so amp itself must bring both ends
// to silence.
Buffer Voice(const VoiceParams& p, int rate, Rng& rng) {
    Buffer b(Samples(p.seconds, rate));
    Osc osc, sub;
    Svf f1, f2, f3, fn;
    OnePoleLp srcLp, srcLp2, wander;
    srcLp.Set(p.brightness, rate);
    srcLp2.Set(p.brightness * 1.5, rate);
    wander.Set(12.0, rate);
    Biquad notch = Biquad::Peak(1100.0 * p.formantScale, 2.0, -9.0 * p.nasal, rate);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Smoothed noise gives a slow wander. The draw happens even when jitter is 0, so changing
        // jitter leaves the breath noise the same.
        const double drift = wander.Process(rng.Bipolar()) * 8.0 * p.jitter;
        const double cents = p.vibratoCents * std::sin(kTwoPi * p.vibratoHz * t) + drift;
        const double f0 = p.pitch(t) * std::pow(2.0, cents / 1200.0);
        double src = osc.Saw(f0, rate);
        // Modulating at half the pitch makes alternate pulses differ, heard as roughness. With
        // growl 0.5 the gain swings between 0.5 and 1.5.
        if (p.growl > 0.0) src *= 1.0 + p.growl * sub.Sine(f0 * 0.5, rate);
        // Breath joins after the low-passes, so brightness does not dull it.
        src = srcLp2.Process(srcLp.Process(src)) + p.breath * rng.Bipolar();
        const Formants F = p.formants(t);
        const double s = p.formantScale;
        // Centre over bandwidth: the formants stay 90, 120 and 170 Hz wide at formantScale 1 and
        // widen with it. For 'a', q1 is about 8.1.
        const double q1 = F.f1 * s / 90.0, q2 = F.f2 * s / 120.0, q3 = F.f3 * s / 170.0;
        double y = f1.Bp(src, F.f1 * s, q1, rate) / q1 * 1.0 +
                   f2.Bp(src, F.f2 * s, q2, rate) / q2 * 0.55 +
                   f3.Bp(src, F.f3 * s, q3, rate) / q3 * 0.25;
        if (p.nasal > 0.0) {
            const double qn = 2.5;
            y += p.nasal * fn.Bp(src, 260.0 * s, qn, rate) / qn * 0.8;
            y = notch.Process(y);
        }
        b[i] = y * p.amp(t);
    }
    return b;
}

}  // namespace sfx
