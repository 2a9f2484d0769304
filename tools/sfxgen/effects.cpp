// Interface cues, jingles, birds, pigs and special powers.
#include <algorithm>
#include <cmath>

#include "clips.h"
#include "voices.h"

namespace sfx {

namespace {

using Curve = std::function<double(double)>;

// Sine (plus a little second and third harmonic) following a pitch curve.
Buffer Tone(double seconds, int r, const Curve& hz, const Curve& amp, double h2 = 0.0,
            double h3 = 0.0) {
    double ph = 0.0;
    Buffer b = Render(seconds, r, [&](double t, size_t) {
        const double s =
            std::sin(kTwoPi * ph) + h2 * std::sin(2 * kTwoPi * ph) + h3 * std::sin(3 * kTwoPi * ph);
        // The phase is accumulated because the pitch moves: computing hz(t) * t instead would
        // apply each new pitch to all the time already elapsed and bend the glide.
        ph += hz(t) / r;
        // Dropping whole cycles leaves the second and third harmonics continuous too, since they
        // use whole multiples of the same phase.
        ph -= std::floor(ph);
        return s * amp(t);
    });
    // An exponential envelope does not reach zero by itself, so without this short fade the tone
    // could end in a click.
    FadeOut(b, 0.003, r);
    return b;
}

enum class Band { Low, Pass, High };

// White noise through a state-variable filter whose cutoff follows a curve.
Buffer NoiseSweep(double seconds, int r, Rng& rng, Band band, const Curve& hz, double q,
                  const Curve& amp) {
    Svf f;
    Buffer b = Render(seconds, r, [&](double t, size_t) {
        // One random draw is taken per sample from the caller's generator, so reordering or
        // resizing layers that share a generator changes the noise in all the later ones.
        const Svf::Out o = f.Process(rng.Bipolar(), hz(t), q, r);
        // The band output peaks at a gain of q; dividing by it keeps the centre at unity, so q
        // sets the width of the band and not its peak level.
        const double v = band == Band::Low ? o.lp : band == Band::Pass ? o.bp / q : o.hp;
        return v * amp(t);
    });
    FadeOut(b, 0.003, r);
    return b;
}

// Exponential glide from a to b with time constant tau.
Curve Glide(double a, double b, double tau) {
    // Captured by value because the curve outlives these arguments. After one tau about 37% of the
    // distance is left: 950 to 280 Hz with a tau of 0.012 s stands near 526 Hz at 12 ms.
    return [=](double t) { return b + (a - b) * std::exp(-t / tau); };
}
Curve Const(double v) {
    return [=](double) { return v; };
}
Curve Env(double attack, double tau) {
    return [=](double t) { return AttackDecay(t, attack, tau); };
}
Curve Win(double attack, double hold, double release) {
    return [=](double t) { return Window(t, attack, hold, release); };
}
Curve Line(std::vector<Point> p) {
    return [p = std::move(p)](double t) { return Piecewise(p, t); };
}

Buffer Room(const Buffer& b, int r, double wet, double size, double tail) {
    ReverbSettings s;
    s.wet = wet;
    s.size = size;
    s.damping = 0.45;
    s.tail = tail;
    s.predelay = 0.012;
    // The result is longer than the input by the tail, so callers that need a fixed length trim or
    // resize it afterwards.
    return Reverb(b, r, s);
}

// A short puff of low-passed noise: the body of hits and pops.
Buffer Thump(double seconds, int r, Rng& rng, double startHz, double endHz, double tau) {
    // The cutoff falls with a time constant of 0.4 of the length while loudness follows tau
    // separately: a 0.03 s puff darkens over 12 ms however fast it fades.
    return NoiseSweep(seconds, r, rng, Band::Low, Glide(startHz, endHz, seconds * 0.4), 0.8,
                      Env(0.001, tau));
}

}  // namespace

Buffer UiClick(int r) {
    // Every recipe that needs noise creates its own generator with a fixed seed. The render is
    // then repeatable, which the folder check's comparison with a fresh render depends on, and
    // editing one clip leaves the noise of the others alone.
    Rng rng(11);
    Buffer b = Tone(0.08, r, Glide(950, 280, 0.012), Env(0.0012, 0.016), 0.15);
    MixInto(b, Thump(0.01, r, rng, 3000, 1200, 0.002), 0.0, 0.12, r);
    return b;
}

Buffer UiStar(int r, int star) {
    // Each star rises a step up the major chord; the third adds the notes above it.
    static constexpr double kNote[3] = {79, 84, 88};  // G5, C6, E6
    // Out-of-range stars are pulled to the nearest valid one, so 0 plays as the first star and 5
    // as the third.
    const double note = kNote[std::clamp(star, 1, 3) - 1];
    Buffer b = Silence(0.95, r);
    MixInto(b, Bell(MidiToHz(note - 5), 0.12, 0.05, r), 0.0, 0.25, r);  // grace note
    MixInto(b, Bell(MidiToHz(note), 0.9, 0.32, r), 0.045, 1.0, r);
    MixInto(b, Bell(MidiToHz(note + 12), 0.6, 0.16, r), 0.045, 0.18, r);
    MixInto(b, Marimba(MidiToHz(note - 12), 0.5, r), 0.045, 0.35, r);
    if (star >= 3) {
        MixInto(b, Bell(MidiToHz(note + 3), 0.7, 0.25, r), 0.12, 0.35, r);  // G above: a chord
        // For the third star this is 88 + 8 = 96, the C above, so E, G and C sound together as a
        // major chord.
        MixInto(b, Bell(MidiToHz(note + 8), 0.5, 0.14, r), 0.2, 0.22, r);
    }
    Buffer out = Room(b, r, 0.22, 0.78, 0.5);
    TrimTail(out, -50, 0.02, r);
    return out;
}

Buffer LevelComplete(int r) {
    Rng rng(21);
    Buffer b = Silence(2.2, r);
    struct N {
        double t, note, len;
    };
    // Up the C major chord, a skip back, then the held tonic chord.
    const N lead[] = {{0.00, 72, 0.12}, {0.12, 76, 0.12}, {0.24, 79, 0.12},
                      {0.36, 84, 0.22}, {0.60, 79, 0.12}, {0.72, 84, 1.0}};
    for (const N& n : lead) {
        PluckParams p;
        // Just the last note is longer than 0.5 s, so it alone gets the slow decay and rings under
        // the closing chord.
        p.decay = n.len > 0.5 ? 0.7 : 0.3;
        p.rolloff = 1.5;
        MixInto(b, Pluck(MidiToHz(n.note), n.len + 0.4, r, p), n.t, 0.55, r);
        MixInto(b, Marimba(MidiToHz(n.note), n.len + 0.4, r), n.t, 0.45, r);
        MixInto(b, Shaker(0.06, r, rng), n.t, 0.05, r);
    }
    // The chord enters at 0.72 s together with the final lead note, the low bass note and the drum
    // accent; move one and the others have to follow.
    for (double note : {60.0, 64.0, 67.0, 72.0}) {
        MixInto(b, EPiano(MidiToHz(note), 1.4, 0.6, r), 0.72, 0.22, r);
    }
    MixInto(b, Bell(MidiToHz(96), 1.2, 0.4, r), 0.72, 0.12, r);
    MixInto(b, Bell(MidiToHz(91), 1.0, 0.3, r), 0.80, 0.08, r);
    PluckParams bass;
    bass.decay = 0.5;
    bass.rolloff = 2.0;
    MixInto(b, Pluck(MidiToHz(48), 0.3, r, bass), 0.0, 0.45, r);
    MixInto(b, Pluck(MidiToHz(43), 0.3, r, bass), 0.36, 0.4, r);
    MixInto(b, Pluck(MidiToHz(36), 1.3, r, bass), 0.72, 0.6, r);
    MixInto(b, Kick(0.3, 140, 55, 0.12, r), 0.72, 0.45, r);
    MixInto(b, Snare(0.25, 0.5, 5000, r, rng), 0.72, 0.12, r);
    Buffer out = Room(b, r, 0.2, 0.8, 0.6);
    FadeOut(out, 0.5, r);
    out.resize(std::min(out.size(), Samples(2.2, r)));
    return out;
}

Buffer LevelFailed(int r) {
    // Four falling muted-brass notes, the last one long, wobbling and sagging.
    struct N {
        double t, note, len;
    };
    const N notes[] = {{0.0, 62, 0.34}, {0.38, 61, 0.34}, {0.76, 60, 0.34}, {1.14, 59, 0.9}};
    Rng rng(31);
    Osc saw, pulse;
    Svf lp1, lp2;
    OnePoleLp breathLp;
    breathLp.Set(1200, r);
    const double total = 2.2;
    // One pair of oscillators plays the whole phrase, so their phase runs unbroken from note to
    // note; the loop below merely works out the pitch, level and filter opening for this instant.
    Buffer b = Render(total, r, [&](double t, size_t) {
        double amp = 0.0, hz = MidiToHz(59), opening = 0.0;
        for (const N& n : notes) {
            const double u = t - n.t;
            // Notes start 0.38 s apart but last up to 0.42 s with their release. In the overlap
            // the later note overwrites hz, so the pitch changes 20 ms before the new note begins,
            // while the old one is already fading.
            if (u < -0.02 || u > n.len + 0.08) continue;
            const double w =
                Window(u, 0.035, n.len - 0.035, 0.08) * (1.0 - 0.3 * Smooth(u / n.len));
            amp = std::max(amp, w);
            double cents = -40.0 * std::exp(-std::max(u, 0.0) / 0.03);  // scoop into the note
            // This applies to the 0.9 s note alone. Its vibrato fades in between 0.15 and 0.45 s,
            // after which the pitch sinks by 100 cents, a full semitone, by the end of the note.
            if (n.len > 0.5) {
                const double vib = std::clamp((u - 0.15) / 0.3, 0.0, 1.0);
                cents += 35.0 * vib * std::sin(kTwoPi * 5.2 * u);
                cents -= 100.0 * Smooth((u - 0.45) / 0.45);  // sag at the end
            }
            hz = MidiToHz(n.note) * std::pow(2.0, cents / 1200.0);
            opening = std::max(opening, Window(u, 0.06, n.len * 0.4, n.len * 0.6));  // "wah"
        }
        const double src = 0.6 * saw.Saw(hz, r) + 0.4 * pulse.Pulse(hz, 0.3, r) +
                           0.05 * breathLp.Process(rng.Bipolar());
        // The opening moves the cutoff from 350 Hz when closed to 1650 Hz when fully open. Two
        // filters in series make the closing steeper than one would.
        const double cutoff = 350.0 + 1300.0 * opening;
        const double y = lp2.Lp(lp1.Lp(src, cutoff, 1.4, r), cutoff * 1.3, 0.7, r);
        return y * amp;
    });
    Buffer out = Room(b, r, 0.16, 0.75, 0.3);
    // The reverb tail is cut off first so that the fade below acts on the samples that are kept
    // and ends at zero.
    out.resize(Samples(total, r));
    FadeOut(out, 0.1, r);
    return out;
}

Buffer LevelStartReady(int r) {
    // Snare roll swelling into an accent, with a slide whistle climbing over it.
    Rng rng(41);
    Buffer b = Silence(1.25, r);
    const double rollEnd = 0.62;
    int k = 0;
    // Strokes fall every 34 ms, giving 19 of them, the last at 0.612 s. The accent follows at 0.65
    // s, just after the roll.
    for (double t = 0.0; t < rollEnd; t += 0.034, ++k) {
        const double swell = 0.2 + 0.8 * Smooth(t / rollEnd);
        // Even strokes are louder than odd ones, like two alternating hands; equal strokes would
        // sound mechanical.
        const double hand = (k % 2 == 0) ? 1.0 : 0.8;
        MixInto(b, Snare(0.12, 0.4, 4500, r, rng), t, 0.5 * swell * hand, r);
    }
    MixInto(b, Snare(0.35, 1.0, 5000, r, rng), rollEnd + 0.03, 0.6, r);
    MixInto(b, Tom(110, 0.4, r, rng), rollEnd + 0.03, 0.5, r);
    MixInto(b, Kick(0.4, 130, 50, 0.15, r), rollEnd + 0.03, 0.35, r);
    Buffer whistle = Tone(
        0.62, r, Line({{0.0, 700}, {0.5, 1400}, {0.62, 1500}}),
        [](double t) {
            return Window(t, 0.08, 0.46, 0.08) * (1.0 + 0.08 * std::sin(kTwoPi * 6.0 * t));
        },
        0.12);
    // Starting at 0.03 s and lasting 0.62 s, the whistle ends at 0.65 s, exactly where the accent
    // lands. Its envelope also adds up to 0.62 s, so it closes at zero.
    MixInto(b, whistle, 0.03, 0.28, r);
    Buffer out = Room(b, r, 0.18, 0.72, 0.4);
    TrimTail(out, -55, 0.02, r);
    return out;
}

Buffer LevelStartPigs(int r) {
    // A snort, then a descending nasal "heh-heh-heh-heh-hoh", after a pause.
    Rng rng(51);
    const double total = 1.05;
    struct Syl {
        double t, len, hz;
    };
    const Syl syl[] = {{0.26, 0.08, 235},
                       {0.38, 0.08, 225},
                       {0.50, 0.08, 215},
                       {0.62, 0.08, 205},
                       {0.75, 0.17, 190}};
    VoiceParams v;
    v.seconds = total;
    // The pitch and level curves refer to the local syllable table, so they must be used before
    // this function returns; Voice runs while the table still exists.
    v.pitch = [&](double t) {
        for (const Syl& s : syl) {
            // A syllable keeps its pitch for 30 ms past its length, by which time its window has
            // closed, so the jump to the next pitch happens in silence. Within a syllable the
            // pitch sinks 12%, from 235 to about 207 Hz in the first.
            if (t < s.t + s.len + 0.03) return s.hz * (1.0 - 0.12 * Smooth((t - s.t) / s.len));
        }
        return 170.0;
    };
    v.amp = [&](double t) {
        double a = 0.0;
        for (const Syl& s : syl) a = std::max(a, Window(t - s.t, 0.012, s.len - 0.03, 0.03));
        return a;
    };
    v.formants = [](double t) { return Mix(Vowel('e'), Vowel('a'), (t - 0.6) * 4.0); };
    v.formantScale = 1.08;
    v.nasal = 0.8;
    v.growl = 0.35;
    v.breath = 0.12;
    v.jitter = 0.4;
    v.brightness = 2600;
    Buffer b = Voice(v, r, rng);
    // The snort: rough air through the nose.
    Buffer snort = NoiseSweep(0.2, r, rng, Band::Pass, Const(650), 1.6, [](double t) {
        // The 34 Hz flutter swings the level between 0.1 and 1, which breaks smooth noise into a
        // rattle.
        return Window(t, 0.03, 0.1, 0.07) * (0.55 + 0.45 * std::sin(kTwoPi * 34.0 * t));
    });
    // A copy keeps the pig's nasal tone, breath and formant scale for the snort; just the settings
    // below differ. The original v has already been rendered, so it is not affected.
    VoiceParams g = v;
    g.seconds = 0.2;
    g.pitch = Const(95);
    g.amp = Win(0.03, 0.1, 0.07);
    g.formants = [](double) { return Vowel('o'); };
    g.growl = 0.8;
    MixInto(snort, Voice(g, r, rng), 0.0, 0.5, r);
    // The snort occupies 0.02 to 0.22 s and so finishes before the first laugh syllable at 0.26 s.
    MixInto(b, snort, 0.02, 1.2, r);
    Lowpass(b, 5000, r);
    // The game starts this together with level_start_0; the pigs answer after its accent
    // instead of piling onto it.
    Buffer out = Silence(0.68, r);
    // The buffer grows here from 0.68 s to 1.73 s, as the laugh is placed right after the silence.
    MixInto(out, b, 0.68, 1.0, r);
    return out;
}

Buffer SlingStretch(int r) {
    // Stick-slip of rubber: a quickening train of tiny slips ringing a few body resonances.
    Rng rng(61);
    const double total = 0.5;
    Buffer imp(Samples(total, r), 0.0);
    double t = 0.01;
    while (t < total - 0.03) {
        // The slips speed up from 38 to 128 per second, so the gaps shrink from about 26 ms to 8
        // ms.
        const double rate = 38.0 + 90.0 * Smooth(t / 0.42);
        // The loop stops 30 ms before the end, so this index stays inside the buffer. Uneven
        // strengths and gaps keep the train from fusing into a steady tone.
        imp[Samples(t, r)] = rng.Range(0.6, 1.0);
        t += (1.0 / rate) * rng.Range(0.9, 1.1);
    }
    Resonator a, bb, c;
    a.Set(820, 0.008, 1.0, r);
    bb.Set(1500, 0.006, 0.7, r);
    c.Set(2500, 0.004, 0.35, r);
    OnePoleLp soft;
    soft.Set(4500, r);
    Buffer b(imp.size());
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] = soft.Process(a.Process(imp[i]) + bb.Process(imp[i]) + c.Process(imp[i]));
    }
    Buffer hiss = NoiseSweep(total, r, rng, Band::Pass, Line({{0, 500}, {0.45, 1100}}), 2.0,
                             Win(0.1, 0.3, 0.1));
    // The hiss is set relative to the peak of the creak, measured before mixing, so the balance
    // holds if the resonators are retuned.
    MixInto(b, hiss, 0.0, 0.4 * Peak(b), r);
    for (size_t i = 0; i < b.size(); ++i) {
        // The window adds up to 0.48 s, so the last 20 ms of the clip are silent.
        b[i] *= Window(static_cast<double>(i) / r, 0.06, 0.32, 0.1);
    }
    return b;
}

Buffer SlingLaunch(int r) {
    Rng rng(71);
    Buffer b = Silence(0.62, r);
    // Snap of the pouch: a soft crack, a low thwack and a short rubber twang.
    MixInto(b, Thump(0.03, r, rng, 4000, 1500, 0.004), 0.0, 0.6, r);
    MixInto(b, Kick(0.1, 220, 90, 0.035, r), 0.0, 0.8, r);
    PluckParams tw;
    tw.decay = 0.09;
    tw.rolloff = 1.6;
    tw.maxHz = 3000;
    MixInto(b, Pluck(120, 0.18, r, tw), 0.0, 0.45, r);
    // The whoosh of the bird leaving.
    Buffer w = NoiseSweep(
        0.58, r, rng, Band::Pass, Line({{0, 350}, {0.12, 1400}, {0.55, 450}}), 1.3,
        [](double t) { return Smooth(t / 0.1) * std::exp(-std::max(t - 0.1, 0.0) / 0.14); });
    // The noise swells for 0.1 s before it decays, so it is loudest just after the snap and close
    // to the top of its sweep, 1400 Hz at 0.12 s.
    MixInto(b, w, 0.01, 2.4, r);
    return b;
}

Buffer BirdSelect(int r) {
    // Two little "tweet"s; a fast flutter in the pitch makes them sound alive, not electronic.
    auto warble = [](Curve base) {
        // The base curve is copied into the returned function, because the parameter is gone by
        // the time Tone calls it.
        return [base](double t) { return base(t) * (1.0 + 0.018 * std::sin(kTwoPi * 38.0 * t)); };
    };
    Buffer b = Silence(0.22, r);
    MixInto(b,
            Tone(0.06, r, warble(Line({{0, 1350}, {0.06, 2200}})), Win(0.006, 0.036, 0.018), 0.15),
            0.0, 1.0, r);
    MixInto(b,
            Tone(0.11, r, warble(Line({{0, 1550}, {0.05, 2500}, {0.11, 2300}})),
                 Win(0.006, 0.07, 0.034), 0.15),
            0.085, 0.9, r);
    return b;
}

Buffer BirdFlyingRed(int r) {
    // A feisty "yaaah!": up, held with a shake, then dropping off.
    Rng rng(81);
    VoiceParams v;
    v.seconds = 0.7;
    v.pitch = Line({{0, 360}, {0.12, 560}, {0.42, 540}, {0.68, 400}});
    v.amp = Win(0.035, 0.42, 0.2);
    // The vowel weight reaches 1 at 0.125 s, about when the pitch tops out at 0.12 s, so mouth and
    // pitch open together.
    v.formants = [](double t) { return Mix(Vowel('e'), Vowel('a'), t * 8.0); };
    v.formantScale = 1.35;
    v.vibratoHz = 7.0;
    v.vibratoCents = 30;
    v.growl = 0.15;
    v.breath = 0.07;
    v.jitter = 0.5;
    v.brightness = 3000;
    return Voice(v, r, rng);
}

Buffer BirdFlyingBlue(int r) {
    // Three quick high peeps, the last one trilled.
    Buffer b = Silence(0.48, r);
    // The peeps start at 0, 0.1 and 0.21 s, each after the one before has closed, so they stay
    // separate.
    MixInto(b, Tone(0.07, r, Line({{0, 2000}, {0.07, 2500}}), Win(0.006, 0.045, 0.02), 0.1), 0.0,
            0.8, r);
    MixInto(b, Tone(0.07, r, Line({{0, 2100}, {0.07, 2600}}), Win(0.006, 0.045, 0.02), 0.1), 0.1,
            0.85, r);
    MixInto(b,
            Tone(
                0.24, r,
                [](double t) {
                    return Piecewise({{0, 1950}, {0.08, 2800}, {0.24, 2400}}, t) *
                           (1.0 + 0.035 * std::sin(kTwoPi * 28.0 * t));
                },
                Win(0.008, 0.16, 0.07), 0.1),
            0.21, 1.0, r);
    return b;
}

Buffer BirdFlyingYellow(int r) {
    // A rising "wheee!" with a whistle riding on top.
    Rng rng(91);
    VoiceParams v;
    v.seconds = 0.62;
    v.pitch = Line({{0, 430}, {0.45, 1050}, {0.62, 1120}});
    v.amp = Win(0.04, 0.4, 0.17);
    v.formants = [](double t) { return Mix(Vowel('u'), Vowel('i'), t * 6.0); };
    v.formantScale = 1.45;
    v.vibratoHz = 9;
    v.vibratoCents = 20;
    v.breath = 0.05;
    v.brightness = 3500;
    Buffer b = Voice(v, r, rng);
    // Taken before the whistle is added, so the whistle is a quarter of the voice's own peak. Its
    // curve is twice the voice's pitch at each point (430 and 860, 1050 and 2100 Hz), an octave
    // above.
    const double pk = Peak(b);
    MixInto(b, Tone(0.62, r, Line({{0, 860}, {0.45, 2100}, {0.62, 2240}}), Win(0.08, 0.36, 0.18)),
            0.0, 0.25 * pk, r);
    return b;
}

Buffer BirdFlyingBlack(int r) {
    // A low, gruff "hrrah-oh".
    Rng rng(101);
    VoiceParams v;
    v.seconds = 0.68;
    // At 150 to 215 Hz this is the lowest of the flying calls; the red bird, for comparison, moves
    // between 360 and 560 Hz.
    v.pitch = Line({{0, 150}, {0.18, 215}, {0.45, 200}, {0.68, 160}});
    v.amp = Win(0.05, 0.4, 0.22);
    v.formants = [](double t) {
        return t < 0.35 ? Mix(Vowel('o'), Vowel('a'), t * 6.0)
                        : Mix(Vowel('a'), Vowel('o'), (t - 0.35) * 4);
    };
    v.formantScale = 1.1;
    v.growl = 0.6;
    v.breath = 0.1;
    v.jitter = 0.8;
    v.brightness = 2200;
    return Voice(v, r, rng);
}

Buffer BirdFlyingWhite(int r) {
    // A hen's "bok, bok, ba-gawk!".
    Rng rng(111);
    struct Syl {
        double t, len;
        double hz0, hz1;
    };
    const Syl syl[] = {{0.0, 0.075, 560, 520}, {0.13, 0.075, 580, 530}, {0.27, 0.38, 620, 880}};
    VoiceParams v;
    v.seconds = 0.7;
    v.pitch = [&](double t) {
        for (const Syl& s : syl) {
            // The 25 ms margin outlasts the syllable's window, so the pitch steps to the next
            // syllable while the voice is silent.
            if (t < s.t + s.len + 0.025) {
                const double u = std::clamp((t - s.t) / s.len, 0.0, 1.0);
                // The long syllable treats its pitches differently: it climbs to hz1 at 35% of its
                // length, then falls to 80% of that, from 880 to 704 Hz. The short ones slide
                // straight from hz0 to hz1.
                if (s.len > 0.2)
                    return Piecewise({{0, s.hz0}, {0.35, s.hz1}, {1.0, s.hz1 * 0.8}}, u);
                return s.hz0 + (s.hz1 - s.hz0) * u;
            }
        }
        return 600.0;
    };
    v.amp = [&](double t) {
        double a = 0.0;
        for (const Syl& s : syl) a = std::max(a, Window(t - s.t, 0.008, s.len - 0.03, 0.03));
        return a;
    };
    v.formants = [](double t) {
        return t < 0.3 ? Vowel('o') : Mix(Vowel('o'), Vowel('a'), (t - 0.3) * 8);
    };
    v.formantScale = 1.4;
    v.nasal = 0.3;
    v.growl = 0.1;
    v.breath = 0.06;
    v.vibratoHz = 8;
    v.vibratoCents = 15;
    v.brightness = 3200;
    return Voice(v, r, rng);
}

Buffer BirdHit(int r) {
    Rng rng(121);
    Buffer b = Silence(0.5, r);
    // The low thud alone would vanish on a phone speaker; the soft-bodied modes carry it.
    MixInto(b, Kick(0.16, 180, 75, 0.06, r), 0.0, 0.8, r);
    MixInto(
        b,
        Modal({{230, 0.035, 1.0}, {470, 0.022, 0.6}, {820, 0.012, 0.3}}, 0.003, 0.5, 0.2, r, rng),
        0.0, 1.2, r);
    MixInto(b, Thump(0.06, r, rng, 1200, 400, 0.02), 0.0, 0.7, r);
    // The thud is saturated before the feathers are mixed in. This brings it to a known peak of 1
    // and thickens it; done afterwards, it would also lift the quiet rustle and blur the grains.
    Saturate(b, 2.2);
    GrainCloud feathers;
    feathers.seconds = 0.4;
    feathers.density = 90;
    feathers.densityEnd = 8;
    feathers.grainMin = 0.01;
    feathers.grainMax = 0.04;
    feathers.lowHz = 1600;
    feathers.highHz = 4500;
    feathers.q = 1.2;
    feathers.levelDecay = 0.15;
    MixInto(b, Grains(feathers, r, rng), 0.01, 0.9, r);
    return b;
}

Buffer BirdDie(int r) {
    Rng rng(131);
    Buffer b = Silence(0.6, r);
    MixInto(b, Tone(0.05, r, Glide(520, 200, 0.015), Env(0.001, 0.015)), 0.0, 0.5, r);
    // The puff darkens as it fades: after 80 ms the cutoff has dropped from 2600 to about 1200 Hz
    // and the level to roughly a third.
    MixInto(b, NoiseSweep(0.35, r, rng, Band::Low, Glide(2600, 380, 0.08), 0.9, Env(0.008, 0.08)),
            0.0, 1.0, r);
    Saturate(b, 1.6);
    GrainCloud feathers;
    feathers.seconds = 0.5;
    feathers.density = 60;
    feathers.densityEnd = 5;
    feathers.grainMin = 0.012;
    feathers.grainMax = 0.045;
    feathers.lowHz = 1400;
    feathers.highHz = 4200;
    feathers.q = 1.2;
    feathers.levelDecay = 0.22;
    MixInto(b, Grains(feathers, r, rng), 0.03, 0.45, r);
    return b;
}

Buffer SpecialBlue(int r) {
    // "Tch" then three falling "pew"s a major chord apart: one bird becomes three.
    Rng rng(141);
    Buffer b = Silence(0.36, r);
    MixInto(b, NoiseSweep(0.04, r, rng, Band::Pass, Const(3200), 0.9, Env(0.001, 0.009)), 0.0, 0.6,
            r);
    // The ratios are a major third and a fifth, giving starts of 980, 1235 and 1470 Hz. Each tone
    // sinks towards half its own pitch, so the chord keeps its shape while falling.
    const double ratios[3] = {1.0, 1.26, 1.5};
    for (int k = 0; k < 3; ++k) {
        const double f = 980.0 * ratios[k];
        MixInto(b, Tone(0.22, r, Glide(f, f * 0.5, 0.09), Win(0.004, 0.08, 0.13), 0.25, 0.08),
                0.02 + 0.018 * k, 0.45, r);
    }
    return b;
}

Buffer SpecialYellow(int r) {
    // Zip: a fast climb, then the air rushing past.
    Rng rng(151);
    Buffer b = Silence(0.56, r);
    MixInto(b,
            NoiseSweep(0.2, r, rng, Band::Pass, Line({{0, 400}, {0.18, 3000}}), 3.0,
                       Win(0.03, 0.12, 0.05)),
            0.0, 0.9, r);
    Osc saw;
    Svf lp;
    Buffer zip = Render(0.2, r, [&](double t, size_t) {
        // The climb is exponential, so equal times give equal musical intervals: 220 Hz at the
        // start, about 451 at 0.09 s and 924 at 0.18 s.
        const double hz = 220.0 * std::pow(4.2, t / 0.18);
        // The cutoff stays at three times the pitch, so the tone keeps the same colour throughout
        // the climb.
        return lp.Lp(saw.Saw(hz, r), hz * 3.0, 0.8, r) * Window(t, 0.02, 0.13, 0.05);
    });
    MixInto(b, zip, 0.0, 0.35, r);
    MixInto(
        b,
        NoiseSweep(0.38, r, rng, Band::Pass, Line({{0, 2600}, {0.38, 700}}), 1.0, Env(0.02, 0.1)),
        0.16, 0.8, r);
    return b;
}

Buffer SpecialBlack(int r) {
    // A burning fuse: flickering hiss with crackles.
    Rng rng(161);
    const double total = 1.0;
    OnePoleLp flicker;
    flicker.Set(25, r);
    Svf f;
    Biquad top = Biquad::Lowpass(6500, 0.7, r);
    Buffer b = Render(total, r, [&](double t, size_t) {
        // The two random draws stand in separate statements, which fixes their order. Within one
        // expression C++ may evaluate them either way round, and the clip could differ between
        // builds.
        const double fl = 0.75 + 2.5 * flicker.Process(rng.Bipolar());
        const double n = f.Bp(rng.Bipolar(), 2600, 0.9, r) / 0.9;
        return top.Process(n) * std::clamp(fl, 0.2, 1.3) * Window(t, 0.05, 0.7, 0.25);
    });
    GrainCloud crackle;
    crackle.seconds = 0.9;
    crackle.density = 35;
    // Equal start and end densities keep the crackle steady, unlike the feather and debris clouds,
    // which thin out.
    crackle.densityEnd = 35;
    crackle.grainMin = 0.0008;
    crackle.grainMax = 0.0025;
    crackle.lowHz = 900;
    crackle.highHz = 3500;
    crackle.q = 1.5;
    crackle.levelDecay = 10.0;
    MixInto(b, Grains(crackle, r, rng), 0.04, 1.5, r);
    return b;
}

Buffer Explosion(int r) {
    Rng rng(171);
    const double total = 2.0;
    Buffer b = Silence(total, r);
    // Most of the weight is kept in the low mids, where small speakers can still play it.
    MixInto(b, Thump(0.05, r, rng, 4500, 2000, 0.012), 0.0, 0.8, r);
    MixInto(b, Kick(0.9, 110, 42, 0.3, r), 0.0, 0.55, r);
    MixInto(b, NoiseSweep(1.2, r, rng, Band::Low, Glide(2600, 260, 0.3), 0.9, Env(0.004, 0.35)),
            0.0, 2.4, r);
    OnePoleLp wobble;
    wobble.Set(5, r);
    Svf rumbleLp;
    Buffer rumble = Render(total - 0.05, r, [&](double t, size_t) {
        // Smoothing noise down to 5 Hz leaves a very small signal, hence the factor of 6; the
        // clamp below keeps rare swings from silencing or doubling the rumble.
        const double m = 1.0 + 6.0 * wobble.Process(rng.Bipolar());
        return rumbleLp.Lp(rng.Bipolar(), 380, 0.8, r) * std::clamp(m, 0.3, 1.7) *
               AttackDecay(t, 0.05, 0.6);
    });
    MixInto(b, rumble, 0.04, 2.0, r);
    GrainCloud debris;
    debris.seconds = 1.3;
    debris.density = 45;
    debris.densityEnd = 3;
    debris.grainMin = 0.004;
    debris.grainMax = 0.02;
    debris.lowHz = 500;
    debris.highHz = 2500;
    debris.q = 1.8;
    debris.levelDecay = 0.45;
    MixInto(b, Grains(debris, r, rng), 0.12, 0.6, r);
    // Unlike Saturate, this does not normalise first, so the gains above decide how hard the
    // layers are driven. The output cannot exceed 1 / 1.6 = 0.625.
    SoftClip(b, 1.6);
    // A tail of 0 keeps the clip at its 2 s length. The room sound is therefore cut short, and the
    // fade that follows brings it smoothly to zero.
    Buffer out = Room(b, r, 0.14, 0.78, 0.0);
    FadeOut(out, 0.4, r);
    return out;
}

Buffer SpecialWhite(int r) {
    // A quick falling whistle, then the egg's "plop".
    Rng rng(181);
    Buffer b = Silence(0.42, r);
    MixInto(b, Tone(0.13, r, Line({{0, 1300}, {0.13, 700}}), Win(0.01, 0.09, 0.03), 0.1), 0.0, 0.3,
            r);
    // The pitch shoots up from 260 towards 850 Hz within a few hundredths of a second, which is
    // what makes it a "plop". It begins 10 ms before the whistle ends, so there is no gap.
    MixInto(b, Tone(0.22, r, Glide(260, 850, 0.03), Env(0.002, 0.045), 0.15), 0.12, 1.0, r);
    MixInto(b, Kick(0.12, 160, 90, 0.04, r), 0.12, 0.5, r);
    MixInto(b, Thump(0.03, r, rng, 1500, 600, 0.006), 0.12, 0.3, r);
    return b;
}

Buffer EggBreak(int r) {
    Rng rng(191);
    Buffer b = Silence(0.55, r);
    const std::vector<Mode> shell = {{1350, 0.01, 0.8}, {2250, 0.006, 1.0}, {3400, 0.004, 0.5}};
    MixInto(b, Modal(shell, 0.0004, 1.0, 0.05, r, rng), 0.0, 0.6, r);
    // Three cracks at 0, 13 and 31 ms, each weaker than the last, read as a shell giving way;
    // evenly spaced, equal ones would sound like a rattle.
    MixInto(b, Modal(shell, 0.0004, 1.0, 0.05, r, rng), 0.013, 0.45, r);
    MixInto(b, Modal(shell, 0.0005, 1.0, 0.05, r, rng), 0.031, 0.35, r);
    MixInto(b, NoiseSweep(0.3, r, rng, Band::Low, Glide(2300, 450, 0.08), 1.4, Env(0.004, 0.07)),
            0.03, 0.9, r);
    GrainCloud goo;
    goo.seconds = 0.3;
    goo.density = 100;
    goo.densityEnd = 8;
    goo.grainMin = 0.008;
    goo.grainMax = 0.03;
    goo.lowHz = 300;
    goo.highHz = 1200;
    goo.q = 4;
    goo.levelDecay = 0.1;
    MixInto(b, Grains(goo, r, rng), 0.04, 0.5, r);
    MixInto(b, Kick(0.1, 130, 80, 0.03, r), 0.03, 0.4, r);
    // Here everything is saturated together, goo included, so shell and goo are squeezed into one
    // sound instead of staying separate layers.
    Saturate(b, 2.0);
    return b;
}

Buffer PigDamage(int r) {
    // "Oink": a nasal grunt that rises and falls.
    Rng rng(201);
    VoiceParams v;
    v.seconds = 0.36;
    v.pitch = Line({{0, 165}, {0.1, 255}, {0.3, 190}});
    v.amp = Win(0.02, 0.2, 0.12);
    // The vowel weight reaches 1 at about 0.14 s, shortly after the pitch peak at 0.1 s, so the
    // "oi" turns as the grunt starts to fall.
    v.formants = [](double t) { return Mix(Vowel('o'), Vowel('i'), t * 7.0); };
    v.formantScale = 1.12;
    v.nasal = 0.9;
    v.growl = 0.35;
    v.breath = 0.08;
    v.jitter = 0.5;
    v.brightness = 2600;
    Buffer b = Voice(v, r, rng);
    Lowpass(b, 5000, r);
    return b;
}

Buffer PigDie(int r) {
    // A rising squeal that ends in a pop and a puff.
    Rng rng(211);
    Buffer b = Silence(0.78, r);
    VoiceParams v;
    v.seconds = 0.42;
    v.pitch = Line({{0, 480}, {0.25, 860}, {0.42, 900}});
    v.amp = Win(0.03, 0.3, 0.09);
    v.formants = [](double t) { return Mix(Vowel('e'), Vowel('i'), t * 5.0); };
    v.formantScale = 1.3;
    v.nasal = 0.4;
    v.vibratoHz = 9;
    v.vibratoCents = 55;
    v.breath = 0.06;
    v.brightness = 3000;
    Buffer squeal = Voice(v, r, rng);
    // Brings the squeal to a peak of 1, so the gain of 0.8 means the same whatever level Voice
    // returns and the balance with the pop holds.
    NormalizePeak(squeal, 0.0);
    MixInto(b, squeal, 0.0, 0.8, r);
    // The pop lands at 0.4 s, inside the squeal's release, which runs from 0.33 to 0.42 s, so it
    // seems to cut the squeal off.
    MixInto(b, Thump(0.03, r, rng, 5000, 2000, 0.004), 0.4, 0.7, r);
    MixInto(b, Kick(0.12, 240, 90, 0.04, r), 0.4, 0.7, r);
    MixInto(b, NoiseSweep(0.3, r, rng, Band::Low, Glide(2200, 300, 0.07), 0.9, Env(0.006, 0.08)),
            0.405, 0.6, r);
    return b;
}

Buffer AdvertChime(int r) {
    // Neutral two-note "ding-dong" a fifth apart.
    Buffer b = Silence(1.3, r);
    MixInto(b, EPiano(MidiToHz(79), 1.2, 0.5, r), 0.0, 0.6, r);
    MixInto(b, Bell(MidiToHz(79), 1.0, 0.35, r), 0.0, 0.3, r);
    // Note 72 is seven semitones below 79, a fifth down. It enters while the first note is still
    // ringing, so the two overlap.
    MixInto(b, EPiano(MidiToHz(72), 1.0, 0.5, r), 0.28, 0.6, r);
    MixInto(b, Bell(MidiToHz(72), 0.9, 0.35, r), 0.28, 0.3, r);
    Buffer out = Room(b, r, 0.18, 0.75, 0.3);
    FadeOut(out, 0.4, r);
    out.resize(std::min(out.size(), Samples(1.4, r)));
    return out;
}

}  // namespace sfx
