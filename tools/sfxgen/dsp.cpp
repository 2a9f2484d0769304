/*
 * Turns numbers into sound: seeded noise, filters, oscillators and envelopes give one value per
 * call, and the buffer functions shape, mix, reverberate and measure whole clips. Filters,
 * oscillators and the generator carry state from sample to sample, so each is stepped once per
 * sample, in time order. The one-pole low-pass and the resonator stay silent until Set has given
 * them coefficients, while the biquad factories return a filter that is ready to run.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace sfx {

Rng::Rng(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    // Zero is a fixed point of the shifts and XORs in Next(), so a zero state would yield nothing
    // but zeros.
    if (_state == 0) _state = 1;
    for (int i = 0; i < 4; ++i) Next();
}

uint64_t Rng::Next() {
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return _state * 0x2545F4914F6CDD1Dull;
}

double Rng::Uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the
    // largest result stays just below 1.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}
double Rng::Bipolar() {
    return Uniform() * 2.0 - 1.0;
}
double Rng::Range(double lo, double hi) {
    return lo + (hi - lo) * Uniform();
}

double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
double GainToDb(double gain) {
    return gain > 0.0 ? 20.0 * std::log10(gain) : -200.0;
}
size_t Samples(double seconds, int rate) {
    // Rounds to the nearest sample, so 0.0012 s at 44100 Hz (52.92) gives 53; negative times
    // become 0 before the unsigned cast.
    return seconds <= 0.0 ? 0 : static_cast<size_t>(std::lround(seconds * rate));
}

void OnePoleLp::Set(double hz, int rate) {
    a = 1.0 - std::exp(-kTwoPi * std::min(hz, 0.49 * rate) / rate);
}
double OnePoleLp::Process(double x) {
    z += a * (x - z);
    return z;
}

Svf::Out Svf::Process(double x, double hz, double q, int rate) {
    // tan() runs off to infinity at half the sample rate, so the cutoff stops at 0.48 of it; the
    // floor on q below avoids a division by zero.
    hz = std::clamp(hz, 5.0, 0.48 * rate);
    const double g = std::tan(kPi * hz / rate);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    // The outputs satisfy lp + k * bp + hp = x. The band output peaks at a gain of q, so a caller
    // wanting unity at the centre divides by q.
    return {v2, v1, x - k * v1 - v2};
}

namespace {
Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
}
double Omega(double hz, int rate) {
    return kTwoPi * std::clamp(hz, 5.0, 0.48 * rate) / rate;
}
}  // namespace

Biquad Biquad::Lowpass(double hz, double q, int rate) {
    const double w = Omega(hz, rate), c = std::cos(w), al = std::sin(w) / (2 * q);
    return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
}
Biquad Biquad::Highpass(double hz, double q, int rate) {
    const double w = Omega(hz, rate), c = std::cos(w), al = std::sin(w) / (2 * q);
    return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}
Biquad Biquad::Bandpass(double hz, double q, int rate) {
    const double w = Omega(hz, rate), c = std::cos(w), al = std::sin(w) / (2 * q);
    return Make(al, 0, -al, 1 + al, -2 * c, 1 - al);
}
Biquad Biquad::Peak(double hz, double q, double gainDb, int rate) {
    // A is the square root of the linear gain, hence 40 rather than 20: +6 dB gives A = 1.413, and
    // the centre gain is A * A = 1.995.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w = Omega(hz, rate), c = std::cos(w), al = std::sin(w) / (2 * q);
    return Make(1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
}
Biquad Biquad::HighShelf(double hz, double gainDb, int rate) {
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w = Omega(hz, rate), c = std::cos(w), s = std::sin(w);
    const double al = s / 2 * std::sqrt(2.0);  // shelf slope 1
    const double r = 2 * std::sqrt(A) * al;
    return Make(A * ((A + 1) + (A - 1) * c + r), -2 * A * ((A - 1) + (A + 1) * c),
                A * ((A + 1) + (A - 1) * c - r), (A + 1) - (A - 1) * c + r,
                2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - r);
}
double Biquad::Process(double x) {
    const double y = b0 * x + z1;
    // z1 takes the z2 of the previous sample, so it has to be updated before z2 is overwritten.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

void Resonator::Set(double hz, double decaySeconds, double amplitude, int rate) {
    const double w = Omega(hz, rate);
    // The ring falls to 1/e after decaySeconds. The radius stays below 1, so it dies away, and the
    // sin(w) factor in the input gain cancels the 1/sin(w) boost that low pitches would otherwise
    // get.
    const double r = std::exp(-1.0 / (std::max(decaySeconds, 1e-4) * rate));
    c1 = 2.0 * r * std::cos(w);
    c2 = -r * r;
    in = amplitude * std::sin(w);
}
double Resonator::Process(double x) {
    const double y = c1 * y1 + c2 * y2 + in * x;
    y2 = y1;
    y1 = y;
    return y;
}

namespace {
// Residual of a unit step at phase 0, spread over one sample either side.
double PolyBlep(double t, double dt) {
    // Just after the step the residual climbs from -1 to 0, and just before the wrap from 0 to +1;
    // with t = 0.01 and dt = 0.02 it is -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
double Advance(double& phase, double hz, int rate) {
    const double dt = std::clamp(hz / rate, 0.0, 0.5);
    phase += dt;
    phase -= std::floor(phase);
    return dt;
}
}  // namespace

double Osc::Sine(double hz, int rate) {
    const double v = std::sin(kTwoPi * phase);
    Advance(phase, hz, rate);
    return v;
}
double Osc::Saw(double hz, int rate) {
    const double dt = std::clamp(hz / rate, 1e-9, 0.5);
    const double v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
    Advance(phase, hz, rate);
    return v;
}
double Osc::Pulse(double hz, double width, int rate) {
    const double dt = std::clamp(hz / rate, 1e-9, 0.5);
    double v = phase < width ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    // Shifts the phase so that the falling edge lands on 0, where PolyBlep expects a step: with
    // width 0.3, phase 0.3 maps to 0.
    double t2 = phase + 1.0 - width;
    t2 -= std::floor(t2);
    v -= PolyBlep(t2, dt);
    Advance(phase, hz, rate);
    return v - (2.0 * width - 1.0);  // remove the pulse's own DC
}
double ExpDecay(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}
double AttackDecay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    // The rise reaches 1 exactly where the decay starts from 1, so the join has no jump. An attack
    // of 0 skips this branch and its division.
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    return std::exp(-(t - attack) / tau);
}
double Window(double t, double attack, double hold, double release) {
    if (t < 0.0) return 0.0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    t -= attack;
    if (t < hold) return 1.0;
    t -= hold;
    if (t < release) return 0.5 + 0.5 * std::cos(kPi * t / release);
    return 0.0;
}
double Piecewise(const std::vector<Point>& p, double t) {
    // Points must be in time order. Before the first and after the last the end values hold, and
    // two points at the same time make a jump.
    if (p.empty()) return 0.0;
    if (t <= p.front().t) return p.front().v;
    for (size_t i = 1; i < p.size(); ++i) {
        if (t <= p[i].t) {
            const double span = p[i].t - p[i - 1].t;
            const double f = span > 0 ? (t - p[i - 1].t) / span : 1.0;
            return p[i - 1].v + (p[i].v - p[i - 1].v) * f;
        }
    }
    return p.back().v;
}
double Smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

Buffer Silence(double seconds, int rate) {
    return Buffer(Samples(seconds, rate), 0.0);
}

void MixInto(Buffer& dst, const Buffer& src, double atSeconds, double gain, int rate) {
    const size_t at = Samples(atSeconds, rate);
    // Grows dst when src runs past its end but does not shorten it. The two must be different
    // buffers, since resizing dst would also change the src being read.
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += gain * src[i];
}
void Scale(Buffer& b, double gain) {
    for (double& x : b) x *= gain;
}
void FadeIn(Buffer& b, double seconds, int rate) {
    const size_t n = std::min(b.size(), Samples(seconds, rate));
    for (size_t i = 0; i < n; ++i) b[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n));
}
void FadeOut(Buffer& b, double seconds, int rate) {
    const size_t n = std::min(b.size(), Samples(seconds, rate));
    for (size_t i = 0; i < n; ++i) {
        // Counts back from the end, so the last sample is multiplied by exactly 0. If n is 0 the
        // loop is skipped and nothing is divided by it.
        b[b.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n));
    }
}
void RemoveDc(Buffer& b, int rate) {
    Highpass(b, 25.0, rate);
}
double Peak(const Buffer& b) {
    double p = 0.0;
    for (double x : b) p = std::max(p, std::abs(x));
    return p;
}
void NormalizePeak(Buffer& b, double peakDb) {
    const double p = Peak(b);
    if (p > 0.0) Scale(b, DbToGain(peakDb) / p);
}
void SoftClip(Buffer& b, double drive) {
    // The slope at 0 is 1, so quiet samples pass unchanged, while loud ones approach 1 / drive:
    // 0.625 for a drive of 1.6.
    for (double& x : b) x = std::tanh(drive * x) / drive;
}
void Saturate(Buffer& b, double drive) {
    NormalizePeak(b, 0.0);
    // Keeps the peak at 1 while raising what lies below it: with a drive of 2, a sample of 0.5
    // becomes about 0.79.
    const double norm = 1.0 / std::tanh(drive);
    for (double& x : b) x = std::tanh(drive * x) * norm;
}
void Apply(Buffer& b, Biquad f) {
    // The filter was passed by value, so its memory advances in a private copy and the caller's
    // filter is left untouched.
    for (double& x : b) x = f.Process(x);
}
void Lowpass(Buffer& b, double hz, int rate, double q) {
    Apply(b, Biquad::Lowpass(hz, q, rate));
}
void Highpass(Buffer& b, double hz, int rate, double q) {
    Apply(b, Biquad::Highpass(hz, q, rate));
}
void TrimTail(Buffer& b, double thresholdDb, double keepSeconds, int rate) {
    // The threshold is relative to the clip's own peak. A silent buffer has no sample above it, so
    // at most keepSeconds remain.
    const double th = DbToGain(thresholdDb) * Peak(b);
    size_t last = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (std::abs(b[i]) > th) last = i;
    }
    b.resize(std::min(b.size(), last + Samples(keepSeconds, rate)));
}
Buffer Render(double seconds, int rate, const std::function<double(double, size_t)>& fn) {
    Buffer b(Samples(seconds, rate));
    for (size_t i = 0; i < b.size(); ++i) b[i] = fn(static_cast<double>(i) / rate, i);
    return b;
}

Buffer Reverb(const Buffer& in, int rate, const ReverbSettings& s) {
    static constexpr int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int kAllpass[4] = {556, 441, 341, 225};
    // The delay lengths are sample counts at 44100 Hz; scaling keeps the room the same at other
    // rates, so 1116 becomes 558 at 22050 Hz.
    const double scale = static_cast<double>(rate) / 44100.0 * s.spread;
    struct Line {
        std::vector<double> buf;
        size_t idx = 0;
        double store = 0.0;
    };
    std::vector<Line> combs(8), alls(4);
    for (int i = 0; i < 8; ++i) {
        combs[i].buf.assign(std::max<size_t>(1, static_cast<size_t>(kComb[i] * scale)), 0.0);
    }
    for (int i = 0; i < 4; ++i) {
        alls[i].buf.assign(std::max<size_t>(1, static_cast<size_t>(kAllpass[i] * scale)), 0.0);
    }
    const size_t pre = Samples(s.predelay, rate);
    const size_t n = in.size() + Samples(s.tail, rate);
    Buffer out(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double dry = i < in.size() ? in[i] : 0.0;
        // The predelay affects the wet path alone. The small factor offsets the build-up in eight
        // summed feedback loops.
        const double x = (i >= pre && i - pre < in.size() ? in[i - pre] : 0.0) * 0.015;
        double acc = 0.0;
        for (Line& c : combs) {
            const double o = c.buf[c.idx];
            c.store = o * (1.0 - s.damping) + c.store * s.damping;
            // Each pass round the loop is low-passed and multiplied by size, so size must stay
            // below 1 for the tail to die away.
            c.buf[c.idx] = x + c.store * s.size;
            if (++c.idx == c.buf.size()) c.idx = 0;
            acc += o;
        }
        for (Line& a : alls) {
            const double o = a.buf[a.idx];
            a.buf[a.idx] = acc + o * 0.5;
            acc = o - acc;
            if (++a.idx == a.buf.size()) a.idx = 0;
        }
        out[i] = s.dry * dry + s.wet * 3.0 * acc;
    }
    return out;
}

double MaxMomentaryLoudness(const Buffer& x, int rate) {
    // K-weighting: a high shelf for the head's effect, then a high-pass for the ear's low end.
    Biquad shelf = Biquad::HighShelf(1681.0, 4.0, rate);
    Biquad hp = Biquad::Highpass(38.0, 0.5, rate);
    std::vector<double> sq(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double y = hp.Process(shelf.Process(x[i]));
        sq[i] = y * y;
    }
    const size_t win = static_cast<size_t>(0.4 * rate), hop = static_cast<size_t>(0.1 * rate);
    double best = 0.0;
    for (size_t start = 0;; start += hop) {
        double e = 0.0;
        for (size_t i = start; i < std::min(sq.size(), start + win); ++i) e += sq[i];
        // Divides by the full window even when fewer samples were summed, so a steady 0.1 s clip
        // measures 6 dB below a 0.4 s one.
        best = std::max(best, e / static_cast<double>(win));
        // Stops once a window reaches the end; an empty buffer makes one pass and returns -200.
        if (start + win >= sq.size()) break;
    }
    return best > 0.0 ? -0.691 + 10.0 * std::log10(best) : -200.0;
}

}  // namespace sfx
