#pragma once
// Kills a process that is writing progress with SIGKILL at random moments, again and
// again, and checks after each kill that progress.json holds the whole version that
// was on disk before the interrupted write, or the whole version it was writing.
// The library of tools/storecrash (the long run) and of the store-crash test (the short one).
//
// The writer saves the way the game does: the store service collects a frame's
// changes and writes them at the end of the frame. Each version v sets every key to
// v and a note whose length changes with v, so a file mixed from two versions, cut
// short or empty cannot pass for a whole one.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sf::storecrash {

// Where the writer was when it was killed.
enum Phase : int {
    kStarting,     // the new process, before the store is opened
    kOpening,      // the store reads progress.json
    kChanging,     // the frame's changes, in memory only
    kWritingTemp,  // the end-of-frame save: temporary file written and flushed
    kRenaming,     // the temporary file renamed over progress.json, folder flushed
    kBetween,      // after a save, before the next frame's changes
    kPhaseCount
};

const char* PhaseName(int p);

struct Options {
    std::filesystem::path folder;  // emptied first
    int kills = 1000;
    uint64_t seed = 1;
    int keys = 100;
    // Rewrites progress.json in place instead of using the store: a writer that is
    // not crash safe, to show the check notices.
    bool inPlaceWriter = false;
    std::function<void(int done, int total)> progress;  // optional, after each kill
};

struct Report {
    int kills = 0;
    std::array<int, kPhaseCount> killedIn{};
    // Kills that left the last version whose save had returned, and kills that left
    // the version being saved (renamed into place, the save not yet returned).
    int foundOld = 0, foundNew = 0;
    int64_t lastVersion = 0;         // versions written over the whole run
    double writeMicros = 0;          // one frame's save, measured before the kills
    std::vector<std::string> failures;
};

// Runs the kills and checks the folder after each one.
Report RunKills(const Options& o);

}  // namespace sf::storecrash
