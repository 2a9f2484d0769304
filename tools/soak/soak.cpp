// soak: the whole application, headless, playing levels through the runner's own
// commands (level, shoot, tap-special: the real input path) with random pulls.
//
//   soak [--launches N] [--seed S] [--map M]... [--start K] [--size WxH]
//        play levels in turn (from the K-th of the chosen maps' levels) until N birds
//        are launched; each level is played until it reaches an outcome
//   soak --playthrough MAP      every level of MAP once, each to an outcome
//   soak --restarts N --level MAP LEVEL
//        builds the level N times (as a restart does), printing the object and
//        component counts and the resident memory after each
//
// Exit 1 when a level does not reach an outcome, a hook throws, or a command fails
// in a way a player could not cause.
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "game_world/game_world_vorl.h"
#include "pieces/bird_vorl.h"
#include "platform/app.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/runner.h"
#include "platform/scene.h"
#include "platform/trace.h"
#include "screens/home_script.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Options {
    long launches = 1000;
    uint64_t seed = 1;
    std::vector<int> maps;
    long start = 0;
    int width = 320, height = 180;
    int playthrough = -1;
    int restarts = 0;
    int restartMap = 0, restartLevel = 0;
};

long ResidentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Soak {
public:
    explicit Soak(const Options& o) : _o(o), _rng(o.seed) {
        sf::Log::SetEcho(false);
        sf::Log::SetListener([this](sf::LogLevel level, const std::string& text) {
            if (level != sf::LogLevel::Error) return;
            ++_errors;
            if (text.find("exception in") != std::string::npos) ++_hookExceptions;
            if (_errors <= 5) std::fprintf(stderr, "soak: logged error: %s\n", text.c_str());
        });
        _trace = sf::Trace::AddListener([this](const std::string& event, const nlohmann::json& line) {
            if (event == "outcome") _outcome = line.value("result", "");
            else if (event == "launch") ++_launches;
        });
        sf::AppSettings s;
        s.headless = true;
        s.scene = "HomeScene";
        s.seed = o.seed;
        s.width = o.width;
        s.height = o.height;
        s.dataDir = (std::filesystem::temp_directory_path() / ("slingfall_soak_" + std::to_string(getpid()))).string();
        _dataDir = s.dataDir;
        _app = std::make_unique<sf::App>(s);
        if (_app->Start() != sf::kExitOk) throw std::runtime_error("the game did not start");
    }
    ~Soak() {
        sf::Trace::RemoveListener(_trace);
        _app.reset();
        sf::Log::SetListener(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    // Runs script text through the runner; the failure message, or "" when it ran.
    std::string Run(const std::string& text) {
        sf::Runner::Config c;
        c.input = &_app->Input();
        c.frameSeconds = kFrame;
        c.frame = [this] { return _app->Frame(kFrame); };
        sf::RunResult r = sf::Runner::Run(sf::Runner::Parse(text, "soak"), c);
        if (r.stopped) throw std::runtime_error("the game quit");
        return r.ok ? "" : r.message;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) _app->Frame(kFrame);
    }

    std::vector<std::pair<int, int>> Levels(const std::vector<int>& maps) {
        std::vector<std::pair<int, int>> out;
        Frames(2);
        auto& roots = NewLevelSelectParent::Instance->Levels;
        for (size_t m = 0; m < roots.size(); ++m) {
            if (!maps.empty() && std::find(maps.begin(), maps.end(), static_cast<int>(m)) == maps.end()) continue;
            sf::Object* defs = roots[m] ? roots[m]->Child(1) : nullptr;
            for (size_t l = 0; defs && l < defs->ChildCount(); ++l) out.emplace_back(static_cast<int>(m), static_cast<int>(l));
        }
        return out;
    }

    // Plays one level to its outcome with random shots; "" or what went wrong.
    std::string PlayLevel(int map, int level, long maxLaunches) {
        if (std::string e = StartLevel(map, level); !e.empty()) return e;
        std::uniform_real_distribution<float> angle(-25, 65), strength(0.35f, 1.0f), chance(0, 1);
        std::uniform_int_distribution<int> delay(6, 45);
        long shots = 0;
        while (_outcome.empty()) {
            if (shots >= maxLaunches) return "";
            GameWorldVorl* w = GameWorldVorl::Instance();
            if (w->_birds.empty()) {
                // No bird left: the outcome comes once the structure is at rest.
                for (int i = 0; i < 60 * 60 && _outcome.empty(); ++i) Frames(1);
                if (_outcome.empty()) {
                    char why[160];
                    std::snprintf(why, sizeof why, "no outcome within 60 s after the last bird (pigs %zu, "
                                  "structure stability %g, pigs stability %g)", w->_pigs.size(),
                                  static_cast<double>(w->GetLevelStability()), static_cast<double>(w->GetPigsStability()));
                    return why;
                }
                continue;
            }
            BirdVorl* b = w->GetCurrentBird();
            const float radius = b ? b->_dragRadius : 1.0f;
            const float a = angle(_rng) * 3.14159265f / 180, k = strength(_rng) * radius;
            char line[96];
            std::snprintf(line, sizeof line, "shoot %.4f %.4f", -std::cos(a) * k, -std::sin(a) * k);
            std::string script = line;
            const long before = _launches;
            std::string e = Run(script);
            if (!e.empty()) {
                // The level ended while the shot waited for a bird: not a fault.
                if (!_outcome.empty()) continue;
                return e;
            }
            ++shots;
            if (_launches != before + 1) return "a shot made " + std::to_string(_launches - before) + " launches";
            if (chance(_rng) < 0.6f) {
                ++_tapsAsked;
                // A bird that already hit something may no longer fly in front: allowed.
                if (Run("frames " + std::to_string(delay(_rng)) + "\ntap-special").empty()) ++_taps;
            }
            // Until the next bird can be grabbed, or the level is decided.
            for (int i = 0; i < 60 * 40 && _outcome.empty(); ++i) {
                Frames(1);
                BirdVorl* next = w->GetCurrentBird();
                if (next && next != b && !next->IsFlying() && !next->JumpToSlingshot() &&
                    (next->GetObject().Position() - next->SelectionPoint()).xy().Length() < 1e-3f)
                    break;
                if (!next && w->_birds.empty()) break;
            }
        }
        ++_outcomes[_outcome];
        _lastOutcome = _outcome;
        // The offer of one more bird for an advert: declined, which ends the level.
        if (_outcome == "continue") {
            for (int i = 0; i < 30; ++i) Frames(1);
            if (std::string e = Run("click @rewardedAd.DontwatchAd"); !e.empty()) return "declining the extra bird: " + e;
        }
        return "";
    }

    // Leaves the last level's result screen by its Home button, as a player would
    // (closing an interstitial advert first), then starts the level as the level grid
    // does. "" or what went wrong.
    std::string StartLevel(int map, int level) {
        if (!_lastOutcome.empty()) {
            Frames(90);
            const char* home = _lastOutcome == "cleared" || _lastOutcome == "give-up" ? "click @LevelCompleteScript.Home"
                                                                                     : "click @GameoverScript.Home";
            std::string e = Run(home);
            // An interstitial advert covers the screen: closed once its countdown allows.
            for (int i = 0; i < 40 && e.find("TestAdvert") != std::string::npos; ++i) {
                Run("wait 1\nclick TestAdvert/CloseButton");
                Frames(5);
                e = Run(home);
            }
            if (!e.empty()) return "leaving the result screen: " + e;
            Frames(30);
        }
        _outcome.clear();
        _lastOutcome.clear();
        NewLevelScript::Instance->MapCounter = map;
        NewParentScript::Instance->Counter = level;
        if (HomeScript::Instance)
            if (sf::Object* p = HomeScript::Instance->HomePanel.Get()) p->SetActive(false);
        try {
            NewLevelSelectParent::Instance->NewLevelSelectParentUI();
        } catch (const std::exception& e) {
            return std::string("the level did not build: ") + e.what();
        }
        Frames(2);
        return "";
    }

    int Soaking() {
        const auto levels = Levels(_o.maps);
        if (levels.empty()) return Fail("no levels");
        const auto t0 = std::chrono::steady_clock::now();
        long played = 0, unfinished = 0, failedInARow = 0;
        for (long i = _o.start; _launches < _o.launches; ++i) {
            auto [m, l] = levels[static_cast<size_t>(i) % levels.size()];
            std::string e = PlayLevel(m, l, 1000000);
            ++played;
            std::fprintf(stderr, "soak: level %d-%d: %s, %ld launches so far\n", m, l,
                         e.empty() ? _lastOutcome.c_str() : "FAILED", _launches);
            if (!e.empty()) {
                ++unfinished;
                std::fprintf(stderr, "soak: level %d-%d: %s\n", m, l, e.c_str());
                // The game cannot go on from here: stop instead of spinning.
                if (++failedInARow >= 3) break;
            } else {
                failedInARow = 0;
            }
        }
        return Report("soak", played, unfinished, t0);
    }

    int Playthrough(int map) {
        const auto levels = Levels({map});
        if (levels.empty()) return Fail("no levels in map " + std::to_string(map));
        const auto t0 = std::chrono::steady_clock::now();
        long unfinished = 0;
        for (auto [m, l] : levels)
            if (std::string e = PlayLevel(m, l, 1000000); !e.empty()) {
                ++unfinished;
                std::fprintf(stderr, "soak: level %d-%d: %s\n", m, l, e.c_str());
            }
        return Report("playthrough", static_cast<long>(levels.size()), unfinished, t0);
    }

    int Restarts(int map, int level, int n) {
        Levels({});
        sf::Engine& e = _app->GetEngine();
        for (int i = 1; i <= n; ++i) {
            if (std::string err = Run("level " + std::to_string(map) + " " + std::to_string(level) + "\nframes 30");
                !err.empty())
                return Fail(err);
            std::printf("restart %d: objects %zu components %zu rss %ld KB\n", i,
                        e.ActiveScene().ObjectCount() + e.PersistentScene().ObjectCount(), e.ComponentCount(),
                        ResidentKb());
        }
        return _hookExceptions ? 1 : 0;
    }

private:
    int Fail(const std::string& why) {
        std::fprintf(stderr, "soak: %s\n", why.c_str());
        return 1;
    }
    int Report(const char* what, long played, long unfinished, std::chrono::steady_clock::time_point t0) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::printf("%s: seed %llu, launches %ld, levels played %ld, without outcome %ld, special taps %ld of %ld, "
                    "logged errors %ld, hook exceptions %ld, game time %.0f s, wall %.1f s, peak rss %ld KB\n",
                    what, static_cast<unsigned long long>(_o.seed), _launches, played, unfinished, _taps, _tapsAsked,
                    _errors, _hookExceptions, _app->GetEngine().GameTime(), wall, ru.ru_maxrss);
        std::printf("outcomes:");
        for (auto& [k, v] : _outcomes) std::printf(" %s %ld", k.c_str(), v);
        std::printf("\n");
        return unfinished || _hookExceptions ? 1 : 0;
    }

    Options _o;
    std::mt19937_64 _rng;
    std::unique_ptr<sf::App> _app;
    std::string _dataDir;
    int _trace = -1;
    std::string _outcome, _lastOutcome;
    long _launches = 0, _taps = 0, _tapsAsked = 0, _errors = 0, _hookExceptions = 0;
    std::map<std::string, long> _outcomes;
};

bool Int(const char* s, long& out) {
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end && *end == 0 && end != s;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        long v = 0, w = 0;
        auto next = [&](long& out) { return i + 1 < argc && Int(argv[++i], out); };
        if (a == "--launches" && next(v)) o.launches = v;
        else if (a == "--seed" && next(v)) o.seed = static_cast<uint64_t>(v);
        else if (a == "--map" && next(v)) o.maps.push_back(static_cast<int>(v));
        else if (a == "--start" && next(v)) o.start = v;
        else if (a == "--playthrough" && next(v)) o.playthrough = static_cast<int>(v);
        else if (a == "--restarts" && next(v)) o.restarts = static_cast<int>(v);
        else if (a == "--level" && next(v) && next(w)) o.restartMap = static_cast<int>(v), o.restartLevel = static_cast<int>(w);
        else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2) {}
        else {
            std::fprintf(stderr, "usage: soak [--launches N] [--seed S] [--map M]... [--start K] [--size WxH]\n"
                                 "       soak --playthrough MAP\n       soak --restarts N --level MAP LEVEL\n");
            return 2;
        }
    }
    try {
        Soak soak(o);
        if (o.restarts > 0) return soak.Restarts(o.restartMap, o.restartLevel, o.restarts);
        if (o.playthrough >= 0) return soak.Playthrough(o.playthrough);
        return soak.Soaking();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
}
