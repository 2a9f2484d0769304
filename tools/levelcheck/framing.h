#pragma once
// The framing report: how every level's opening view fills a window of a given size,
// measured on the game's own camera after it has glided to rest, and how far the
// player can zoom and pan from there.
#include <string>
#include <utility>
#include <vector>

namespace levelcheck {

struct ScreenSize {
    int w, h;
};

struct Framing {
    std::string name;
    int map = 0, level = 0;
    float viewWidth = 0;       // opening view, world units
    float birdPx = 0;          // the waiting bird's body, screen pixels high
    float structureShare = 0;  // ground line to the highest block or pig, share of the frame height
    float skyShare = 0;        // above the highest block or pig
    float groundShare = 0;     // below the ground line
    float pullPx = 0;          // radius of the pull circle on screen
    float zoomIn = 0, zoomOut = 0;          // narrowest and widest view width reached
    float panInLeft = 0, panInRight = 0;    // world x of the view's edges at the ends of a pan, zoomed in
    float panOutLeft = 0, panOutRight = 0;  // the same zoomed out
};

// One goal of the report: `what` at `size`, met by the median (or by every level).
struct FramingGoal {
    std::string what;
    bool met;
    std::string detail;
};

// Measures the listed levels at one window size (a fresh engine in this process).
std::vector<Framing> MeasureFraming(ScreenSize size, const std::vector<std::pair<int, int>>& levels);

// The table of one size and its goal lines.
std::string FramingTable(ScreenSize size, const std::vector<Framing>& rows);
std::vector<FramingGoal> FramingGoals(ScreenSize size, const std::vector<Framing>& rows);

// The whole report for the standard sizes; false when a goal is missed.
bool RunFraming(const std::vector<std::pair<int, int>>& levels, int jobs);

}  // namespace levelcheck
