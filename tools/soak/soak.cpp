// soak: the whole application, headless, playing levels through the runner's own
// commands (level, shoot, tap-special: the real input path) with random pulls.
//
//   soak [--launches N] [--seed S] [--map M]... [--start K] [--size WxH] [--trace FILE]
//        play levels in turn (from the K-th of the chosen maps' levels) until N birds
//        are launched; each level is played until it reaches an outcome
//   soak --playthrough MAP      every level of MAP once, each to an outcome
//   soak --restarts N --level MAP LEVEL
//        builds the level N times (as a restart does), printing the object and
//        component counts and the resident memory after each
//   --trace FILE     writes the run trace, as the game's --trace does
//   --stop-at-hang   at the first level without an outcome, print the wait (both
//        stabilities every half second, and the trace events), what the checks count,
//        then watch the bodies for ten more seconds and print every one that moved
//        (speed, awake frames, wake-ups, moves by code, touching bodies, island); stop.
//        Also at the first shot that fails (no bird to grab, say): print every bird
//        (its place in the turn order, flags, body) and the level's trace events of the
//        last 10 s, watch the bodies as above, play on (up to 10 min) to tell when the
//        turn and the level ended; stop
//
// The summary counts the levels the outcome check had to settle and the birds whose
// turn ended while they still moved (15 s after their first contact), and "waits:" gives
// how many levels took how many seconds from the last pig or bird gone to the outcome.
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
#include <box2d/box2d.h>
#include "game_world/level_lifecycle.h"
#include "game_world/game_world_vorl.h"
#include "pieces/bird_vorl.h"
#include "pieces/vl_pig.h"
#include "platform/app/app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/app/runner.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "screens/home_script.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The outcome check settles a level still moving 60 s into its wait: past that, and a
// little more, the level hangs.
constexpr int kLastBirdWait = 75;

struct Options {
    long launches = 1000;
    uint64_t seed = 1;
    std::vector<int> maps;
    long start = 0;
    int width = 320, height = 180;
    int playthrough = -1;
    int restarts = 0;
    int restartMap = 0, restartLevel = 0;
    bool stopAtHang = false;
    std::string trace;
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
            if (_logging && event != "sound") _waitLog.push_back("  " + line.dump());
            if (_o.stopAtHang && _inLevel && event != "sound") _levelTrace.push_back(line);
            if (event == "outcome") {
                _outcome = line.value("result", "");
                if (_decidedAt >= 0) ++_waits[(_frameNo - _decidedAt + 30) / 60];
                _decidedAt = -1;
                _inLevel = false;
            } else if (event == "launch") {
                ++_launches;
            } else if (event == "settled") {
                ++_settled;
            } else if (event == "bird-settled") {
                ++_birdsSettled;
            }
        });
        sf::AppSettings s;
        s.headless = true;
        s.scene = "HomeScene";
        s.seed = o.seed;
        s.width = o.width;
        s.height = o.height;
        s.trace = o.trace;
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
        c.frame = [this] { return Frame(); };
        sf::RunResult r = sf::Runner::Run(sf::Runner::Parse(text, "soak"), c);
        if (r.stopped) throw std::runtime_error("the game quit");
        return r.ok ? "" : r.message;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // One frame; notes when the level was decided (the last pig or the last bird gone),
    // so that the wait from there to the outcome can be reported.
    bool Frame() {
        const bool going = _app->Frame(kFrame);
        ++_frameNo;
        if (_inLevel && _decidedAt < 0)
            if (GameWorldVorl* w = GameWorldVorl::Instance(); w->_levelCleared || w->_birds.empty()) _decidedAt = _frameNo;
        return going;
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
                _waitLog.clear();
                _logging = _o.stopAtHang;
                for (int i = 0; i < 60 * kLastBirdWait && _outcome.empty(); ++i) {
                    Frames(1);
                    if (_logging && i % 30 == 29) {
                        char row[160];
                        std::snprintf(row, sizeof row, "%5.1f s: structure %g, pigs %g", (i + 1) / 60.0,
                                      static_cast<double>(w->GetLevelStability()), static_cast<double>(w->GetPigsStability()));
                        _waitLog.push_back(row);
                    }
                }
                _logging = false;
                if (_outcome.empty()) {
                    char why[160];
                    std::snprintf(why, sizeof why, "no outcome within %d s after the last bird (pigs %zu, "
                                  "structure stability %g, pigs stability %g)", kLastBirdWait, w->_pigs.size(),
                                  static_cast<double>(w->GetLevelStability()), static_cast<double>(w->GetPigsStability()));
                    if (_o.stopAtHang) {
                        std::fprintf(stderr, "soak: level %d-%d: %s\n", map, level, why);
                        std::fprintf(stderr, "soak: the wait, with the trace events in it:\n");
                        for (const std::string& row : _waitLog) std::fprintf(stderr, "  %s\n", row.c_str());
                        DumpMotion(600);
                        std::exit(1);
                    }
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
                if (_o.stopAtHang) {
                    std::fprintf(stderr, "soak: level %d-%d: %s\n", map, level, e.c_str());
                    DumpBirds(10);
                    DumpMotion(600);
                    DumpBirds(0);
                    PlayOn(w->GetCurrentBird(), 600);
                    std::exit(1);
                }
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
        _levelTrace.clear();
        try {
            BuildLevel(map, level);
        } catch (const std::exception& e) {
            return std::string("the level did not build: ") + e.what();
        }
        Frames(2);
        _inLevel = true;
        _decidedAt = -1;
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
            std::fprintf(stderr, "soak: level %d-%d: %s, %ld launches so far, game time %.3f s\n", m, l,
                         e.empty() ? _lastOutcome.c_str() : "FAILED", _launches, _app->GetEngine().GameTime());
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

    // The turn: the level's state, every bird in the scenes in turn order first, and the
    // level's trace events of the last `seconds` seconds (none when 0, at least the last
    // dozen otherwise).
    void DumpBirds(double seconds) {
        GameWorldVorl* gw = GameWorldVorl::Instance();
        sf::Engine& e = _app->GetEngine();
        std::fprintf(stderr, "soak: game time %.3f s, frame %ld; cleared %d, pigs %zu, birds in turn %zu, "
                     "failed check pending %d, cleared check pending %d\n", e.GameTime(), _frameNo,
                     gw->_levelCleared, gw->_pigs.size(), gw->_birds.size(), gw->IsInvoking("ShowLevelFailedBanner"),
                     gw->IsInvoking("ShowLevelClearedBanner"));
        const sf::Vec3 s = gw->Slingshot() ? gw->SelectionPoint() : sf::Vec3{};
        std::fprintf(stderr, "soak: selection point (%.4f, %.4f)\n", static_cast<double>(s.x), static_cast<double>(s.y));
        auto describe = [&](BirdVorl& b) {
            const sf::Object& o = b.GetObject();
            const sf::Rigidbody2D* rb = b.GetComponent<sf::Rigidbody2D>();
            const sf::Collider2D* c = b.GetComponent<sf::Collider2D>();
            const b2Body* body = rb ? rb->Body() : nullptr;
            std::string turn = "-";
            for (size_t i = 0; i < gw->_birds.size(); ++i)
                if (gw->_birds[i].Raw() == &b) turn = std::to_string(i);
            std::string flags;
            for (auto [on, name] : {std::pair{b.IsFlying(), "flying"}, {b.OutOfSlingShot(), "out-of-slingshot"},
                                    {b.JumpToSlingshot(), "jump-to-slingshot"}, {b.IsSelected(), "selected"},
                                    {b.IsDying(), "dying"}, {b.HasDied(), "died"}, {!o.ActiveInHierarchy(), "inactive"},
                                    {o.IsDestroying(), "destroying"}, {!b.Enabled(), "disabled"}})
                if (on) flags += std::string(flags.empty() ? "" : " ") + name;
            std::fprintf(stderr, "  [%s] %s (%s): at (%.4f, %.4f), %s, collider %s, gravity %g, speed %g, "
                         "%s, waiting calls:%s%s%s\n",
                         turn.c_str(), o.Name().c_str(), b.Type().Name().c_str(), static_cast<double>(o.Position().x),
                         static_cast<double>(o.Position().y), flags.empty() ? "no flags" : flags.c_str(),
                         !c ? "none" : c->Enabled() ? "on" : "off",
                         rb ? static_cast<double>(rb->GravityScale()) : 0.0, rb ? static_cast<double>(rb->Velocity().Length()) : 0.0,
                         !body ? "no body" : body->IsAwake() ? "awake" : "asleep",
                         b.IsInvoking("CheckVelocityToDie") ? " CheckVelocityToDie" : "",
                         b.IsInvoking("WaitParticlesAndDestroy") ? " WaitParticlesAndDestroy" : "",
                         b.IsInvoking("IdleJump") ? " IdleJump" : "");
        };
        for (auto& h : gw->_birds)
            if (!h.Get()) std::fprintf(stderr, "  (a destroyed bird in the turn order)\n");
        std::vector<BirdVorl*> all;
        auto collect = [&](sf::Object& o) {
            for (auto* b : o.GetComponents<BirdVorl>()) all.push_back(b);
        };
        e.ActiveScene().Walk(collect);
        e.PersistentScene().Walk(collect);
        for (auto& h : gw->_birds)
            if (BirdVorl* b = h.Get()) describe(*b);
        for (BirdVorl* b : all)
            if (std::none_of(gw->_birds.begin(), gw->_birds.end(), [&](auto& h) { return h.Raw() == b; })) describe(*b);
        if (seconds <= 0) return;
        // A quiet stretch shows nothing in the window: the last dozen events come anyway.
        std::fprintf(stderr, "soak: the level's trace events of the last %g s (at least the last 12):\n", seconds);
        const double now = e.GameTime();
        for (size_t i = 0; i < _levelTrace.size(); ++i)
            if (i + 12 >= _levelTrace.size() || _levelTrace[i].value("time", 0.0) >= now - seconds)
                std::fprintf(stderr, "  %s\n", _levelTrace[i].dump().c_str());
    }

    // Runs on for up to `seconds` of game time and tells when the turn of `current` (the
    // bird that held it when the shot found none to grab) ended, and the outcome.
    void PlayOn(BirdVorl* current, int seconds) {
        GameWorldVorl* gw = GameWorldVorl::Instance();
        sf::Handle<BirdVorl> held(current);
        const double t0 = _app->GetEngine().GameTime();
        double turnEnd = -1;
        for (int i = 0; i < 60 * seconds && _outcome.empty(); ++i) {
            Frames(1);
            if (turnEnd < 0 && (!held || held->HasDied() || gw->GetCurrentBird() != held.Get())) {
                turnEnd = _app->GetEngine().GameTime() - t0;
                std::fprintf(stderr, "soak: playing on: the turn of %s ended %.2f s later\n",
                             current ? "the current bird" : "no bird", turnEnd);
                DumpBirds(0);
            }
        }
        std::fprintf(stderr, "soak: playing on: after %.2f s the outcome is '%s'\n", _app->GetEngine().GameTime() - t0,
                     _outcome.c_str());
    }

    // What the outcome checks add up, then every body watched for `frames` frames:
    // those that were awake at any time are printed (what keeps a level from coming
    // to rest), with their touching bodies and Box2D island at the end.
    void DumpMotion(int frames) {
        auto path = [](const sf::Object* o) {
            std::string p = o->Name();
            for (const sf::Object* q = o->Parent(); q; q = q->Parent()) p = q->Name() + "/" + p;
            return p;
        };
        auto state = [&](const sf::Rigidbody2D& rb) {
            char line[320];
            const b2Body* b = rb.Body();
            const sf::Object& o = rb.GetObject();
            std::snprintf(line, sizeof line, "%s: speed %g, spin %g deg/s, %s%s%s%s, at (%.4f, %.4f)", path(&o).c_str(),
                          static_cast<double>(rb.Velocity().Length()), static_cast<double>(rb.AngularVelocity()),
                          !b ? "no body" : b->IsAwake() ? "awake" : "asleep", b && !b->IsEnabled() ? ", disabled" : "",
                          o.ActiveInHierarchy() ? "" : ", inactive", o.IsDestroying() ? ", destroying" : "",
                          static_cast<double>(o.Position().x), static_cast<double>(o.Position().y));
            return std::string(line);
        };
        GameWorldVorl* gw = GameWorldVorl::Instance();
        std::fprintf(stderr, "soak: counted by the structure check:\n");
        if (sf::Object* blocks = gw->_blocksTransform.Get())
            for (sf::Object* c : blocks->Children())
                for (auto* rb : c->GetComponentsInChildren<sf::Rigidbody2D>())
                    if (rb->Velocity().Length() > 0 &&
                        !gw->IsObjectOutOfWorld(rb->GetObject(), rb->GetObject().GetComponent<sf::Collider2D>()))
                        std::fprintf(stderr, "  %s\n", state(*rb).c_str());
        std::fprintf(stderr, "soak: living pigs:\n");
        for (auto& h : gw->_pigs)
            if (VLPig* pig = h.Get()) {
                auto* rb = pig->GetComponent<sf::Rigidbody2D>();
                std::fprintf(stderr, "  %s%s\n", rb ? state(*rb).c_str() : path(&pig->GetObject()).c_str(),
                             gw->IsObjectOutOfWorld(pig->GetObject(), pig->GetComponent<sf::Collider2D>()) ? ", out of the world" : "");
            }

        struct Watch {
            sf::Handle<sf::Rigidbody2D> rb;
            uint64_t version = 0;
            int awakeFrames = 0, quietFrames = 0, wakeUps = 0, codeWrites = 0, offBody = 0, goneAt = -1;
            bool wasAwake = false;
            float maxSpeed = 0, maxSpin = 0, minSpeed = INFINITY;
            b2Vec2 from{};
            float fromAngle = 0;
        };
        auto chain = [](const sf::Object* o) {
            uint64_t v = 0;
            for (; o; o = o->Parent()) v += o->NodeVersion();
            return v;
        };
        sf::Engine& e = _app->GetEngine();
        std::vector<Watch> watch;
        auto collect = [&](sf::Object& o) {
            for (auto* rb : o.GetComponents<sf::Rigidbody2D>())
                if (b2Body* b = rb->Body(); b && b->GetType() != b2_staticBody) {
                    Watch w;
                    w.rb.Reset(rb);
                    w.version = chain(&o);
                    w.wasAwake = b->IsAwake();
                    w.from = b->GetPosition();
                    w.fromAngle = b->GetAngle();
                    watch.push_back(w);
                }
        };
        e.ActiveScene().Walk(collect);
        e.PersistentScene().Walk(collect);
        const float linTol = b2_linearSleepTolerance, angTol = b2_angularSleepTolerance;
        for (int f = 0; f < frames; ++f) {
            const uint64_t steps0 = e.Physics().StepCount();
            Frames(1);
            const uint64_t steps = e.Physics().StepCount() - steps0;
            for (Watch& w : watch) {
                sf::Rigidbody2D* rb = w.rb.Get();
                b2Body* b = rb ? rb->Body() : nullptr;
                if (!b) {
                    if (w.goneAt < 0) w.goneAt = f;
                    continue;
                }
                const bool awake = b->IsAwake();
                const uint64_t v = chain(&rb->GetObject());
                // Each awake step writes the position and the rotation back: anything
                // beyond that was code touching the node (and teleports the body).
                const uint64_t own = awake || w.wasAwake ? 2 * steps : 0;
                if (v - w.version > own) ++w.codeWrites;
                w.version = v;
                if (awake && !w.wasAwake) ++w.wakeUps;
                w.wasAwake = awake;
                if (!awake) continue;
                ++w.awakeFrames;
                const float speed = b->GetLinearVelocity().Length(), spin = std::fabs(b->GetAngularVelocity());
                if (speed <= linTol && spin <= angTol) ++w.quietFrames;
                w.maxSpeed = std::max(w.maxSpeed, speed);
                w.minSpeed = std::min(w.minSpeed, speed);
                const sf::Vec3 p = rb->GetObject().Position();
                if (std::fabs(p.x - b->GetPosition().x) + std::fabs(p.y - b->GetPosition().y) > 1e-4f) ++w.offBody;
            }
        }
        // The objects of the bodies still there, static ones included.
        std::map<const b2Body*, const sf::Object*> owner;
        auto name = [&](sf::Object& o) {
            for (auto* rb : o.GetComponents<sf::Rigidbody2D>())
                if (rb->Body()) owner[rb->Body()] = &o;
            for (auto* c : o.GetComponents<sf::Collider2D>())
                if (c->Body() && !owner.count(c->Body())) owner[c->Body()] = &o;
        };
        e.ActiveScene().Walk(name);
        e.PersistentScene().Walk(name);
        // Islands as Box2D builds them: touching contacts, not carried through static bodies.
        std::map<const b2Body*, int> island;
        int islands = 0;
        for (b2Body* b = e.Physics().World().GetBodyList(); b; b = b->GetNext()) {
            if (!b->IsAwake() || !b->IsEnabled() || b->GetType() == b2_staticBody || island.count(b)) continue;
            std::vector<b2Body*> stack{b};
            island[b] = ++islands;
            while (!stack.empty()) {
                b2Body* x = stack.back();
                stack.pop_back();
                if (x->GetType() == b2_staticBody) continue;
                for (b2ContactEdge* ce = x->GetContactList(); ce; ce = ce->next) {
                    b2Contact* c = ce->contact;
                    if (!c->IsEnabled() || !c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
                    if (island.count(ce->other)) continue;
                    island[ce->other] = islands;
                    stack.push_back(ce->other);
                }
            }
        }
        std::fprintf(stderr, "soak: motion over %d frames (sleep below %g m/s and %g deg/s for %g s):\n", frames,
                     static_cast<double>(linTol), static_cast<double>(angTol * 180 / b2_pi), static_cast<double>(b2_timeToSleep));
        for (Watch& w : watch) {
            if (w.awakeFrames == 0 && w.codeWrites == 0) continue;
            sf::Rigidbody2D* rb = w.rb.Get();
            b2Body* b = rb ? rb->Body() : nullptr;
            std::fprintf(stderr, "  %s\n    awake %d/%d frames, quiet %d, wake-ups %d, code writes %d, off its body %d, speed %.6g to %.6g, "
                         "spin up to %.6g deg/s",
                         rb ? state(*rb).c_str() : "(destroyed)", w.awakeFrames, frames, w.quietFrames, w.wakeUps,
                         w.codeWrites, w.offBody, static_cast<double>(w.awakeFrames ? w.minSpeed : 0),
                         static_cast<double>(w.maxSpeed), static_cast<double>(w.maxSpin * 180 / b2_pi));
            if (w.goneAt >= 0) std::fprintf(stderr, ", body gone at frame %d", w.goneAt);
            if (b)
                std::fprintf(stderr, ", island %d, moved (%.4f, %.4f) %.2f deg", island.count(b) ? island[b] : 0,
                             static_cast<double>(b->GetPosition().x - w.from.x), static_cast<double>(b->GetPosition().y - w.from.y),
                             static_cast<double>((b->GetAngle() - w.fromAngle) * 180 / b2_pi));
            std::fprintf(stderr, "\n");
            for (b2ContactEdge* ce = b ? b->GetContactList() : nullptr; ce; ce = ce->next) {
                if (!ce->contact->IsTouching()) continue;
                auto it = owner.find(ce->other);
                const b2BodyType t = ce->other->GetType();
                std::fprintf(stderr, "      touches %s [%s%s]%s%s\n", it != owner.end() ? path(it->second).c_str() : "?",
                             t == b2_staticBody ? "static" : t == b2_kinematicBody ? "kinematic" : "dynamic",
                             ce->other->IsAwake() ? ", awake" : "", ce->contact->IsEnabled() ? "" : " (contact disabled)",
                             ce->contact->GetFixtureA()->IsSensor() || ce->contact->GetFixtureB()->IsSensor() ? " (sensor)" : "");
            }
        }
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
        std::printf("%s: seed %llu, launches %ld, levels played %ld, without outcome %ld, settled %ld, birds settled %ld, special taps %ld of %ld, "
                    "logged errors %ld, hook exceptions %ld, game time %.0f s, wall %.1f s, peak rss %ld KB\n",
                    what, static_cast<unsigned long long>(_o.seed), _launches, played, unfinished, _settled, _birdsSettled, _taps, _tapsAsked,
                    _errors, _hookExceptions, _app->GetEngine().GameTime(), wall, ru.ru_maxrss);
        std::printf("outcomes:");
        for (auto& [k, v] : _outcomes) std::printf(" %s %ld", k.c_str(), v);
        std::printf("\n");
        // Whole seconds from the last pig's or the last bird's end to the outcome.
        std::printf("waits:");
        for (auto& [k, v] : _waits) std::printf(" %lds %ld", k, v);
        std::printf("\n");
        return unfinished || _hookExceptions ? 1 : 0;
    }

    Options _o;
    std::mt19937_64 _rng;
    std::unique_ptr<sf::App> _app;
    std::string _dataDir;
    int _trace = -1;
    std::string _outcome, _lastOutcome;
    long _launches = 0, _settled = 0, _birdsSettled = 0, _taps = 0, _tapsAsked = 0, _errors = 0, _hookExceptions = 0;
    std::map<std::string, long> _outcomes;
    long _frameNo = 0, _decidedAt = -1;
    bool _inLevel = false;
    std::map<long, long> _waits;
    bool _logging = false;  // --stop-at-hang: the wait after the last bird is written down
    std::vector<std::string> _waitLog;
    std::vector<nlohmann::json> _levelTrace;  // --stop-at-hang: the current level's trace events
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
        else if (a == "--stop-at-hang") o.stopAtHang = true;
        else if (a == "--trace" && i + 1 < argc) o.trace = argv[++i];
        else if (a == "--playthrough" && next(v)) o.playthrough = static_cast<int>(v);
        else if (a == "--restarts" && next(v)) o.restarts = static_cast<int>(v);
        else if (a == "--level" && next(v) && next(w)) o.restartMap = static_cast<int>(v), o.restartLevel = static_cast<int>(w);
        else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2) {}
        else {
            std::fprintf(stderr, "usage: soak [--launches N] [--seed S] [--map M]... [--start K] [--size WxH] [--trace FILE]\n"
                                 "            [--stop-at-hang]\n"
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
