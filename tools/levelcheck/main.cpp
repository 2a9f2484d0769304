// levelcheck: proves every level of the home scene works, headless.
//
//   levelcheck [--map M]... [--level L]... [--full] [--no-power] [--power-key] [--jobs N]
//              [--beam B] [--open-targets] [--report FILE] [--sheet FILE] [--shots DIR] [--framing]
//   levelcheck --summarize REPORT... [--report FILE]
//
// For each level: the data check, then (1) it comes exactly to rest without a shot
// and no piece starts outside the level's side limits, (2) a search over pulls finds
// a way to clear it with the birds it has on hard. Without --full the search stops at
// the first clear (the test mode); with it, it goes on for the best score (the
// report). --sheet writes the contact sheet (one thumbnail per level, map by map) and
// --shots a few screenshots of levels in play. --no-power searches without ever using
// a special power; --power-key adds, for every level with special birds, a second
// search without the power and tells whether the power is the key there (the level is
// not cleared without it, or only for clearly fewer points) and which bird's power a
// level needs (no clear without it). Every level's pieces (blocks and pigs), bodies and
// terrain pieces are reported, and the run ends with the figures the levels are held to
// (summary.h). --framing prints instead how each level's opening view fills windows of
// 1280x720, 800x600, 2400x1080 and 2520x1080 (bird and pull on screen, structure, sky
// and ground shares, zoom range, pan reach) against the goals of a big, readable play
// field. --open-targets rates every level against all its points (every block and pig)
// instead of its target, so that the search does not stop at the target's three stars
// and reports the best it can find: what tools/levels/targets.py sets targets from.
// --summarize prints the figures of reports run separately (a map at a time) as one
// set of levels, and with --report writes them as one report. Exit 1 when a level fails.
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>
#include "data_check.h"
#include "framing.h"
#include "level_sim.h"
#include "search.h"
#include "sheet.h"
#include "summary.h"

using namespace levelcheck;

namespace {

struct Options {
    std::vector<int> maps;
    std::vector<int> levels;  // empty: every level
    bool full = false;
    bool power = true;
    bool powerKey = false;
    bool framing = false;
    bool openTargets = false;
    std::vector<std::string> summarize;
    int jobs = 0;
    int beam = 3;
    std::string report, sheet, shots;
};

int Usage(const std::string& why) {
    std::cerr << "levelcheck: " << why << "\n"
              << "usage: levelcheck [--map M]... [--level L]... [--full] [--no-power] [--power-key] [--jobs N] "
                 "[--beam B] [--open-targets] [--report FILE] [--sheet FILE] [--shots DIR] [--framing]\n"
                 "       levelcheck --summarize REPORT... [--report FILE]\n";
    return 2;
}

nlohmann::json ShotsJson(const std::vector<Shot>& shots) {
    nlohmann::json a = nlohmann::json::array();
    for (const Shot& s : shots) {
        nlohmann::json j = {{"angle", s.angle}, {"strength", s.strength}};
        if (s.powerDelay >= 0) j["power_after"] = s.powerDelay;
        a.push_back(j);
    }
    return a;
}

// One level, in a child process: the result as one JSON object.
nlohmann::json CheckLevel(LevelSim& sim, int map, int level, const Options& o) {
    const auto t0 = std::chrono::steady_clock::now();
    nlohmann::json r = {{"map", map}, {"level", level}, {"name", sim.LevelName(map, level)}};
    const int64_t allPoints = sim.AllPoints(map, level);
    const int64_t target = o.openTargets ? allPoints : sim.TargetScore(map, level);
    r["target"] = sim.TargetScore(map, level);
    r["all_points"] = allPoints;
    r["rated_against"] = target;
    if (o.openTargets) r["open_target"] = true;
    AcquireSlot();
    sim.Build(map, level);
    const LevelCounts counts = sim.Counts();
    r["blocks"] = counts.blocks;
    r["pieces"] = counts.Pieces();
    r["bodies"] = counts.bodies;
    r["terrain"] = counts.terrain;
    SettleReport settle = sim.Settle(6);
    ReleaseSlot();
    r["settle_time"] = settle.seconds;
    r["settled"] = settle.settled && settle.problems.empty();
    r["problems"] = settle.problems;
    r["birds"] = sim.Current().birdsLeft;
    r["line_up"] = sim.LineUp();
    r["pigs"] = sim.Current().pigsLeft;
    if (settle.settled) {
        SearchOptions so;
        so.full = o.full;
        so.beam = o.beam;
        so.target = target;
        so.power = o.power;
        SearchResult s = Search(sim, so);
        r["cleared"] = s.cleared;
        r["evaluations"] = s.evaluations;
        if (s.cleared) {
            r["first"] = {{"score", s.firstScore}, {"stars", Stars(s.firstScore, target)}, {"shots", ShotsJson(s.firstShots)}};
            r["best"] = {{"score", s.bestScore}, {"stars", Stars(s.bestScore, target)}, {"shots", ShotsJson(s.bestShots)}};
        }
        if (o.powerKey && o.power && sim.SpecialBirds() > 0) {
            so.power = false;
            SearchResult n = Search(sim, so);
            r["no_power"] = {{"cleared", n.cleared}, {"score", n.bestScore}, {"stars", n.cleared ? Stars(n.bestScore, target) : 0},
                             {"evaluations", n.evaluations}};
            r["power_key"] = PowerIsKey(s.cleared, s.bestScore, n.cleared, n.bestScore, target);
            std::vector<std::string> special;
            for (const std::string& k : sim.LineUp())
                if (k != "BirdRed") special.push_back(k);
            const size_t kinds = std::set<std::string>(special.begin(), special.end()).size();
            r["powers_needed"] = s.cleared ? PowersNeeded(special, [&](const std::vector<std::string>& off) {
                if (off.size() == kinds) return n.cleared;  // every power off: searched above
                SearchOptions one = so;
                one.power = true;
                one.powerOff = off;
                return Search(sim, one).cleared;
            }) : std::vector<std::string>{};
        }
    } else {
        r["cleared"] = false;
    }
    r["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

bool Passed(const nlohmann::json& r) { return r.value("settled", false) && r.value("cleared", false); }

std::string Line(const nlohmann::json& r) {
    char buf[512];
    std::string head = "level " + std::to_string(r["map"].get<int>()) + "-" + std::to_string(r["level"].get<int>()) +
                       " (" + r.value("name", "") + ")";
    if (r.contains("error")) return head + ": ERROR " + r["error"].get<std::string>();
    std::string what;
    if (!r.value("settled", false)) {
        what = "does not come to rest:";
        for (auto& p : r["problems"]) what += " " + p.get<std::string>() + ";";
    } else if (!r.value("cleared", false)) {
        what = "NOT CLEARED by " + std::to_string(r.value("evaluations", 0)) + " tries";
    } else {
        const bool open = r.value("open_target", false);
        std::snprintf(buf, sizeof buf, "cleared: first %lld (%d*), best %lld (%d*) of %s %lld, %d tries",
                      static_cast<long long>(r["first"]["score"].get<int64_t>()), r["first"]["stars"].get<int>(),
                      static_cast<long long>(r["best"]["score"].get<int64_t>()), r["best"]["stars"].get<int>(),
                      open ? "all points" : "target", static_cast<long long>(r.value("rated_against", r.value("target", int64_t{0}))),
                      r.value("evaluations", 0));
        what = buf;
        if (r.contains("power_key")) {
            const auto& n = r["no_power"];
            std::snprintf(buf, sizeof buf, "; without power %s %lld (%d*)%s", n["cleared"].get<bool>() ? "cleared" : "NOT cleared",
                          static_cast<long long>(n["score"].get<int64_t>()), n["stars"].get<int>(),
                          r["power_key"].get<bool>() ? ", POWER IS THE KEY" : "");
            what += buf;
        }
        if (r.contains("powers_needed") && !r["powers_needed"].empty()) {
            what += "; needs the power of";
            for (auto& k : r["powers_needed"]) what += " " + k.get<std::string>();
        }
    }
    std::snprintf(buf, sizeof buf, " [%d pieces, %d bodies, %d terrain; rest %.2f s, %.1f s]", r.value("pieces", 0),
                  r.value("bodies", 0), r.value("terrain", 0), r.value("settle_time", 0.0), r.value("seconds", 0.0));
    return head + ": " + what + buf;
}

struct Running {
    pid_t pid;
    int fd;
    int map, level;
};

nlohmann::json Finish(Running& run) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(run.fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(run.fd);
    int status = 0;
    waitpid(run.pid, &status, 0);
    try {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return nlohmann::json::parse(text);
    } catch (...) {
    }
    return {{"map", run.map}, {"level", run.level}, {"error", "the check crashed (status " + std::to_string(status) + ")"}};
}

std::vector<std::pair<int, int>> ChosenLevels(const LevelSim& sim, const Options& o) {
    std::vector<std::pair<int, int>> levels;
    for (int m = 0; m < sim.MapCount(); ++m) {
        if (!o.maps.empty() && std::find(o.maps.begin(), o.maps.end(), m) == o.maps.end()) continue;
        for (int l = 0; l < sim.LevelCount(m); ++l)
            if (o.levels.empty() || std::find(o.levels.begin(), o.levels.end(), l) != o.levels.end())
                levels.emplace_back(m, l);
    }
    return levels;
}

int SummarizeReports(const Options& o) {
    std::vector<std::pair<std::string, nlohmann::json>> reports;
    MergedReports merged;
    try {
        for (const std::string& path : o.summarize) {
            std::ifstream in(path);
            if (!in) throw std::runtime_error("cannot read " + path);
            reports.emplace_back(path, nlohmann::json::parse(in));
        }
        merged = MergeReports(reports);
    } catch (const std::exception& e) {
        std::cerr << "levelcheck: " << e.what() << "\n";
        return 2;
    }
    int failed = 0;
    for (const auto& r : merged.levels) {
        std::cout << (Passed(r) ? "ok   " : "FAIL ") << Line(r) << "\n";
        failed += !Passed(r);
    }
    const std::vector<Figure> figures = Summarize(merged.levels, merged.full, merged.powers);
    std::cout << "figures:\n" << FiguresTable(figures);
    if (!o.report.empty()) {
        nlohmann::json rep = {{"mode", merged.full ? "full" : "mixed"}, {"power_key", merged.powers},
                              {"merged_from", o.summarize}, {"levels", merged.levels}, {"figures", FiguresJson(figures)}};
        std::ofstream(o.report) << rep.dump(1) << "\n";
        std::cout << "report: " << o.report << "\n";
    }
    std::cout << (failed ? "FAILED " : "passed ") << merged.levels.size() - static_cast<size_t>(failed) << "/"
              << merged.levels.size() << " levels\n";
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(std::string(what) + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--map") o.maps.push_back(std::stoi(value("--map")));
            else if (a == "--level") o.levels.push_back(std::stoi(value("--level")));
            else if (a == "--full") o.full = true;
            else if (a == "--no-power") o.power = false;
            else if (a == "--power-key") o.powerKey = true;
            else if (a == "--framing") o.framing = true;
            else if (a == "--open-targets") o.openTargets = true;
            else if (a == "--summarize") o.summarize.push_back(value("--summarize"));
            else if (a == "--jobs") o.jobs = std::stoi(value("--jobs"));
            else if (a == "--beam") o.beam = std::stoi(value("--beam"));
            else if (a == "--report") o.report = value("--report");
            else if (a == "--sheet") o.sheet = value("--sheet");
            else if (a == "--shots") o.shots = value("--shots");
            else return Usage("unknown argument " + a);
        } catch (const std::exception& e) {
            return Usage(e.what());
        }
    }
    if (!o.summarize.empty()) return SummarizeReports(o);
    if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    InitJobSlots(o.jobs);
    struct SlotsGuard {
        pid_t owner = getpid();
        ~SlotsGuard() {
            if (getpid() == owner) FreeJobSlots();
        }
    } slotsGuard;

    if (o.framing) {
        // Each window size gets an engine of its own, made after this one is gone.
        std::vector<std::pair<int, int>> levels;
        {
            LevelSim sim;
            levels = ChosenLevels(sim, o);
        }
        if (levels.empty()) return Usage("no level matches");
        return RunFraming(levels, o.jobs) ? 0 : 1;
    }
    std::vector<std::pair<int, int>> levels;
    std::vector<std::string> dataProblems;
    std::vector<nlohmann::json> results;
    {
        // Loaded once; every level is checked in a child that inherits it.
        LevelSim sim;
        dataProblems = CheckLevelData();
        for (const auto& p : dataProblems) std::cout << "DATA ERROR " << p << "\n";
        if (!dataProblems.empty()) return 1;
        levels = ChosenLevels(sim, o);
        if (levels.empty()) return Usage("no level matches");
        std::cout.flush();

        std::vector<Running> running;
        size_t next = 0;
        // Every level starts at once; the job slots keep the load at --jobs.
        while (next < levels.size()) {
            auto [m, l] = levels[next++];
            int fds[2];
            if (pipe(fds) != 0) return 4;
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                nlohmann::json r;
                try {
                    r = CheckLevel(sim, m, l, o);
                } catch (const std::exception& e) {
                    r = {{"map", m}, {"level", l}, {"error", e.what()}};
                }
                std::string text = r.dump();
                if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
                _exit(0);
            }
            close(fds[1]);
            running.push_back({pid, fds[0], m, l});
        }
        for (auto& run : running) {
            nlohmann::json r = Finish(run);
            std::cout << (Passed(r) ? "ok   " : "FAIL ") << Line(r) << std::endl;
            results.push_back(r);
        }

    }

    int failed = 0;
    for (auto& r : results) failed += !Passed(r);
    const std::vector<Figure> figures = Summarize(results, o.full && !o.openTargets, o.powerKey && o.power);
    std::cout << "figures:\n" << FiguresTable(figures);
    if (!o.report.empty()) {
        // The opening view of each level at 1280x720, measured on an engine of its own
        // now that the one above is gone.
        const std::vector<Framing> framing = MeasureFraming({1280, 720}, levels);
        for (auto& r : results)
            for (const Framing& f : framing)
                if (f.map == r.value("map", -1) && f.level == r.value("level", -1))
                    r["framing_1280x720"] = {{"bird_px", f.birdPx},       {"structure", f.structureShare},
                                             {"sky", f.skyShare},         {"ground", f.groundShare},
                                             {"pull_px", f.pullPx},       {"view_width", f.viewWidth}};
        nlohmann::json rep = {{"mode", o.full ? "full" : "first-clear"}, {"power", o.power}, {"difficulty", "hard"},
                              {"open_targets", o.openTargets}, {"beam", o.beam}, {"power_key", o.powerKey},
                              {"levels", results}, {"figures", FiguresJson(figures)}};
        std::ofstream(o.report) << rep.dump(1) << "\n";
        std::cout << "report: " << o.report << " (with each level's opening view at 1280x720)\n";
    }
    if (!o.sheet.empty() || !o.shots.empty()) {
        std::string error;
        if (!WriteSheets(levels, o.sheet, o.shots, error)) {
            std::cout << "sheet: " << error << "\n";
            return 1;
        }
    }
    std::cout << (failed ? "FAILED " : "passed ") << results.size() - static_cast<size_t>(failed) << "/" << results.size()
              << " levels\n";
    return failed ? 1 : 0;
}
