// The two music loops. Each is rendered with its tails (note releases, reverb) running past
// the loop length, and those tails are then folded back onto the start, so the last sample
// leads straight into the first: playing the file on repeat has no seam.
#include <algorithm>
#include <cmath>

#include "clips.h"
#include "voices.h"

namespace sfx {

namespace {

struct Note {
    double eighth;  // start, in eighth notes from the start of the bar
    double len;     // eighth notes
    int midi;
};

struct Chord {
    double eighth;  // where in the bar it starts
    double len;
    std::vector<int> tones;  // voicing in the middle register
    int root;                // bass root
};

struct Song {
    int rate;
    double bpm;
    int bars;
    Buffer lead, keys, bass, drums;

    double Eighth() const { return 30.0 / bpm; }
    double BarSeconds() const { return 240.0 / bpm; }
    double At(int bar, double eighth) const { return bar * BarSeconds() + eighth * Eighth(); }
    size_t LoopSamples() const { return Samples(bars * BarSeconds(), rate); }
    void Add(Buffer& bus, const Buffer& note, int bar, double eighth, double gain) const {
        MixInto(bus, note, At(bar, eighth), gain, rate);
    }
};

// Folds everything past the loop length back onto the start.
Buffer Wrap(const Buffer& b, size_t n) {
    Buffer out(n, 0.0);
    for (size_t i = 0; i < b.size(); ++i) out[i % n] += b[i];
    return out;
}

// High-pass as if the loop had been playing for ever: one pass to settle the filter, then
// the pass that is kept, starting from the state the end of the loop leaves behind.
void RemoveDcLooped(Buffer& b, int rate) {
    Biquad f = Biquad::Highpass(25.0, 0.707, rate);
    for (double x : b) f.Process(x);
    for (double& x : b) x = f.Process(x);
}

Buffer Mixdown(Song& s, double keysWet, double drumsWet) {
    ReverbSettings rv;
    rv.size = 0.82;
    rv.damping = 0.45;
    rv.predelay = 0.02;
    rv.tail = 2.5;
    Buffer melodic = s.lead;
    MixInto(melodic, s.keys, 0.0, 1.0, s.rate);
    rv.wet = keysWet;
    Buffer mix = Reverb(melodic, s.rate, rv);
    rv.wet = drumsWet;
    MixInto(mix, Reverb(s.drums, s.rate, rv), 0.0, 1.0, s.rate);
    MixInto(mix, s.bass, 0.0, 1.0, s.rate);
    Buffer out = Wrap(mix, s.LoopSamples());
    RemoveDcLooped(out, s.rate);
    return out;
}

const Chord* ChordAt(const std::vector<Chord>& bar, double eighth) {
    const Chord* c = &bar.front();
    for (const Chord& k : bar) {
        if (k.eighth <= eighth) c = &k;
    }
    return c;
}

}  // namespace

Buffer MusicHome(int r) {
    // Cheerful and bouncy: marimba-and-pluck tune, offbeat chord plucks, walking bass, light kit.
    Song s{r, 120.0, 12, {}, {}, {}, {}};
    Rng rng(401);
    const std::vector<int> C = {60, 64, 67}, Am = {57, 60, 64}, F = {57, 60, 65}, G = {55, 59, 62},
                           Em = {55, 59, 64}, Dm = {57, 62, 65};
    const std::vector<std::vector<Chord>> chords = {{{0, 8, C, 48}},
                                                    {{0, 8, Am, 45}},
                                                    {{0, 8, F, 41}},
                                                    {{0, 8, G, 43}},
                                                    {{0, 8, C, 48}},
                                                    {{0, 8, Am, 45}},
                                                    {{0, 4, F, 41}, {4, 4, G, 43}},
                                                    {{0, 8, C, 48}},
                                                    {{0, 8, F, 41}},
                                                    {{0, 8, G, 43}},
                                                    {{0, 4, Em, 40}, {4, 4, Am, 45}},
                                                    {{0, 4, Dm, 38}, {4, 4, G, 43}}};
    const std::vector<std::vector<Note>> melody = {
        {{0, 1, 76}, {1, 1, 79}, {2, 2, 84}, {4, 1, 79}, {5, 1, 76}, {6, 2, 79}},
        {{0, 1, 81}, {1, 1, 79}, {2, 2, 76}, {4, 1, 72}, {5, 1, 74}, {6, 2, 76}},
        {{0, 1, 77}, {1, 1, 81}, {2, 2, 84}, {4, 1, 81}, {5, 1, 77}, {6, 1, 81}, {7, 1, 79}},
        {{0, 2, 79}, {2, 1, 74}, {3, 1, 76}, {4, 1, 77}, {5, 1, 76}, {6, 2, 74}},
        {{0, 1, 76}, {1, 1, 79}, {2, 2, 84}, {4, 1, 79}, {5, 1, 76}, {6, 2, 79}},
        {{0, 1, 81}, {1, 1, 84}, {2, 2, 88}, {4, 1, 86}, {5, 1, 84}, {6, 2, 81}},
        {{0, 1, 81},
         {1, 1, 79},
         {2, 1, 77},
         {3, 1, 81},
         {4, 1, 79},
         {5, 1, 77},
         {6, 1, 74},
         {7, 1, 71}},
        {{0, 3, 72}, {3, 1, 67}, {4, 1, 72}, {5, 1, 76}, {6, 2, 79}},
        {{0, 3, 81}, {3, 1, 79}, {4, 2, 77}, {6, 2, 72}},
        {{0, 1, 71}, {1, 1, 74}, {2, 3, 79}, {5, 1, 77}, {6, 2, 74}},
        {{0, 2, 76}, {2, 1, 79}, {3, 1, 83}, {4, 2, 84}, {6, 1, 81}, {7, 1, 76}},
        {{0, 2, 77}, {2, 1, 81}, {3, 1, 77}, {4, 1, 74}, {5, 1, 76}, {6, 1, 77}, {7, 1, 79}}};

    PluckParams leadPluck;
    leadPluck.decay = 0.35;
    leadPluck.rolloff = 1.4;
    leadPluck.maxHz = 5000;
    PluckParams strum;
    strum.decay = 0.16;
    strum.rolloff = 1.2;
    strum.position = 0.12;
    strum.maxHz = 4500;
    PluckParams bassPluck;
    bassPluck.decay = 0.3;
    bassPluck.rolloff = 1.8;
    bassPluck.damping = 0.3;
    bassPluck.maxHz = 1800;

    for (int bar = 0; bar < s.bars; ++bar) {
        for (const Note& n : melody[static_cast<size_t>(bar)]) {
            const double len = n.len * s.Eighth();
            const double hz = MidiToHz(n.midi);
            const double vel = rng.Range(0.9, 1.05);
            s.Add(s.lead, Marimba(hz, len + 0.5, r), bar, n.eighth, 0.42 * vel);
            s.Add(s.lead, Pluck(hz, len + 0.4, r, leadPluck), bar, n.eighth, 0.3 * vel);
        }
        const auto& cs = chords[static_cast<size_t>(bar)];
        // Offbeat chord plucks, each tone a hair after the last like a quick strum.
        for (int e = 1; e < 8; e += 2) {
            const Chord* c = ChordAt(cs, e);
            for (size_t k = 0; k < c->tones.size(); ++k) {
                s.Add(s.keys, Pluck(MidiToHz(c->tones[k]), 0.35, r, strum), bar, e + 0.02 * static_cast<double>(k),
                      0.22 * rng.Range(0.85, 1.0));
            }
        }
        // Bass: root, a push before the beat, the fifth, then the octave.
        for (const Chord& c : cs) {
            const int root = c.root, fifth = c.root + 7;
            std::vector<Note> line;
            if (c.len >= 8) {
                line = {
                    {0, 2, root}, {3, 1, root}, {4, 2, fifth}, {6, 1, root + 12}, {7, 1, fifth}};
            } else {
                line = {{0, 2, root}, {2, 1, fifth}, {3, 1, root + 12}};
            }
            for (const Note& n : line) {
                const double len = n.len * s.Eighth();
                const double hz = MidiToHz(n.midi);
                Buffer note = Pluck(hz, len + 0.15, r, bassPluck);
                MixInto(note,
                        Render(len + 0.15, r,
                               [&](double t, size_t) {
                                   return std::sin(kTwoPi * hz * t) *
                                          Window(t, 0.005, len - 0.03, 0.12);
                               }),
                        0.0, 0.6, r);
                s.Add(s.bass, note, bar, c.eighth + n.eighth, 0.25);
            }
        }
        // Kit: kick on 1 and 3, soft snare on 2 and 4, shaker on every eighth.
        for (int e : {0, 4}) s.Add(s.drums, Kick(0.3, 120, 52, 0.1, r), bar, e, 0.8);
        if (bar % 4 == 3) s.Add(s.drums, Kick(0.3, 120, 52, 0.1, r), bar, 7, 0.5);
        for (int e : {2, 6}) s.Add(s.drums, Snare(0.2, 0.45, 4000, r, rng), bar, e, 0.35);
        if (bar == s.bars - 1) {
            for (double e : {6.5, 7.0, 7.5})
                s.Add(s.drums, Snare(0.15, 0.4, 4000, r, rng), bar, e, 0.2);
        }
        for (int e = 0; e < 8; ++e) {
            s.Add(s.drums, Shaker(0.08, r, rng), bar, e,
                  (e % 2 ? 0.17 : 0.1) * rng.Range(0.85, 1.0));
        }
    }
    // A sparkle where the middle section begins.
    for (int k = 0; k < 3; ++k) {
        s.Add(s.keys, Bell(MidiToHz(84 + 4 * k - (k == 2 ? 1 : 0)), 1.0, 0.4, r), 8, 0.25 * k, 0.1);
    }
    return Mixdown(s, 0.2, 0.08);
}

Buffer MusicLevel(int r) {
    // Calm and sparse so it sits under the effects: marimba arpeggios over soft electric-piano
    // chords, a round bass and a brushed shaker. Nothing loud in the upper mids.
    Song s{r, 90.0, 8, {}, {}, {}, {}};
    Rng rng(411);
    struct Bar {
        std::vector<int> chord;  // electric piano voicing
        std::vector<int> arp;    // arpeggio tones, low to high
        int root;
    };
    const std::vector<Bar> bars = {
        {{52, 55, 59, 64}, {60, 64, 67, 71}, 36},  // Cmaj7
        {{52, 57, 60, 64}, {57, 60, 64, 67}, 33},  // Am7
        {{53, 57, 60, 64}, {53, 57, 60, 64}, 41},  // Fmaj7
        {{55, 59, 62, 64}, {55, 59, 62, 64}, 43},  // G6
        {{52, 55, 59, 64}, {60, 64, 67, 71}, 36},  // Cmaj7
        {{52, 57, 60, 64}, {57, 60, 64, 67}, 33},  // Am7
        {{53, 57, 60, 65}, {53, 57, 60, 65}, 38},  // Dm7 over D
        {{55, 60, 62, 65}, {55, 60, 62, 67}, 43},  // G7sus4
    };
    // Up and back down the chord: 1 2 3 4 3 2 3 2 (indices into the arpeggio tones).
    static constexpr int kArp[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    // A few high bell notes, one phrase over the eight bars.
    const std::vector<std::pair<int, Note>> bells = {
        {0, {4, 4, 79}}, {1, {2, 4, 76}}, {2, {4, 4, 77}}, {3, {0, 6, 74}},
        {4, {4, 4, 79}}, {5, {2, 4, 81}}, {6, {4, 4, 77}}, {7, {2, 6, 74}}};
    PluckParams bassPluck;
    bassPluck.decay = 0.5;
    bassPluck.rolloff = 2.2;
    bassPluck.damping = 0.35;
    bassPluck.maxHz = 1200;

    for (int bar = 0; bar < s.bars; ++bar) {
        const Bar& b = bars[static_cast<size_t>(bar)];
        for (int note : b.chord) {
            s.Add(s.keys, EPiano(MidiToHz(note), s.BarSeconds() + 0.6, 0.35, r), bar, 0.0,
                  0.1 * rng.Range(0.9, 1.0));
        }
        for (int e = 0; e < 8; ++e) {
            const int midi = b.arp[static_cast<size_t>(kArp[e])] + 12;
            s.Add(s.lead, Marimba(MidiToHz(midi), 0.7, r), bar, e,
                  (e % 2 ? 0.14 : 0.19) * rng.Range(0.85, 1.0));
        }
        for (const auto& [bi, n] : bells) {
            if (bi != bar) continue;
            s.Add(s.lead, Bell(MidiToHz(n.midi + 12), n.len * s.Eighth() + 0.8, 0.5, r), bar,
                  n.eighth, 0.07);
        }
        for (const Note& n :
             std::vector<Note>{{0, 3, b.root}, {3, 1, b.root + 7}, {4, 4, b.root + 12}}) {
            const double len = n.len * s.Eighth();
            const double hz = MidiToHz(n.midi);
            Buffer note = Pluck(hz, len + 0.2, r, bassPluck);
            MixInto(note,
                    Render(len + 0.2, r,
                           [&](double t, size_t) {
                               return std::sin(kTwoPi * hz * t) * Window(t, 0.01, len - 0.05, 0.18);
                           }),
                    0.0, 0.8, r);
            s.Add(s.bass, note, bar, n.eighth, 0.09);
        }
        s.Add(s.drums, Kick(0.3, 100, 50, 0.09, r), bar, 0, 0.3);
        if (bar % 2 == 1) s.Add(s.drums, Kick(0.3, 100, 50, 0.09, r), bar, 5, 0.18);
        for (int e = 1; e < 8; e += 2)
            s.Add(s.drums, Shaker(0.09, r, rng), bar, e, 0.07 * rng.Range(0.8, 1.0));
        for (int e : {2, 6}) {
            s.Add(s.drums,
                  Modal({{1800, 0.012, 1.0}, {3100, 0.006, 0.4}}, 0.0005, 0.3, 0.06, r, rng), bar,
                  e, 0.08);
        }
    }
    return Mixdown(s, 0.28, 0.12);
}

}  // namespace sfx
