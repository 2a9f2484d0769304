#pragma once
// The search for a way to clear a level: at every bird, a grid of pulls (angle x
// strength, and for a special bird the power at a few delays) is played in forked
// copies of the running process, so every try starts from exactly the same state
// without replaying what came before. The most promising tries (pigs killed, then
// score) are followed with the next bird.
#include <cstdint>
#include <string>
#include <vector>
#include "level_sim.h"

namespace levelcheck {

// At most this many jobs simulate at once over all processes.
void InitJobSlots(int jobs);
// Removes the slots; only the process that made them calls it.
void FreeJobSlots();
void AcquireSlot();
void ReleaseSlot();

struct SearchOptions {
    bool full = false;   // false: stop at the first clear; true: go on for the best score
    int beam = 3;        // tries followed with the next bird
    int64_t target = 0;  // for the star rating of what is found
    bool power = true;   // false: no special power is ever asked for
    std::vector<std::string> powerOff;  // bird kinds whose power is never asked for
};

struct SearchResult {
    bool cleared = false;
    std::vector<Shot> firstShots;  // the first clear in search order
    int64_t firstScore = 0;
    std::vector<Shot> bestShots;   // the highest-scoring clear
    int64_t bestScore = 0;
    int evaluations = 0;
};

// Candidate pulls for one bird, in search order.
std::vector<Shot> Candidates(bool special, bool full);

// Whether a level's special power is the key: cleared with it, and either not cleared
// without it or, without it, a star fewer or under four fifths of the points.
bool PowerIsKey(bool cleared, int64_t best, bool clearedWithout, int64_t bestWithout, int64_t target);

// Searches from the current state (a bird waiting on the slingshot). Leaves `sim`
// untouched: every try runs in a child process.
SearchResult Search(LevelSim& sim, const SearchOptions& options);

}  // namespace levelcheck
