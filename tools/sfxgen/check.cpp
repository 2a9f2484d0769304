/*
 * Checks the sound files in a folder against the clip catalogue, and checks the checker itself.
 * CheckFolder reads and decodes the file of each clip, hands the samples to Inspect, compares the
 * bytes with a fresh render and prints one table row per clip. Inspect does the measuring and
 * returns its findings as a list of problem texts. SelfTest feeds Inspect and DecodeWav both good
 * and deliberately damaged data and searches those texts for key words, so rewording a problem can
 * make the self-test fail. Both entry points return a count, zero meaning success.
 */
#include "check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "clips.h"
#include "wav.h"

namespace sfx {

namespace {
std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
// Text already as wide as the column comes back whole, so a long name shifts its row rather than
// being cut.
std::string Pad(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}
std::string PadLeft(std::string s, size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}
}  // namespace

// Compares what the samples are with what `clip` asks for. `rate` is the rate the samples really
// have and is used for every measurement, so a wrong rate also shows up in the length. Problems
// are gathered rather than thrown, so that one pass can report several.
ClipReport Inspect(const Clip& clip, const std::vector<int16_t>& samples, int rate) {
    ClipReport r;
    r.name = clip.name;
    auto problem = [&](std::string p) { r.problems.push_back(std::move(p)); };
    if (rate != clip.rate)
        problem("sample rate " + std::to_string(rate) + ", expected " + std::to_string(clip.rate));
    // Stops here because the averages below divide by the sample count and the end checks read the
    // first and last sample.
    if (samples.empty()) {
        problem("no samples");
        return r;
    }
    std::vector<double> x(samples.size());
    for (size_t i = 0; i < x.size(); ++i) x[i] = samples[i] / 32767.0;
    const double n = static_cast<double>(x.size());
    r.seconds = n / std::max(rate, 1);

    double peak = 0, energy = 0, sum = 0;
    size_t clipped = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        peak = std::max(peak, std::abs(x[i]));
        energy += x[i] * x[i];
        sum += x[i];
        // Counted on the integers, where both -32767 and -32768 stand for the negative limit.
        if (samples[i] >= 32767 || samples[i] <= -32767) ++clipped;
    }
    r.peakDb = GainToDb(peak);
    r.rmsDb = GainToDb(std::sqrt(energy / n));
    r.dc = sum / n;
    r.loudness = MaxMomentaryLoudness(x, rate);

    // Share of the energy above 6 kHz: a rough measure of how bright or harsh a clip is.
    if (rate > 13000) {
        // Two second-order filters with these Q values in series make a fourth-order Butterworth
        // highpass, steep enough to keep lower sound out of the sum. The cutoff must lie below
        // half the sample rate, hence the test for more than 13000. Each filter carries state from
        // sample to sample, so the samples have to go through in order.
        Biquad h1 = Biquad::Highpass(6000, 0.54, rate), h2 = Biquad::Highpass(6000, 1.31, rate);
        double hf = 0;
        for (double v : x) {
            const double y = h2.Process(h1.Process(v));
            hf += y * y;
        }
        r.hfPercent = energy > 0 ? 100.0 * hf / energy : 0.0;
    }

    if (r.seconds < clip.minSeconds || r.seconds > clip.maxSeconds) {
        problem("length " + Fixed(r.seconds, 3) + " s outside " + Fixed(clip.minSeconds, 2) + ".." +
                Fixed(clip.maxSeconds, 2) + " s");
    }
    if (clipped > 0) problem(std::to_string(clipped) + " samples at full scale");
    if (r.peakDb > kPeakCeilingDb + 0.05)
        problem("peak " + Fixed(r.peakDb, 2) + " dBFS above the ceiling");
    const bool atCeiling = r.peakDb > kPeakCeilingDb - 0.1;
    // Too loud is always a problem, but too quiet is excused at the ceiling, where Finish had to
    // stop raising the gain. With a target of -18, a clip at -19 passes if its peak is 0.05 dB
    // under the ceiling and is flagged if it is 3 dB under; one at -17.4 is flagged either way.
    if (r.loudness > clip.loudness + 0.5 || (!atCeiling && r.loudness < clip.loudness - 0.5)) {
        problem("loudness " + Fixed(r.loudness, 1) + ", meant " + Fixed(clip.loudness, 1));
    }
    if (std::abs(r.dc) > 0.001) problem("DC offset " + Fixed(r.dc, 5));
    if (r.hfPercent > 25.0)
        problem("too bright: " + Fixed(r.hfPercent, 1) + "% of energy above 6 kHz");

    if (!clip.loop) {
        r.startLevel = std::abs(x.front());
        r.endLevel = std::abs(x.back());
        // At 44100 this is 44100 / 5000 + 1 = 9 samples. The first sample must be almost zero,
        // while those just after it may climb to 0.1, so a fast attack passes and a jump doesn't.
        const size_t head = std::min(x.size(), static_cast<size_t>(rate / 5000 + 1));  // 0.2 ms
        double headPeak = 0;
        for (size_t i = 0; i < head; ++i) headPeak = std::max(headPeak, std::abs(x[i]));
        const size_t tail = std::min(x.size(), static_cast<size_t>(rate / 200));  // 5 ms
        double tailPeak = 0;
        for (size_t i = x.size() - tail; i < x.size(); ++i)
            tailPeak = std::max(tailPeak, std::abs(x[i]));
        if (r.startLevel > 0.003 || headPeak > 0.1) problem("abrupt start (clicks)");
        if (r.endLevel > 0.003 || tailPeak > DbToGain(-30)) problem("abrupt end (clicks)");
    } else {
        // A seamless loop steps from the last sample to the first no further than the music
        // steps anywhere else, and does not fade at either end.
        std::vector<double> steps(x.size() - 1);
        for (size_t i = 0; i + 1 < x.size(); ++i) steps[i] = std::abs(x[i + 1] - x[i]);
        // Puts the 99th-percentile step at its index without a full sort. Using it instead of the
        // largest step keeps a few sharp note attacks from hiding a bad seam. With a typical step
        // of 0.02, a seam of 0.05 gives a ratio of 2.5 and is flagged; the 1e-6 floor avoids
        // dividing by zero when the samples barely move.
        std::nth_element(steps.begin(),
                         steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100),
                         steps.end());
        const double typical = std::max(steps[steps.size() * 99 / 100], 1e-6);
        r.seamRatio = std::abs(x.front() - x.back()) / typical;
        if (r.seamRatio > 2.0)
            problem("loop seam jumps (" + Fixed(r.seamRatio, 2) + "x a typical step)");
        // No more than half the clip, so the two windows can't overlap.
        const size_t win = std::min(x.size() / 2, static_cast<size_t>(rate / 20));  // 50 ms
        double e0 = 0, e1 = 0;
        for (size_t i = 0; i < win; ++i) {
            e0 += x[i] * x[i];
            e1 += x[x.size() - 1 - i] * x[x.size() - 1 - i];
        }
        // The small constants keep the logarithm finite when an end is silent. The sign tells
        // which end is louder, and 12 dB is an energy ratio of about 16.
        const double diffDb = 10.0 * std::log10((e0 + 1e-12) / (e1 + 1e-12));
        if (std::abs(diffDb) > 12.0)
            problem("loop ends differ by " + Fixed(diffDb, 1) + " dB (a fade?)");
    }
    return r;
}

int CheckFolder(const std::string& dir, std::ostream& out) {
    namespace fs = std::filesystem;
    int problems = 0;
    uint64_t totalBytes = 0;
    std::set<std::string> known;
    out << Pad("clip", 20) << PadLeft("rate", 6) << PadLeft("secs", 7) << PadLeft("peak", 7)
        << PadLeft("rms", 7) << PadLeft("loud", 7) << PadLeft("dc", 9) << PadLeft("hf%", 6)
        << PadLeft("ends/seam", 11) << "  result\n";
    for (const Clip& clip : Catalogue()) {
        known.insert(clip.name + ".wav");
        const std::string path = (fs::path(dir) / (clip.name + ".wav")).string();
        std::vector<std::string> issues;
        // Filled in before the file is read, so that a missing or unreadable one still gets its
        // row in the table.
        ClipReport rep;
        rep.name = clip.name;
        int rate = 0;
        const auto bytes = ReadBytes(path);
        if (!bytes) {
            issues.push_back("missing");
        } else {
            totalBytes += bytes->size();
            std::string err;
            const auto wav = DecodeWav(*bytes, err);
            if (!wav) {
                issues.push_back("unreadable: " + err);
            } else {
                rate = wav->rate;
                if (wav->format != 1 || wav->channels != 1 || wav->bits != 16)
                    issues.push_back("not 16-bit PCM mono");
                rep = Inspect(clip, wav->samples, wav->rate);
                issues.insert(issues.end(), rep.problems.begin(), rep.problems.end());
                // Any change to a render function, a target or the encoder shows up here, even
                // when the old file still meets every measured limit. It also means that each
                // readable file costs a full render.
                if (RenderWav(clip) != *bytes)
                    issues.push_back("stale: differs from a fresh render");
            }
        }
        const std::string ends =
            clip.loop ? Fixed(rep.seamRatio, 2) + "x"
                      : Fixed(rep.startLevel * 1000, 1) + "/" + Fixed(rep.endLevel * 1000, 1);
        std::string result = issues.empty() ? "ok" : "";
        for (size_t i = 0; i < issues.size(); ++i) result += (i ? "; " : "") + issues[i];
        out << Pad(clip.name, 20) << PadLeft(std::to_string(rate), 6)
            << PadLeft(Fixed(rep.seconds, 2), 7) << PadLeft(Fixed(rep.peakDb, 1), 7)
            << PadLeft(Fixed(rep.rmsDb, 1), 7) << PadLeft(Fixed(rep.loudness, 1), 7)
            << PadLeft(Fixed(rep.dc, 5), 9) << PadLeft(Fixed(rep.hfPercent, 1), 6)
            << PadLeft(ends, 11) << "  " << result << "\n";
        problems += static_cast<int>(issues.size());
    }
    std::error_code ec;
    // With `ec`, a folder that can't be opened gives an empty loop instead of an exception, and
    // the error is reported after it. Files found here don't count towards the size total.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() == ".wav" && !known.count(file)) {
            out << "unexpected file: " << file << "\n";
            ++problems;
        }
    }
    if (ec) {
        out << "cannot list " << dir << ": " << ec.message() << "\n";
        ++problems;
    }
    out << "total " << Fixed(static_cast<double>(totalBytes) / 1048576.0, 2) << " MiB of WAV (budget "
        << Fixed(kSizeBudgetBytes / 1048576.0, 0) << " MiB)\n";
    if (totalBytes > kSizeBudgetBytes) {
        out << "over the size budget\n";
        ++problems;
    }
    out << "peak and rms in dBFS; loud: loudest 400 ms, K-weighted (LUFS-like)\n";
    out << "ends/seam: one-shots show |first|/|last| sample x1000 of full scale; loops the seam "
           "step "
           "relative to the 99th-percentile step\n";
    out << (problems == 0 ? "all clips ok\n" : std::to_string(problems) + " problem(s)\n");
    return problems;
}

namespace {
// Throwing makes a renamed or removed clip stop the self-test at once. The reference points into
// the catalogue's static list, so it outlives the call.
const Clip& Find(const std::string& name) {
    for (const Clip& c : Catalogue()) {
        if (c.name == name) return c;
    }
    throw std::runtime_error("no clip " + name);
}

// Encodes and decodes instead of using the rendered buffer, so the tests see the same 16-bit
// samples as a file would give. A failed decode gives an empty list, which Inspect reports as "no
// samples".
std::vector<int16_t> Samples16(const Clip& clip) {
    std::string err;
    const auto wav = DecodeWav(RenderWav(clip), err);
    return wav ? wav->samples : std::vector<int16_t>{};
}

// Rounds, then limits, so that 40000 becomes 32767 instead of wrapping round to a negative value.
int16_t Clamp16(double v) {
    return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}
}  // namespace

int SelfTest(std::ostream& out) {
    int missed = 0;
    // Counts a mismatch in either direction: a fault that goes unnoticed and good data that is
    // flagged.
    auto expect = [&](const std::string& what, bool flagged, bool wanted) {
        out << (flagged == wanted ? "pass  " : "FAIL  ") << what
            << (wanted ? " is flagged" : " passes") << "\n";
        if (flagged != wanted) ++missed;
    };
    // True when the report names the fault (not merely some other problem).
    auto names = [](const Clip& c, const std::vector<int16_t>& s, int rate,
                    const std::string& key) {
        // An empty key matches any problem, which is what the clean cases need. Damaged ones must
        // name their key, because one change can cause several problems: the wrong rate below also
        // doubles the length.
        for (const std::string& p : Inspect(c, s, rate).problems) {
            if (key.empty() || p.find(key) != std::string::npos) return true;
        }
        return false;
    };
    auto flags = [&](const Clip& c, const std::vector<int16_t>& s, const std::string& key = "") {
        return names(c, s, c.rate, key);
    };

    const Clip& shot = Find("wood_damage_0");
    const Clip& loop = Find("music_level");
    const std::vector<int16_t> a = Samples16(shot), m = Samples16(loop);
    expect("clean one-shot", flags(shot, a), false);
    expect("clean loop", flags(loop, m), false);
    expect("one-shot at the wrong sample rate", names(shot, a, 22050, "sample rate"), true);

    // Takes the samples by value, so each test damages its own copy and `a` and `m` stay good.
    auto changed = [](std::vector<int16_t> s, auto fn) {
        fn(s);
        return s;
    };
    expect("one-shot driven into clipping",
           flags(shot,
                 changed(a,
                         [](auto& s) {
                             for (auto& v : s) v = Clamp16(v * 2.0);
                         }),
                 "full scale"),
           true);
    expect("one-shot 6 dB too quiet",
           flags(shot,
                 changed(a,
                         [](auto& s) {
                             // Halving lowers the peak by 6 dB as well, so the excuse for clips at
                             // the ceiling no longer applies.
                             for (auto& v : s) v = Clamp16(v * 0.5);
                         }),
                 "loudness"),
           true);
    expect("one-shot with DC offset",
           flags(shot,
                 changed(a,
                         [](auto& s) {
                             // 300 / 32767 is about 0.009, nine times the offset Inspect allows.
                             for (auto& v : s) v = Clamp16(v + 300.0);
                         }),
                 "DC"),
           true);
    // 9000 / 32767 is about 0.27, above both the first-sample limit of 0.003 and the 0.1 allowed
    // just after it.
    expect("one-shot starting with a click",
           flags(shot, changed(a, [](auto& s) { s[0] = 9000; }), "abrupt start"), true);
    expect("one-shot cut off while ringing",
           flags(shot, changed(a, [](auto& s) { s.resize(s.size() / 8); }), "abrupt end"), true);
    // Even the shortest length allowed for this clip, 0.15 s, becomes 0.6 s and passes its 0.4 s
    // maximum.
    expect("one-shot padded far too long",
           flags(shot, changed(a, [](auto& s) { s.resize(s.size() * 4, 0); }), "length"), true);
    // Dropping about 0.27 s makes the loop end at an unrelated point of the tune, so its last
    // sample no longer leads into the first.
    expect("loop cut short (seam jumps)",
           flags(loop, changed(m, [](auto& s) { s.resize(s.size() - 6007); }), "seam"), true);
    expect("loop faded out at the end",
           flags(loop,
                 changed(m,
                         [](auto& s) {
                             // Ramps the last eighth down to zero: i counts back from the end, so
                             // the last sample is multiplied by 0 and the earliest by nearly 1.
                             // The ramp is far longer than Inspect's 50 ms window, which therefore
                             // sees only its quietest part.
                             const size_t n = s.size() / 8;
                             for (size_t i = 0; i < n; ++i) {
                                 s[s.size() - 1 - i] =
                                     Clamp16(s[s.size() - 1 - i] * static_cast<double>(i) / static_cast<double>(n));
                             }
                         }),
                 "fade"),
           true);

    const std::vector<uint8_t> bytes = RenderWav(shot);
    std::string err;
    expect("clean WAV header", !DecodeWav(bytes, err).has_value(), false);
    // The sizes in the header now promise 100 bytes more than there are.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 100);
    expect("truncated WAV file", !DecodeWav(cut, err).has_value(), true);
    std::vector<uint8_t> bad = bytes;
    // Bytes 8 to 11 of a RIFF file hold the form type "WAVE".
    bad[8] = 'X';
    expect("file that is not WAVE", !DecodeWav(bad, err).has_value(), true);
    out << (missed == 0 ? "self-test ok\n" : std::to_string(missed) + " fault(s) not caught\n");
    return missed;
}

}  // namespace sfx
