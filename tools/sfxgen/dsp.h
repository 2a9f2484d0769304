// Small synthesis toolkit: random numbers, filters, oscillators, envelopes and buffer
// operations. Signals are mono double buffers at a sample rate the caller carries along.
#pragma once

#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace sfx {

using Buffer = std::vector<double>;

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift64*: the same sequence on every machine, unlike the standard distributions.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint64_t Next();
    double Uniform();                    // [0, 1)
    double Bipolar();                    // [-1, 1)
    double Range(double lo, double hi);  // [lo, hi)

private:
    uint64_t _state;
};

double MidiToHz(double note);
double DbToGain(double db);
double GainToDb(double gain);
size_t Samples(double seconds, int rate);

struct OnePoleLp {
    double a = 0.0;
    double z = 0.0;
    void Set(double hz, int rate);
    double Process(double x);
};

struct OnePoleHp {
    OnePoleLp lp;
    void Set(double hz, int rate) { lp.Set(hz, rate); }
    double Process(double x) { return x - lp.Process(x); }
};

// Topology-preserving state-variable filter: stays stable when the cutoff moves every sample.
struct Svf {
    double ic1 = 0.0;
    double ic2 = 0.0;
    struct Out {
        double lp, bp, hp;
    };
    Out Process(double x, double hz, double q, int rate);
    double Lp(double x, double hz, double q, int rate) { return Process(x, hz, q, rate).lp; }
    double Bp(double x, double hz, double q, int rate) { return Process(x, hz, q, rate).bp; }
};

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    static Biquad Lowpass(double hz, double q, int rate);
    static Biquad Highpass(double hz, double q, int rate);
    static Biquad Bandpass(double hz, double q, int rate);  // 0 dB at the centre
    static Biquad Peak(double hz, double q, double gainDb, int rate);
    static Biquad HighShelf(double hz, double gainDb, int rate);
    double Process(double x);
};

// Damped two-pole resonator; an impulse of 1 rings as amplitude * r^n * sin(w n).
struct Resonator {
    double c1 = 0, c2 = 0, in = 0, y1 = 0, y2 = 0;
    void Set(double hz, double decaySeconds, double amplitude, int rate);
    double Process(double x);
};

// Phase accumulator; saw and pulse are band-limited (polyBLEP corrections on the edges).
struct Osc {
    double phase = 0.0;  // 0..1
    double Sine(double hz, int rate);
    double Saw(double hz, int rate);
    double Pulse(double hz, double width, int rate);
};

// Envelopes, all functions of time in seconds.
double ExpDecay(double t, double tau);
double AttackDecay(double t, double attack, double tau);
// Raised-cosine attack, flat hold, raised-cosine release: a click-free note window.
double Window(double t, double attack, double hold, double release);
struct Point {
    double t, v;
};
double Piecewise(const std::vector<Point>& points, double t);  // linear between points
double Smooth(double x);                                       // 0..1 smoothstep

// Buffer operations.
Buffer Silence(double seconds, int rate);
void MixInto(Buffer& dst, const Buffer& src, double atSeconds, double gain, int rate);
void Scale(Buffer& b, double gain);
void FadeIn(Buffer& b, double seconds, int rate);
void FadeOut(Buffer& b, double seconds, int rate);
void RemoveDc(Buffer& b, int rate);
double Peak(const Buffer& b);
void NormalizePeak(Buffer& b, double peakDb);
void SoftClip(Buffer& b, double drive);  // tanh, gain-matched for small signals
// Scales to a peak of 1, then rounds the peaks off with tanh: lowers the crest of hard hits.
void Saturate(Buffer& b, double drive);
void Lowpass(Buffer& b, double hz, int rate, double q = 0.707);
void Highpass(Buffer& b, double hz, int rate, double q = 0.707);
void Apply(Buffer& b, Biquad f);
void TrimTail(Buffer& b, double thresholdDb, double keepSeconds, int rate);
// Generate a buffer sample by sample from fn(t, index).
Buffer Render(double seconds, int rate, const std::function<double(double, size_t)>& fn);

// Freeverb-style room: eight damped combs and four allpasses. Returns dry + wet with the tail.
struct ReverbSettings {
    double size = 0.8;     // comb feedback
    double damping = 0.3;  // high-frequency loss in the tail
    double wet = 0.25;
    double dry = 1.0;
    double predelay = 0.0;  // seconds
    double tail = 1.0;      // seconds appended
    double spread = 1.0;    // scales delay lengths
};
Buffer Reverb(const Buffer& in, int rate, const ReverbSettings& s);

// Loudest 400 ms of a clip in LUFS-like units (K-weighted mean square; a clip shorter than
// the window counts as padded with silence, as a short blip also sounds quieter).
double MaxMomentaryLoudness(const Buffer& x, int rate);

}  // namespace sfx
