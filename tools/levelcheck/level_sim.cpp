/*
 * Runs single levels of the home scene without a window, for measuring and for trying shots. The
 * constructor loads the scene and listens for the game's outcome events; Build starts a level,
 * Settle lets it come to rest, and Play shoots the current bird and waits for the result. The two
 * outcome flags, cleared by Build and set by the listener, are how Play and Current learn that a
 * level has ended. Most other state is read from the scene's GameWorldVorl, so a level must be
 * built before shots or counts mean anything.
 */
#include "level_sim.h"
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include "game_world/level_lifecycle.h"
#include "game_world/game_world_vorl.h"
#include "game_world/level_manager.h"
#include "input_camera/score_hud.h"
#include "pieces/bird_vorl.h"
#include "pieces/block_vorl.h"
#include "pieces/game_object_vorl.h"
#include "pieces/vl_pig.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "platform/services/store.h"
#include "platform/core/trace.h"
#include "screens/new_level_select_parent.h"
#include "screens/playing_script.h"

namespace levelcheck {

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr float kLevelHalfWidth = 12.75f;
constexpr int64_t kPigPoints = 50;  // what a pig's death scores

// A map's second child holds its level definitions, and both numbers count from 0. A missing map
// or level throws with its number, so callers can use the reference without a test.
sf::Object& Definition(int map, int level) {
    if (!NewLevelSelectParent::Instance) throw std::runtime_error("the home scene has no NewLevelSelectParent");
    auto& maps = NewLevelSelectParent::Instance->Levels;
    if (map < 0 || static_cast<size_t>(map) >= maps.size() || !maps[static_cast<size_t>(map)])
        throw std::runtime_error("no map " + std::to_string(map));
    sf::Object* defs = maps[static_cast<size_t>(map)]->Child(1);
    sf::Object* def = defs ? defs->Child(static_cast<size_t>(level)) : nullptr;
    if (!def) throw std::runtime_error("map " + std::to_string(map) + " has no level " + std::to_string(level));
    return *def;
}

LevelManager& Manager(int map, int level) {
    auto* m = Definition(map, level).GetComponent<LevelManager>();
    if (!m) throw std::runtime_error("level " + std::to_string(map) + "-" + std::to_string(level) + " has no LevelManager");
    return *m;
}

// Whether a body's collider lies wholly inside the level's side limits.
bool Inside(const sf::Object& o) {
    // Only x is tested, and touching a limit still counts as inside. An object without a collider
    // has no extent to test and passes.
    auto* c = o.GetComponent<sf::Collider2D>();
    if (!c) return true;
    sf::Bounds b = c->WorldBounds();
    return b.Min().x >= -kLevelHalfWidth && b.Max().x <= kLevelHalfWidth;
}
}  // namespace

// Hands over to the in-level screen's own rating, so that the tool and the game cannot disagree on
// stars.
int Stars(int64_t score, int64_t target) { return PlayingScript::Rate(score, target); }

LevelSim::LevelSim(uint64_t seed) {
    sf::Log::SetEcho(false);
    // Rating a cleared level writes stars and scores; here they stay in memory.
    static sf::ProgressStore store;
    sf::ProgressStore::SetCurrent(&store);
    sf::EngineConfig config;
    config.seed = seed;
    _engine = std::make_unique<sf::Engine>(config);
    _engine->LoadSceneNow("HomeScene");
    // A few frames let the scene start up before the listener is added, so events from loading are
    // not taken for outcomes.
    Frames(3);
    // The listener holds `this`, so the destructor has to remove it. Any outcome other than
    // "cleared", even one without a result, counts as failed.
    _traceListener = sf::Trace::AddListener([this](const std::string& event, const nlohmann::json& line) {
        if (event != "outcome") return;
        const std::string r = line.value("result", "");
        if (r == "cleared") _clearedSeen = true;
        else _failedSeen = true;
    });
}

// The listener goes first, so that nothing traced while the engine shuts down reaches this object.
LevelSim::~LevelSim() {
    sf::Trace::RemoveListener(_traceListener);
    _engine.reset();
    sf::Log::SetListener(nullptr);
}

GameWorldVorl& LevelSim::World() const {
    GameWorldVorl* w = GameWorldVorl::Instance();
    if (!w) throw std::runtime_error("the home scene has no GameWorldVorl");
    return *w;
}

int LevelSim::MapCount() const {
    return NewLevelSelectParent::Instance ? static_cast<int>(NewLevelSelectParent::Instance->Levels.size()) : 0;
}

int LevelSim::LevelCount(int map) const {
    auto& maps = NewLevelSelectParent::Instance->Levels;
    sf::Object* root = maps.at(static_cast<size_t>(map)).Get();
    sf::Object* defs = root ? root->Child(1) : nullptr;
    return defs ? static_cast<int>(defs->ChildCount()) : 0;
}

// ScoreMethod runs first because the target is then read from the manager's Score_Count, which is
// text; stoll throws if it does not start with a number.
int64_t LevelSim::TargetScore(int map, int level) const {
    LevelManager& m = Manager(map, level);
    m.ScoreMethod();
    return std::stoll(m.Score_Count);
}

// Reads the templates, not the built level, so it needs no Build. Only direct children with a
// BlockVorl count, so terrain adds nothing. Blocks worth 10 and 20 with two pigs give 30 + 2 * 50
// = 130.
int64_t LevelSim::AllPoints(int map, int level) const {
    LevelManager& m = Manager(map, level);
    int64_t total = 0;
    for (const auto& structure : m.EnemyPrefab)
        if (structure)
            for (sf::Object* c : structure->Children())
                if (auto* block = c->GetComponent<BlockVorl>()) total += block->_points;
    return total + kPigPoints * static_cast<int64_t>(m.PigPrefab.size());
}

std::string LevelSim::LevelName(int map, int level) const { return Definition(map, level).Name(); }

// Each step is the same 1/60 s whatever the real time, so 60 calls make one second of game time.
void LevelSim::Frames(int n) {
    for (int i = 0; i < n; ++i) _engine->Frame(kFrame);
}

double LevelSim::Time() const { return _engine->GameTime(); }

void LevelSim::Build(int map, int level) {
    // Reset before building, so the previous level's outcome cannot end the new one.
    _clearedSeen = _failedSeen = false;
    BuildLevel(map, level);
}

// Meant to run right after Build: start positions are checked before the first frame, and the pig
// count and score are compared with an untouched level.
SettleReport LevelSim::Settle(double limit) {
    SettleReport r;
    GameWorldVorl& w = World();
    for (const char* parent : {"Blocks", "Pigs"}) {
        sf::Object* p = sf::Find(parent);
        if (!p) continue;
        for (auto* rb : p->GetComponentsInChildren<sf::Rigidbody2D>(true))
            if (!Inside(rb->GetObject()))
                r.problems.push_back(rb->GetObject().Name() + " starts outside x = +-12.75");
    }
    const double start = Time();
    // Taken before any frame runs, so that a pig lost while settling shows as a difference at the
    // end.
    const size_t pigs = w._pigs.size();
    while (Time() - start < limit) {
        Frames(1);
        // Both values must be exactly 0 in the same frame. The test follows a frame, so at least
        // one has run before the level can count as settled.
        if (w.GetLevelStability() == 0 && w.GetPigsStability() == 0) {
            r.settled = true;
            break;
        }
    }
    r.seconds = Time() - start;
    // Names the bodies that still have speed, with their positions, to show which piece keeps the
    // level awake.
    if (!r.settled) {
        std::string moving;
        for (const char* parent : {"Blocks", "Pigs"})
            if (sf::Object* p = sf::Find(parent))
                for (auto* rb : p->GetComponentsInChildren<sf::Rigidbody2D>())
                    if (rb->Velocity().Length() > 0) {
                        char buf[96];
                        std::snprintf(buf, sizeof buf, " %s at (%.2f, %.2f)", rb->GetObject().Name().c_str(),
                                      rb->GetObject().Position().x, rb->GetObject().Position().y);
                        moving += buf;
                    }
        r.problems.push_back("still moving after " + std::to_string(static_cast<int>(limit)) + " s:" + moving);
    }
    if (w._pigs.size() != pigs) r.problems.push_back("a pig dies without a shot");
    // No shot has been fired, so any score must come from pieces breaking under their own weight
    // or overlap.
    if (ScoreHud::Total() != 0) r.problems.push_back("blocks break without a shot (score " + std::to_string(ScoreHud::Total()) + ")");
    return r;
}

// Tests before it steps, so a bird that is already waiting costs no game time. False means that
// `limit` seconds passed without one.
bool LevelSim::WaitForReadyBird(double limit) {
    GameWorldVorl& w = World();
    const double start = Time();
    while (Time() - start < limit) {
        // Exactly on the selection point: nothing may push a waiting bird off it.
        BirdVorl* b = w.GetCurrentBird();
        if (b && !b->JumpToSlingshot() && !b->IsFlying() && !b->IsDying() &&
            b->GetObject().Position() == w.SelectionPoint())
            return true;
        Frames(1);
    }
    return false;
}

// An empty name means there is no current bird, which is not special.
bool LevelSim::BirdIsSpecial() const {
    const std::string n = CurrentBirdName();
    return n != "BirdRed" && !n.empty();
}

std::vector<std::string> LevelSim::LineUp() const {
    std::vector<std::string> out;
    // Handles whose bird is gone are skipped, so the list can be shorter than the world's own.
    for (auto& h : World()._birds)
        if (BirdVorl* b = h.Get()) out.push_back(KindOf(*b));
    return out;
}

int LevelSim::SpecialBirds() const {
    int n = 0;
    for (const std::string& k : LineUp()) n += k != "BirdRed";
    return n;
}

std::string LevelSim::CurrentBirdName() const {
    BirdVorl* b = World().GetCurrentBird();
    if (!b) return "";
    return KindOf(*b);
}

std::string LevelSim::KindOf(const BirdVorl& b) {
    // Birds are named bird_N in the level; the kind is the template's component set.
    const std::string type = b.Type().Name();
    if (type == "BirdVorlBlack") return "BirdBlack";
    if (type == "BirdVorlWhite") return "BirdWhite";
    if (type == "BirdBlueVorl") return "BirdBlue";
    if (type == "BirdYelVorl") return "BirdYellow";
    // Any type not named above counts as red, and therefore as a bird without a special power.
    return "BirdRed";
}

LevelCounts LevelSim::Counts() const {
    GameWorldVorl& w = World();
    LevelCounts c;
    c.blocks = w.GetBlocksAvailableAmount();
    c.pigs = static_cast<int>(w._pigs.size());
    c.birds = static_cast<int>(w._birds.size());
    for (const char* parent : {"Blocks", "Pigs", "Birds"}) {
        sf::Object* p = sf::Find(parent);
        if (!p) continue;
        // Counted from the scene's bodies, not the world's lists, so it can exceed blocks, pigs
        // and birds together.
        c.bodies += static_cast<int>(p->GetComponentsInChildren<sf::Rigidbody2D>().size());
        if (std::string(parent) != "Blocks") continue;
        // Terrain is recognised by a collider with no body attached and is counted per collider.
        for (auto* col : p->GetComponentsInChildren<sf::Collider2D>())
            if (!col->AttachedBody()) ++c.terrain;
    }
    return c;
}

Outcome LevelSim::Current() const {
    GameWorldVorl& w = World();
    Outcome o;
    o.cleared = _clearedSeen;
    o.over = _clearedSeen || _failedSeen;
    o.pigsLeft = static_cast<int>(w._pigs.size());
    o.birdsLeft = static_cast<int>(w._birds.size());
    o.score = ScoreHud::Total();
    return o;
}

// Drags, releases and follows one shot. It ends on an outcome event, on a next bird that is ready,
// or after 40 s; in the last case the result is not marked as over unless an event was seen.
Outcome LevelSim::Play(const Shot& shot) {
    GameWorldVorl& w = World();
    if (!WaitForReadyBird(5)) {
        Outcome o = Current();
        o.over = true;  // no bird can be shot: the search ends here
        return o;
    }
    BirdVorl* bird = w.GetCurrentBird();
    // The bird can be destroyed in flight, so after the release it is reached only through this
    // handle.
    sf::Handle<BirdVorl> handle(bird);
    const sf::Vec3 s = w.SelectionPoint();
    const float a = shot.angle * 3.14159265f / 180.0f;
    const float pull = shot.strength * bird->_dragRadius;
    // The pull is opposite to the flight: 30 degrees at full strength with a pull radius of 2
    // moves the bird by (-1.73, -1.00), down and left, to fly up and right.
    const sf::Vec3 target = s + sf::Vec3(-std::cos(a) * pull, -std::sin(a) * pull, 0);
    bird->SelectBird();
    // The drag is repeated for 50 frames, about 0.83 s, so the bird is held at the target before
    // the release.
    for (int i = 0; i < 50; ++i) {
        bird->DragBird(target);
        Frames(1);
    }
    bird->LaunchBird();
    const double launched = Time();
    // A negative delay marks the request as already made, so it is never sent.
    bool powerAsked = shot.powerDelay < 0;
    // The bird is gone (or back on the slingshot as the next bird) within ~12 s; the
    // outcome checks then need the structure at rest.
    double readySince = -1;
    while (Time() - launched < 40) {
        if (!powerAsked && Time() - launched >= shot.powerDelay) {
            // Set before the bird is tested: the request gets one chance, and a bird that is dying
            // or gone by then forfeits it.
            powerAsked = true;
            BirdVorl* b = handle.Get();
            if (b && b->IsInFrontOfSlingshot() && !b->IsDying()) b->GetObject().SendRequest("SpecialAttack");
        }
        Frames(1);
        if (_clearedSeen || _failedSeen) break;
        // With no pigs left the next bird must not end the wait, because the cleared event comes
        // only once the structure is at rest.
        if (!handle.Alive() && w._pigs.empty()) continue;  // cleared check pending
        if (!handle.Alive() && !w._birds.empty()) {
            BirdVorl* next = w.GetCurrentBird();
            if (next && !next->JumpToSlingshot() && next->GetObject().Position() == w.SelectionPoint()) {
                // Keeps the first moment a next bird was ready; after more than 6 s from then the
                // shot ends even if pieces still move.
                if (readySince < 0) readySince = Time();
                // A player waits for the dust to settle, but not for ever.
                if ((w.GetLevelStability() == 0 && w.GetPigsStability() == 0) || Time() - readySince > 6) break;
            }
        }
    }
    return Current();
}

}  // namespace levelcheck
