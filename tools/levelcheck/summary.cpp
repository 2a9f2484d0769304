/*
 * Turns per-level results of a level search, held as JSON, into a short list of figures with
 * goals, and formats those as JSON or a text table. MergeReports joins separate reports into one
 * list of levels plus two flags; Summarize takes such a list and flags, and its figures go on to
 * FiguresJson or FiguresTable. Missing counts read as zero, so an incomplete result lowers a
 * figure instead of stopping the run. PowersNeeded stands apart and works out which kinds of bird
 * a single level depends on.
 */
#include "summary.h"
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace levelcheck {

namespace {

const char* const kSpecialBirds[] = {"BirdBlack", "BirdWhite", "BirdBlue", "BirdYellow"};
constexpr int kCurveSpan = 5;  // levels at each end of a map compared for the star curve

std::string Share(int part, int whole) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d (%.0f%%)", part, whole, whole ? 100.0 * part / whole : 0.0);
    return buf;
}

std::string Decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

int Pieces(const nlohmann::json& r) { return r.value("blocks", 0) + r.value("pigs", 0); }

// The contains check has to come before r["best"]: reading a missing key of a const json object is
// undefined behaviour.
bool Passed(const nlohmann::json& r) {
    return r.value("settled", false) && r.value("cleared", false) && r.contains("best") &&
           r["best"].value("stars", 0) >= 2;
}

int FirstStars(const nlohmann::json& r) { return r.contains("first") ? r["first"].value("stars", 0) : 0; }
int BestStars(const nlohmann::json& r) { return r.contains("best") ? r["best"].value("stars", 0) : 0; }

std::string Name(const nlohmann::json& r) {
    return std::to_string(r.value("map", 0)) + "-" + std::to_string(r.value("level", 0));
}

}  // namespace

std::vector<Figure> Summarize(const std::vector<nlohmann::json>& levels, bool full, bool powers) {
    std::vector<Figure> out;
    const int n = static_cast<int>(levels.size());
    // These pointers lead into `levels`, so they hold only while that vector is left alone.
    // Sorting each map's list by level number makes its front and back the first and last levels,
    // which the figures below rely on.
    std::map<int, std::vector<const nlohmann::json*>> byMap;
    for (const auto& r : levels) byMap[r.value("map", 0)].push_back(&r);
    for (auto& [m, list] : byMap)
        std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->value("level", 0) < b->value("level", 0); });

    int passed = 0;
    for (const auto& r : levels) passed += Passed(r);
    out.push_back({"levels at rest, cleared, >= 2 stars at best", Share(passed, n), "all", true, passed == n && n > 0});

    std::vector<int> pieces;
    for (const auto& r : levels) pieces.push_back(Pieces(r));
    std::sort(pieces.begin(), pieces.end());
    double median = 0;
    // An even count averages the two middle values, and dividing by 2.0 keeps the half: 18 and 23
    // give 20.5.
    if (!pieces.empty())
        median = pieces.size() % 2 ? pieces[pieces.size() / 2]
                                   : (pieces[pieces.size() / 2 - 1] + pieces[pieces.size() / 2]) / 2.0;
    out.push_back({"median pieces a level (blocks and pigs)", Decimal(median), ">= 20", true, median >= 20});

    // -1 means no level has been looked at yet; with no levels it stays and misses the goal. Maps
    // of under three levels are taken whole, and on a tie the first level found keeps its name.
    int fewest = -1;
    std::string fewestAt;
    for (auto& [m, list] : byMap)
        for (size_t i = list.size() >= 3 ? list.size() - 3 : 0; i < list.size(); ++i)
            if (fewest < 0 || Pieces(*list[i]) < fewest) {
                fewest = Pieces(*list[i]);
                fewestAt = Name(*list[i]);
            }
    out.push_back({"fewest pieces in the last three levels of a map", Decimal(fewest) + " (" + fewestAt + ")", ">= 40",
                   true, fewest >= 40});

    int most = 0;
    std::string mostAt;
    for (const auto& r : levels)
        if (r.value("bodies", 0) > most) {
            most = r.value("bodies", 0);
            mostAt = Name(r);
        }
    out.push_back({"most bodies in one level", Decimal(most) + " (" + mostAt + ")", ">= 100", true, most >= 100});

    int terrain = 0;
    for (const auto& r : levels) terrain += r.value("terrain", 0) > 0;
    // Multiplying instead of dividing keeps the test exact: of 20 levels 7 are enough (21 >= 20),
    // 6 are not (18).
    out.push_back({"levels with terrain", Share(terrain, n), ">= 1/3", true, n > 0 && terrain * 3 >= n});

    for (const char* kind : kSpecialBirds) {
        int count = 0;
        for (const auto& r : levels)
            if (r.contains("powers_needed"))
                for (const auto& k : r["powers_needed"]) count += k.get<std::string>() == kind;
        out.push_back({std::string("levels cleared only with the power of ") + kind, Decimal(count), ">= 2", powers,
                       powers && count >= 2});
    }

    int under = 0;
    // The > 0 leaves out levels with no first solution, whose stars also read as zero.
    for (const auto& r : levels) under += FirstStars(r) > 0 && FirstStars(r) < 3 && BestStars(r) == 3;
    out.push_back({"first solution under 3 stars, 3 stars found", Share(under, n), ">= 1/2", full,
                   full && n > 0 && under * 2 >= n});

    for (auto& [m, list] : byMap) {
        // Half the list at most, so that the two ends never share a level: 21 levels compare 5
        // with 5, 7 compare 3 with 3. A single level gives a span of 0, which can't meet the goal.
        const int span = std::min<int>(kCurveSpan, static_cast<int>(list.size()) / 2);
        int head = 0, tail = 0;
        for (int i = 0; i < span; ++i) {
            head += FirstStars(*list[static_cast<size_t>(i)]) == 3;
            tail += FirstStars(*list[list.size() - 1 - static_cast<size_t>(i)]) == 3;
        }
        out.push_back({"map " + std::to_string(m) + ": 3-star first solutions, first " + std::to_string(span) +
                           " levels -> last " + std::to_string(span),
                       std::to_string(head) + " -> " + std::to_string(tail), "falls", full, full && span > 0 && tail < head});
    }
    return out;
}

std::vector<std::string> PowersNeeded(const std::vector<std::string>& kinds,
                                      const std::function<bool(const std::vector<std::string>& off)>& clears) {
    std::vector<std::string> distinct;
    for (const std::string& k : kinds)
        if (std::find(distinct.begin(), distinct.end(), k) == distinct.end()) distinct.push_back(k);
    if (distinct.empty() || clears(distinct)) return {};
    if (distinct.size() == 1) return distinct;
    std::vector<std::string> needed;
    for (const std::string& k : distinct)
        if (!clears({k})) needed.push_back(k);
    // Nothing in `needed` means that each kind can be spared alone but not all together, as when
    // either BirdBlue or BirdBlack is enough; then both are named.
    return needed.empty() ? distinct : needed;
}

MergedReports MergeReports(const std::vector<std::pair<std::string, nlohmann::json>>& reports) {
    MergedReports out;
    std::map<std::pair<int, int>, nlohmann::json> byLevel;
    for (const auto& [name, rep] : reports) {
        if (!rep.is_object() || !rep.contains("levels") || !rep["levels"].is_array())
            throw std::runtime_error(name + ": not a report of the checker (no \"levels\" list)");
        // A single report that falls short turns the flag off for the whole merge, even if later
        // reports replace all its levels.
        out.full = out.full && rep.value("mode", "") == "full" && !rep.value("open_targets", false);
        out.powers = out.powers && rep.value("power_key", false) && rep.value("power", false);
        for (const auto& r : rep["levels"]) {
            if (!r.is_object()) throw std::runtime_error(name + ": a level that is not an object");
            byLevel[{r.value("map", -1), r.value("level", -1)}] = r;
        }
    }
    for (auto& [key, r] : byLevel) out.levels.push_back(std::move(r));
    // Both flags start true and no report has had the chance to clear them, so an empty merge must
    // do it here.
    if (reports.empty()) out.full = out.powers = false;
    return out;
}

nlohmann::json FiguresJson(const std::vector<Figure>& figures) {
    nlohmann::json a = nlohmann::json::array();
    for (const Figure& f : figures) {
        nlohmann::json j = {{"what", f.what}, {"value", f.value}, {"goal", f.goal}, {"measured", f.measured}};
        if (f.measured) j["met"] = f.met;
        a.push_back(j);
    }
    return a;
}

std::string FiguresTable(const std::vector<Figure>& figures) {
    std::string out;
    char buf[512];
    for (const Figure& f : figures) {
        // The widths are minimums: longer text pushes its row out of line, and a row past 511
        // characters is cut, newline included.
        std::snprintf(buf, sizeof buf, "  %-62s %-22s goal %-8s %s\n", f.what.c_str(), f.value.c_str(), f.goal.c_str(),
                      !f.measured ? "(needs --full --power-key)" : f.met ? "met" : "NOT MET");
        out += buf;
    }
    return out;
}

}  // namespace levelcheck
