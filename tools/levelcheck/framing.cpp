/*
 * Measures how each given level fills the window at four sizes and prints the results against
 * fixed goals. RunFraming starts one process per size; inside it MeasureFraming loads the scene
 * once and forks again for each level, so MeasureOne may build, zoom and pan without disturbing
 * the next level. Rows travel back through pipes as JSON, written by ToJson and read by FromJson.
 * FramingTable then lays out the rows and FramingGoals judges them, by medians for the opening
 * view and by every level for zoom and pan.
 */
#include "framing.h"
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include "game_world/game_world_vorl.h"
#include "input_camera/gameplay_camera_vorl.h"
#include "level_sim.h"
#include "pieces/bird_vorl.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/services/input.h"
#include "screens/playing_script.h"

namespace levelcheck {

namespace {

// Half the world's width in x, centred on 0. The settling check in level_sim.cpp holds pieces to
// the same limits, so the two values belong together.
constexpr float kWorldHalf = 12.75f;
constexpr int kSettleFrames = 240;  // the camera's glide is within 0.1 % of its target by then
// At the simulator's 1/60 s a frame this is 7 s, and a drag of 3 a frame adds up to 1260 in one
// direction.
constexpr int kPanFrames = 420;

// The goals, per window height: what a player of the genre expects to see.
constexpr float kBirdPxPer720 = 40, kBirdPxAt600 = 30;
// Fractions of the view's height. The goal texts in FramingGoals spell these limits out as
// percentages, so a change here needs a change there.
constexpr float kStructureMin = 0.30f, kSkyMax = 0.40f, kGroundMax = 0.15f;
constexpr float kPullShareMin = 0.12f, kZoomMin = 2.0f;

// Takes the highest upper edge among the solid colliders of blocks and pigs, terrain under Blocks
// included. Triggers are left out because they have no visible body to frame. Without a solid
// collider the result stays at minus infinity.
float TopOfPieces() {
    float top = -std::numeric_limits<float>::infinity();
    for (const char* parent : {"Blocks", "Pigs"}) {
        sf::Object* p = sf::Find(parent);
        if (!p) continue;
        for (auto* c : p->GetComponentsInChildren<sf::Collider2D>())
            if (!c->isTrigger) top = std::max(top, c->WorldBounds().Max().y);
    }
    return top;
}

// The upper edge of the Ground collider is the zero line for the structure and ground shares, so
// its absence ends the measurement instead of giving a default.
float GroundLine() {
    sf::Object* g = sf::Find("Ground");
    auto* c = g ? g->GetComponent<sf::Collider2D>() : nullptr;
    if (!c) throw std::runtime_error("the home scene has no Ground collider");
    return c->WorldBounds().Max().y;
}

// Pans for a while in one direction; the furthest view edges seen.
void Pan(LevelSim& sim, GameplayCameraVorl& cam, float dx, float& left, float& right) {
    // The limits start inverted, so the first frame's edges replace both.
    left = std::numeric_limits<float>::infinity();
    right = -left;
    for (int i = 0; i < kPanFrames; ++i) {
        cam.DragCamera({dx, 0, 0});
        // The frame has to run between the drag and the reading, because the camera moves in it.
        // Edges are taken every frame, so the furthest view counts even if the camera moves back
        // later.
        sim.Frames(1);
        sf::Rect r = cam.CalculateCameraRect();
        left = std::min(left, r.x);
        right = std::max(right, r.x + r.w);
    }
}

// The second pan starts where the first one ended and so crosses the whole range. The outer edges
// of both are kept.
void PanBothWays(LevelSim& sim, GameplayCameraVorl& cam, float& left, float& right) {
    float l1, r1, l2, r2;
    Pan(sim, cam, -3, l1, r1);  // the finger moves left: the view goes right
    Pan(sim, cam, 3, l2, r2);
    left = std::min(l1, l2);
    right = std::max(r1, r2);
}

// Works on the simulator's current scene and leaves it built, zoomed and panned, which is why each
// call gets a process of its own. The opening view has to be read before the first zoom; every
// later number comes from a camera that has been moved.
Framing MeasureOne(LevelSim& sim, ScreenSize size, int map, int level) {
    Framing f;
    f.map = map;
    f.level = level;
    f.name = sim.LevelName(map, level);
    sim.Build(map, level);
    // The camera follows its resting points only while the in-level screen is shown.
    if (PlayingScript* ps = PlayingScript::Instance.Get())
        if (sf::Object* panel = ps->PlayingPanel.Get()) panel->SetActive(true);
    sim.Frames(kSettleFrames);
    GameWorldVorl* world = GameWorldVorl::Instance();
    GameplayCameraVorl* cam = world ? world->GameplayCam.Get() : nullptr;
    if (!cam) throw std::runtime_error("no gameplay camera");
    const sf::Rect view = cam->CalculateCameraRect();
    // Screen pixels per world unit: a view 12 units high in a 720 pixel window gives 60, so a
    // circle of radius 0.25 at scale 1 is 30 pixels high.
    const float px = static_cast<float>(size.h) / view.h;
    f.viewWidth = view.w;
    // Without a current bird both pixel sizes stay 0, which pulls the medians down.
    if (BirdVorl* bird = world->GetCurrentBird()) {
        if (auto* c = bird->GetObject().GetComponent<sf::CircleCollider2D>())
            f.birdPx = 2 * c->radius * std::fabs(bird->GetObject().LossyScale().y) * px;
        f.pullPx = bird->_dragRadius * px;
    }
    // With a view from y = -2 to 8, ground at -1 and the top at 3, the structure takes 0.4, the
    // sky 0.5 and the ground 0.1. A top above the view gives no sky, not a negative share.
    const float top = TopOfPieces(), ground = GroundLine();
    f.structureShare = (top - ground) / view.h;
    f.skyShare = std::max(0.0f, view.y + view.h - top) / view.h;
    f.groundShare = std::clamp((ground - view.y) / view.h, 0.0f, 1.0f);

    // The step is far larger than a normal zoom, to run into the camera's own limit. The glide
    // must end before the width is read and the pan starts.
    cam->ZoomCamera(-1000);
    sim.Frames(kSettleFrames);
    f.zoomIn = cam->CalculateCameraRect().w;
    PanBothWays(sim, *cam, f.panInLeft, f.panInRight);
    // Starts from wherever the zoomed-in pan ended; only the width and the edges reached matter
    // from here on.
    cam->ZoomCamera(1000);
    sim.Frames(kSettleFrames);
    f.zoomOut = cam->CalculateCameraRect().w;
    PanBothWays(sim, *cam, f.panOutLeft, f.panOutRight);
    return f;
}

// The keys are private to this pair of functions: a new Framing field needs a line here and in
// FromJson, or it comes back as its default.
nlohmann::json ToJson(const Framing& f) {
    return {{"name", f.name}, {"map", f.map}, {"level", f.level}, {"w", f.viewWidth}, {"bird", f.birdPx},
            {"structure", f.structureShare}, {"sky", f.skyShare}, {"ground", f.groundShare}, {"pull", f.pullPx},
            {"in", f.zoomIn}, {"out", f.zoomOut}, {"inL", f.panInLeft}, {"inR", f.panInRight},
            {"outL", f.panOutLeft}, {"outR", f.panOutRight}};
}

// A missing or non-numeric value throws, and the caller treats that as a failed measurement.
Framing FromJson(const nlohmann::json& j) {
    Framing f;
    f.name = j["name"];
    f.map = j["map"];
    f.level = j["level"];
    f.viewWidth = j["w"];
    f.birdPx = j["bird"];
    f.structureShare = j["structure"];
    f.skyShare = j["sky"];
    f.groundShare = j["ground"];
    f.pullPx = j["pull"];
    f.zoomIn = j["in"];
    f.zoomOut = j["out"];
    f.panInLeft = j["inL"];
    f.panInRight = j["inR"];
    f.panOutLeft = j["outL"];
    f.panOutRight = j["outR"];
    return f;
}

// Sorts a copy, so the rows keep their order. An even count averages the two middle values: 10,
// 20, 30 and 40 give 25. No rows give 0.
template <class F>
float Median(const std::vector<Framing>& rows, F get) {
    std::vector<float> v;
    for (const Framing& r : rows) v.push_back(get(r));
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// For no rows the pair stays inverted, infinity first; RunFraming skips empty results before it
// gets here.
template <class F>
std::pair<float, float> Range(const std::vector<Framing>& rows, F get) {
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (const Framing& r : rows) {
        lo = std::min(lo, get(r));
        hi = std::max(hi, get(r));
    }
    return {lo, hi};
}

// All arguments are doubles, so the format must use floating conversions even for counts, hence
// %.0f. Spare arguments are ignored and text beyond 159 characters is cut.
std::string Fmt(const char* f, double a, double b = 0, double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// The slack of 0.05 accepts a camera that is still gliding the last bit: -12.70 and 12.70 are
// enough.
bool Reaches(float left, float right) { return left <= -kWorldHalf + 0.05f && right >= kWorldHalf - 0.05f; }

// The sizes whose opening views carry the bird, pull and frame-share goals; the 21:9
// screen is measured for its zoom and pan only.
bool IsFramedSize(ScreenSize s) { return !(s.w == 2520 && s.h == 1080); }

}  // namespace

// Rows come back in the order of `levels`. The first level that fails throws, so the caller never
// gets a partial list.
std::vector<Framing> MeasureFraming(ScreenSize size, const std::vector<std::pair<int, int>>& levels) {
    // The camera takes its aspect from the screen size when it is created with the scene.
    sf::InputConfig ic;
    ic.screenWidth = size.w;
    ic.screenHeight = size.h;
    // Declared before the simulator so that it exists when the scene loads and outlives the
    // engine.
    sf::InputSystem screen(ic);
    LevelSim sim;
    std::vector<Framing> out;
    // Each level in a child of the freshly loaded scene, as the level grid would start it.
    for (auto [m, l] : levels) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        // Flushed before the fork, so the child does not inherit a copy of text still waiting to
        // be printed.
        std::cout.flush();
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::string text;
            try {
                text = ToJson(MeasureOne(sim, size, m, l)).dump();
            } catch (const std::exception& e) {
                std::cerr << "framing: level " << m << "-" << l << ": " << e.what() << "\n";
                // _exit skips the destructors and exit handlers of the engine copied from the
                // parent.
                _exit(3);
            }
            if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
            _exit(0);
        }
        // The parent must drop its writing end, or the read below would never see the end of the
        // data.
        close(fds[1]);
        std::string text;
        char buf[4096];
        // The pipe is emptied before waitpid: a child with more text than the pipe holds would
        // otherwise block in write while the parent waits for it.
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("level " + std::to_string(m) + "-" + std::to_string(l) + " could not be measured");
        out.push_back(FromJson(nlohmann::json::parse(text)));
    }
    return out;
}

std::string FramingTable(ScreenSize size, const std::vector<Framing>& rows) {
    std::string s = Fmt("framing at %.0fx%.0f\n", size.w, size.h);
    s += "  level  name                 view   bird  struct  sky  ground  pull   zoom in-out        pan in        pan out\n";
    for (const Framing& f : rows) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "  %d-%-2d   %-18.18s %6.2f %5.0f %6.0f%% %4.0f%% %5.0f%% %5.0f  %5.2f-%5.2f %4.2fx  %6.2f..%5.2f  %6.2f..%5.2f\n",
                      f.map, f.level + 1, f.name.c_str(), f.viewWidth, f.birdPx, 100 * f.structureShare,
                      100 * f.skyShare, 100 * f.groundShare, f.pullPx, f.zoomIn, f.zoomOut, f.zoomOut / f.zoomIn,
                      f.panInLeft, f.panInRight, f.panOutLeft, f.panOutRight);
        s += buf;
    }
    // Scales only the printed figures: shares are multiplied by 100 for percent, pixels and widths
    // by 1.
    auto line = [&](const char* what, auto get, double scale, const char* unit) {
        auto [lo, hi] = Range(rows, get);
        char buf[160];
        std::snprintf(buf, sizeof buf, "  %-28s median %7.2f%s (%.2f to %.2f)\n", what, Median(rows, get) * scale, unit,
                      lo * scale, hi * scale);
        s += buf;
    };
    line("opening view width", [](const Framing& f) { return f.viewWidth; }, 1, "");
    line("bird on the slingshot", [](const Framing& f) { return f.birdPx; }, 1, " px");
    line("structure height", [](const Framing& f) { return f.structureShare; }, 100, " %");
    line("sky above the highest piece", [](const Framing& f) { return f.skyShare; }, 100, " %");
    line("ground below the ground line", [](const Framing& f) { return f.groundShare; }, 100, " %");
    line("full pull", [](const Framing& f) { return f.pullPx; }, 1, " px");
    line("zoom range", [](const Framing& f) { return f.zoomOut / f.zoomIn; }, 1, "x");
    return s;
}

// Which goals apply depends on the size: bird and pull on framed sizes, the three height shares at
// 1280x720 alone, zoom and pan everywhere.
std::vector<FramingGoal> FramingGoals(ScreenSize size, const std::vector<Framing>& rows) {
    std::vector<FramingGoal> goals;
    const float h = static_cast<float>(size.h);
    auto median = [&](auto get) { return Median(rows, get); };
    if (IsFramedSize(size)) {
        // The goal grows with the height, so 1080 lines ask for 40 * 1080 / 720 = 60 pixels. A
        // height of 600 has its own value of 30 instead of the scaled 33.
        const float birdGoal = size.h == 600 ? kBirdPxAt600 : kBirdPxPer720 * h / 720;
        const float bird = median([](const Framing& f) { return f.birdPx; });
        goals.push_back({"bird on the slingshot", bird >= birdGoal, Fmt("median %.1f px, goal >= %.0f px", bird, birdGoal)});
        const float pull = median([](const Framing& f) { return f.pullPx; });
        // Compared unrounded: at 720 lines the limit is 86.4 pixels although the text shows 86.
        goals.push_back({"full pull", pull >= kPullShareMin * h,
                         Fmt("median %.1f px, goal >= %.0f px (12 %% of the height)", pull, kPullShareMin * h)});
        if (size.w == 1280 && size.h == 720) {
            const float st = median([](const Framing& f) { return f.structureShare; });
            goals.push_back({"structure height", st >= kStructureMin, Fmt("median %.1f %%, goal >= 30 %%", 100 * st)});
            const float sky = median([](const Framing& f) { return f.skyShare; });
            goals.push_back({"sky above the highest piece", sky <= kSkyMax, Fmt("median %.1f %%, goal <= 40 %%", 100 * sky)});
            const float gr = median([](const Framing& f) { return f.groundShare; });
            goals.push_back({"ground below the ground line", gr <= kGroundMax, Fmt("median %.1f %%, goal <= 15 %%", 100 * gr)});
        }
    }
    // The lowest ratio decides, so one level below 2x misses the goal whatever the others reach.
    auto [zlo, zhi] = Range(rows, [](const Framing& f) { return f.zoomOut / f.zoomIn; });
    (void)zhi;
    goals.push_back({"zoom range", zlo >= kZoomMin, Fmt("least %.2fx, goal >= 2x", zlo)});
    // Counts the levels that fall short at each zoom; a single one misses the goal.
    int short_in = 0, short_out = 0;
    for (const Framing& f : rows) {
        short_in += !Reaches(f.panInLeft, f.panInRight);
        short_out += !Reaches(f.panOutLeft, f.panOutRight);
    }
    goals.push_back({"pan reaches both ends", short_in == 0 && short_out == 0,
                     Fmt("%.0f levels short zoomed in, %.0f zoomed out", short_in, short_out)});
    return goals;
}

bool RunFraming(const std::vector<std::pair<int, int>>& levels, int jobs) {
    const ScreenSize sizes[] = {{1280, 720}, {800, 600}, {2400, 1080}, {2520, 1080}};
    struct Child {
        pid_t pid;
        int fd;
    };
    std::vector<Child> children;
    std::vector<std::vector<Framing>> results(std::size(sizes));
    // One process a size, at most `jobs` at a time: each holds an engine of its own.
    size_t next = 0, done = 0;
    std::vector<std::pair<size_t, Child>> running;
    bool ok = true;
    // Collects one size's process: reads to the end, reaps it, then stores its rows under the
    // size's index. A failure is printed and clears `ok`, but `done` still advances so that the
    // loop ends.
    auto finish = [&](std::pair<size_t, Child>& run) {
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = read(run.second.fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
        close(run.second.fd);
        int status = 0;
        waitpid(run.second.pid, &status, 0);
        try {
            // The number shown is the raw wait status, so on Linux an exit code of 3 appears as
            // 768.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("exit " + std::to_string(status));
            for (auto& j : nlohmann::json::parse(text)) results[run.first].push_back(FromJson(j));
        } catch (const std::exception& e) {
            std::cout << "framing at " << sizes[run.first].w << "x" << sizes[run.first].h << ": the measurement failed ("
                      << e.what() << ")\n";
            ok = false;
        }
        ++done;
    };
    while (done < std::size(sizes)) {
        // A `jobs` of 0 or less still runs one process. With 3 jobs, three sizes start at once and
        // the fourth follows when the oldest has been collected.
        while (next < std::size(sizes) && static_cast<int>(running.size()) < std::max(1, jobs)) {
            int fds[2];
            if (pipe(fds) != 0) return false;
            std::cout.flush();
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                nlohmann::json a = nlohmann::json::array();
                try {
                    for (const Framing& f : MeasureFraming(sizes[next], levels)) a.push_back(ToJson(f));
                } catch (const std::exception& e) {
                    std::cerr << "framing: " << e.what() << "\n";
                    _exit(3);
                }
                std::string text = a.dump();
                if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
                _exit(0);
            }
            close(fds[1]);
            // `next` advances in the parent only after the fork, so the child above still reads
            // its own size from it.
            running.push_back({next++, {pid, fds[0]}});
        }
        // Waits for the oldest process even when a later one ends first; the later one's slot is
        // freed in its turn.
        finish(running.front());
        running.erase(running.begin());
    }
    for (size_t i = 0; i < std::size(sizes); ++i) {
        // A size without rows has nothing to tabulate; if its measurement failed, that was already
        // reported.
        if (results[i].empty()) continue;
        std::cout << FramingTable(sizes[i], results[i]);
        for (const FramingGoal& g : FramingGoals(sizes[i], results[i])) {
            std::cout << "  " << (g.met ? "ok   " : "MISS ") << g.what << ": " << g.detail << "\n";
            ok &= g.met;
        }
        std::cout << "\n";
    }
    std::cout << (ok ? "framing: every goal met\n" : "framing: goals missed\n");
    return ok;
}

}  // namespace levelcheck
