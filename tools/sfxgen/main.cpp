// sfxgen: synthesises every sound effect and music loop of the game from code.
//
//   sfxgen OUTPUT_DIR            write all clips and SOUNDS.md into OUTPUT_DIR
//   sfxgen --only NAME[,NAME] OUTPUT_DIR   write just the named clips
//   sfxgen --check DIR           re-read the clips in DIR, print a table, exit 1 on any problem
//   sfxgen --selftest            make sure the checker catches faulty clips
//
// All randomness comes from fixed seeds, so the output is byte-identical on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "check.h"
#include "clips.h"
#include "wav.h"

namespace {

using namespace sfx;

// Returns 2 so that a caller can tell a bad command line from the 1 that a failed run, check or
// self-test gives.
int Usage() {
    std::cerr << "usage: sfxgen OUTPUT_DIR\n"
                 "       sfxgen --only NAME[,NAME...] OUTPUT_DIR\n"
                 "       sfxgen --check DIR\n"
                 "       sfxgen --selftest\n";
    return 2;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

// One row of the index. The clip pointer does not own its target, and WriteIndex follows it after
// the render loop has ended, so the catalogue entry must still be alive then.
struct Made {
    const Clip* clip;
    double seconds, peakDb, loudness;
};

// A failed open leaves the stream in its failed state, which turns the later writes into no-ops,
// so the single test at the end also reports a directory that cannot be written to.
bool WriteIndex(const std::filesystem::path& dir, const std::vector<Made>& made) {
    std::ofstream f(dir / "SOUNDS.md", std::ios::trunc);
    f << "# Sounds\n\n"
         "Every clip here is synthesised by `tools/sfxgen` (oscillators, filtered noise, resonant\n"
         "modes, a formant voice, a small reverb; no recordings). Effects are 44.1 kHz, the two\n"
         "music loops 22.05 kHz; all are mono 16-bit PCM. Levels are matched by loudness (the\n"
         "loudest 400 ms, K-weighted, in LUFS-like units) with no peak above -3 dBFS. The music\n"
         "loops end exactly where they begin, so they play seamlessly on repeat.\n\n"
         "Regenerate (deterministic: the same bytes every time) and check:\n\n"
         "```\n"
         "cmake --build build --target sfxgen\n"
         "build/tools/sfxgen/sfxgen assets/Sounds\n"
         "build/tools/sfxgen/sfxgen --check assets/Sounds\n"
         "```\n\n"
         "The tool needs only a C++20 compiler, so it also builds on its own:\n"
         "`g++ -std=c++20 -O2 -ffp-contract=off tools/sfxgen/*.cpp -o sfxgen`. The check re-reads\n"
         "every file (format, length, level, clipping, DC offset, clean ends or a seamless loop\n"
         "seam, total size) and compares it with a fresh render, so a generator change without\n"
         "regenerated files fails; ctest runs it as `sfxgen_check_assets`, next to\n"
         "`sfxgen_selftest`, which feeds the check faulty clips. This file is written by the\n"
         "generator too: edit the descriptions in `tools/sfxgen/catalogue.cpp`.\n\n"
         "Playing them: `level_start_0` and `level_start_1` start together (the pigs answer after\n"
         "the drum accent; their sum stays at -3 dBFS). Effects are mastered near full level, so\n"
         "when many overlap (a collapsing tower) a channel volume below the maximum leaves\n"
         "headroom in the mixer.\n\n"
         "| file | length | peak dBFS | loudness | what it is |\n"
         "|---|---|---|---|---|\n";
    // Rows come out in the order Generate made the clips, which is catalogue order. The level text
    // carries the column bar between its two numbers, so it fills two of the five columns.
    for (const Made& m : made) {
        char level[48];
        std::snprintf(level, sizeof level, "%.1f | %.1f", m.peakDb, m.loudness);
        f << "| " << m.clip->name << ".wav | " << Seconds(m.seconds) << " | " << level << " | "
          << m.clip->about << " |\n";
    }
    return static_cast<bool>(f);
}

// Renders, writes and measures one clip at a time, stopping at the first write that fails; clips
// written before that stay on disk. An empty name set means the whole catalogue.
int Generate(const std::filesystem::path& dir, const std::set<std::string>& only) {
    std::error_code ec;
    // With an error code passed in, a failure is reported below instead of thrown. A directory
    // that already exists is not an error, so repeated runs into the same folder work.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "cannot create " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    std::vector<Made> made;
    for (const Clip& clip : Catalogue()) {
        if (!only.empty() && !only.count(clip.name)) continue;
        // The finished buffer is the source of both the encoded bytes and the printed figures, so
        // length, peak and loudness describe the clip after Finish and not the raw render.
        const Buffer finished = Finish(clip, clip.render(clip.rate));
        const std::vector<uint8_t> bytes = EncodeWav(finished, clip.rate);
        const auto path = dir / (clip.name + ".wav");
        if (!WriteBytes(path.string(), bytes)) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
        // Length is samples over rate: 66150 samples at 44100 Hz give 1.50 s. The cast keeps the
        // division from dropping the fraction.
        const Made m{&clip, static_cast<double>(finished.size()) / clip.rate,
                     GainToDb(Peak(finished)), MaxMomentaryLoudness(finished, clip.rate)};
        std::printf("%-24s %6.2f s  peak %6.1f dBFS  loudness %6.1f\n",
                    (clip.name + ".wav").c_str(), m.seconds, m.peakDb, m.loudness);
        made.push_back(m);
    }
    // A partial run stops before the index, because made holds just the chosen clips and writing
    // it would drop the rows of the others.
    if (!only.empty()) {
        // The set has already merged repeats, so with unique catalogue names the two sizes match
        // when each requested name was found. Asking for one real and one misspelt name gives 1
        // against 2: the real clip is written, and the run still exits with 1.
        if (made.size() != only.size()) {
            std::cerr << "unknown clip name in --only\n";
            return 1;
        }
        return 0;
    }
    if (!WriteIndex(dir, made)) {
        std::cerr << "cannot write SOUNDS.md\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The result is folded to 0 or 1 because POSIX keeps just the low eight bits of an exit
    // status, where a count of 256 would read as success.
    if (args.size() == 1 && args[0] == "--selftest") return SelfTest(std::cout) == 0 ? 0 : 1;
    if (args.size() == 2 && args[0] == "--check")
        return CheckFolder(args[1], std::cout) == 0 ? 0 : 1;
    if (args.size() == 3 && args[0] == "--only") {
        std::set<std::string> names;
        std::stringstream list(args[1]);
        // Splits at commas and drops empty pieces, so "a,,b" gives two names. A list of nothing
        // but commas leaves the set empty and must end in the usage text, since Generate would
        // take an empty set as a request for everything.
        for (std::string n; std::getline(list, n, ',');) {
            if (!n.empty()) names.insert(n);
        }
        return names.empty() ? Usage() : Generate(args[2], names);
    }
    // A leading dash is refused so that a mistyped option prints the usage text instead of
    // creating a folder of that name.
    if (args.size() == 1 && !args[0].empty() && args[0][0] != '-') return Generate(args[0], {});
    return Usage();
}
