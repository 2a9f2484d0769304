// Reads back a folder of generated clips and judges each one: format, length, level,
// clipping, DC offset, clean ends (or a seamless loop) and whether it is up to date.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace sfx {

struct Clip;

struct ClipReport {
    std::string name;
    double seconds = 0, peakDb = 0, rmsDb = 0, loudness = 0, dc = 0, hfPercent = 0;
    double startLevel = 0, endLevel = 0;  // one-shots: first and last samples (full scale 1)
    double seamRatio = 0;                 // loops: jump across the seam / typical step
    std::vector<std::string> problems;
};

// Measures one decoded file against what the catalogue promises for that clip.
ClipReport Inspect(const Clip& clip, const std::vector<int16_t>& samples, int rate);

// Whole folder: every catalogued clip present, valid and matching a fresh render; no strays;
// total size within budget. Prints a table; returns the number of problems found.
int CheckFolder(const std::string& dir, std::ostream& out);

// Feeds the checker clips with known faults (clipped, DC, clicks, wrong length or level, a
// broken loop, damaged headers) and confirms that it flags each one and passes the clean clips.
// Returns the number of faults it failed to catch.
int SelfTest(std::ostream& out);

constexpr uint64_t kSizeBudgetBytes = 6u * 1024u * 1024u;

}  // namespace sfx
