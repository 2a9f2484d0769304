// Instruments and sound sources built on the toolkit: plucked and struck tones, drums,
// resonant impacts and a formant voice for the characters.
#pragma once

#include <functional>
#include <vector>

#include "dsp.h"

namespace sfx {

// Plucked string from decaying harmonics; higher ones die sooner, like a real pluck.
struct PluckParams {
    double decay = 0.5;      // seconds for the fundamental to fall by 1/e
    double rolloff = 1.3;    // harmonic amplitude ~ 1 / k^rolloff
    double damping = 0.45;   // how much faster each higher harmonic decays
    double position = 0.18;  // pluck point along the string (shapes the spectrum)
    double maxHz = 6000.0;   // no partial above this: keeps the top soft
    double attack = 0.003;
};
Buffer Pluck(double hz, double seconds, int rate, const PluckParams& p = {});

// A partial of a struck or rung tone: frequency ratio to the fundamental, level, decay.
struct Partial {
    double ratio, amp, decay;
};
Buffer Struck(double hz, const std::vector<Partial>& partials, double seconds, double attack,
              int rate);
Buffer Bell(double hz, double seconds, double decay, int rate);
Buffer Marimba(double hz, double seconds, int rate);
// Two-operator FM electric piano; index falls with time so the attack is bright, the tail round.
Buffer EPiano(double hz, double seconds, double velocity, int rate);

// Drums for the music and the cues.
Buffer Kick(double seconds, double startHz, double endHz, double decay, int rate);
Buffer Snare(double seconds, double tone, double noiseLowpassHz, int rate, Rng& rng);
Buffer Shaker(double seconds, int rate, Rng& rng);
Buffer Tom(double hz, double seconds, int rate, Rng& rng);

// Resonant body struck by a short exciter: knocks, clinks and clangs.
struct Mode {
    double hz, decay, amp;
};
Buffer Modal(const std::vector<Mode>& modes, double exciterSeconds, double noiseMix, double seconds,
             int rate, Rng& rng);

// Short band of noise grains: crumbles, splinters, feathers, crackle.
struct GrainCloud {
    double seconds = 0.5;
    double density = 60.0;  // grains per second at the start
    double densityEnd = 10.0;
    double grainMin = 0.003, grainMax = 0.02;  // grain lengths
    double lowHz = 800.0, highHz = 3000.0;     // band the grain centres are drawn from
    double q = 2.0;
    double levelDecay = 0.3;  // overall level time constant
};
Buffer Grains(const GrainCloud& g, int rate, Rng& rng);

// Source-filter voice: a band-limited pulse train through three formants.
struct Formants {
    double f1, f2, f3;
};
Formants Vowel(char v);  // 'a', 'e', 'i', 'o', 'u' (adult values; scale for small creatures)
Formants Mix(const Formants& a, const Formants& b, double t);
struct VoiceParams {
    double seconds = 0.5;
    std::function<double(double)> pitch;       // fundamental in Hz over time
    std::function<double(double)> amp;         // envelope over time
    std::function<Formants(double)> formants;  // vowel over time
    double formantScale = 1.0;
    double breath = 0.05;  // noise in the source
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;
    double jitter = 0.0;         // random pitch wander, in cents
    double growl = 0.0;          // subharmonic amplitude modulation (rough, gruff)
    double brightness = 3500.0;  // source low-pass
    double nasal = 0.0;          // adds a nasal resonance and notch (pigs)
};
Buffer Voice(const VoiceParams& p, int rate, Rng& rng);

}  // namespace sfx
