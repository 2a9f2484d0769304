#pragma once
// One level of the home scene played in-process, headless, through the bird's own
// operations (select, drag, launch, the special-power request), frame by frame on the
// engine's fixed 1/60 s clock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sf { class Engine; }
class GameWorldVorl;
class BirdVorl;

namespace levelcheck {

// A pull: the bird is dragged from the selection point against the flight direction
// `angle` (degrees above the horizontal, toward the right) by `strength` times its
// pull radius. `powerDelay` < 0 keeps the special power unused; otherwise it is asked
// for that many seconds after the release.
struct Shot {
    float angle = 0;
    float strength = 1;
    float powerDelay = -1;
};

// Where a level stands after a shot.
struct Outcome {
    bool cleared = false;  // the last pig died and the cleared check found the structure at rest
    bool over = false;     // cleared, or no bird left
    int pigsLeft = 0;
    int birdsLeft = 0;
    int64_t score = 0;
};

struct SettleReport {
    bool settled = false;
    double seconds = 0;          // game time until every block and pig was exactly still
    std::vector<std::string> problems;  // pieces that start outside, die or score while settling
};

// What a level is made of when it starts.
struct LevelCounts {
    int blocks = 0;   // bodies of the structure (the level trace event's blocks)
    int pigs = 0;
    int birds = 0;
    int bodies = 0;   // every moving body: blocks, pigs, birds and the birds' hidden parts
    int terrain = 0;  // fixed pieces among the structure: hills, ledges, platforms
    int Pieces() const { return blocks + pigs; }
};

// The in-level screen's star rating of a score against the level's target.
int Stars(int64_t score, int64_t target);

class LevelSim {
public:
    // Loads the home scene on a fresh engine (no window, no audio).
    explicit LevelSim(uint64_t seed = 7);
    ~LevelSim();

    int MapCount() const;
    int LevelCount(int map) const;
    // The level definition's target score (its LevelManager's ScoreMethod).
    int64_t TargetScore(int map, int level) const;
    // What breaking everything scores: every block of every structure and every pig.
    int64_t AllPoints(int map, int level) const;
    std::string LevelName(int map, int level) const;

    // Builds the level as the level grid does, with the authored (hard) line-up.
    void Build(int map, int level);
    // Runs until the structure and the pigs are exactly at rest, at most `limit` seconds.
    SettleReport Settle(double limit);
    // Plays one shot with the current bird and runs on until the next bird waits on the
    // slingshot with the structure at rest, or the level is over.
    Outcome Play(const Shot& shot);
    Outcome Current() const;
    LevelCounts Counts() const;
    bool BirdIsSpecial() const;
    std::string CurrentBirdName() const;
    // The kinds of the birds still in the level, the current one first.
    std::vector<std::string> LineUp() const;
    int SpecialBirds() const;

    void Frames(int n);
    double Time() const;

private:
    GameWorldVorl& World() const;
    static std::string KindOf(const BirdVorl& bird);
    bool WaitForReadyBird(double limit);

    std::unique_ptr<sf::Engine> _engine;
    int _traceListener = -1;
    bool _clearedSeen = false;
    bool _failedSeen = false;
};

}  // namespace levelcheck
