#pragma once
// The figures a set of levels is held to, from the checker's per-level results: size
// (pieces, bodies), terrain, the special birds' levels, and the star curve of the first
// solutions the search finds.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace levelcheck {

struct Figure {
    std::string what;
    std::string value;  // as measured
    std::string goal;
    bool measured = true;  // false: the run did not gather what it needs
    bool met = false;
};

// `levels` are the per-level results (map, level, counts, first and best stars,
// powers_needed); `full` tells whether the search went on past the first clear, and
// `powers` whether each level was searched without its powers too.
std::vector<Figure> Summarize(const std::vector<nlohmann::json>& levels, bool full, bool powers);

// Which special powers a level needs: the kinds (of `kinds`, the line-up's special
// birds) without whose power `clears` fails, given that it fails with every power off.
// With one kind that is the kind; with several, each is tried off on its own, and when
// any one of them is enough, all are named. Empty when the level clears without powers.
std::vector<std::string> PowersNeeded(const std::vector<std::string>& kinds,
                                      const std::function<bool(const std::vector<std::string>& off)>& clears);

// The levels of reports run separately (a map at a time, say), a level of a later report
// replacing the same level of an earlier one, in map and level order. `full` and `powers`
// tell whether every report searched in full against the real targets, and with the
// powers off too. Throws std::runtime_error naming the report that has no levels.
struct MergedReports {
    std::vector<nlohmann::json> levels;
    bool full = true;
    bool powers = true;
};
MergedReports MergeReports(const std::vector<std::pair<std::string, nlohmann::json>>& reports);

nlohmann::json FiguresJson(const std::vector<Figure>& figures);
std::string FiguresTable(const std::vector<Figure>& figures);

}  // namespace levelcheck
