/*
 * Builds a level from its definition and runs its turns to an outcome. VLGameWordUI binds the
 * scene's containers, screens and camera, then Startmethod either adopts pieces already in the
 * scene or has DecodeLevel build them. From then on OnFrame brings the bird at the front of _birds
 * to the slingshot, while KillPig and KillBird shrink their lists and schedule the cleared or
 * failed check once one is empty. Those checks repeat each second until the pieces rest or are
 * stopped, and only then open a screen.
 */
#include "game_world/game_world_vorl.h"
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include "ads/rewarded_ad.h"
#include "audio/audio_controller_vorl.h"
#include "audio/sound_manager.h"
#include "game_world/constants_vorl.h"
#include "game_world/level_manager.h"
#include "game_world/object_pool_vorl.h"
#include "game_world/vl_world_assets.h"
#include "input_camera/gameplay_camera_vorl.h"
#include "input_camera/score_hud.h"
#include "pieces/bird_vorl.h"
#include "pieces/particle_vorl.h"
#include "pieces/vl_pig.h"
#include "platform/services/audio.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "screens/gameover_script.h"
#include "screens/level_complete_script.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"
#include "screens/playing_script.h"

SF_DEFINE_COMPONENT(GameWorldVorl) {
    type.Field("_isSimulation", &GameWorldVorl::_isSimulation);
    type.Field("_timesToGiveUp", &GameWorldVorl::_timesToGiveUp);
    type.Field("_timeToResetLevel", &GameWorldVorl::_timeToResetLevel);
    type.Field("_calmWait", &GameWorldVorl::_calmWait);
    type.Field("_calmSpeed", &GameWorldVorl::_calmSpeed);
    type.Field("_birdsAmounInARow", &GameWorldVorl::_birdsAmounInARow);
    type.Field("_clips", &GameWorldVorl::_clips);
    type.Field("AddParent", &GameWorldVorl::AddParent);
    type.Field("EnemyParent", &GameWorldVorl::EnemyParent);
    type.Field("materialss", &GameWorldVorl::materialss);
    type.Field("partical", &GameWorldVorl::partical);
    type.Field("SoundclipParent", &GameWorldVorl::SoundclipParent);
    type.Field("hasFailed", &GameWorldVorl::hasFailed);
    type.Op("VLGameWordUI", &GameWorldVorl::VLGameWordUI);
    type.Op("ShowLevelClearedBanner", &GameWorldVorl::ShowLevelClearedBanner);
    type.Op("ShowLevelFailedBanner", &GameWorldVorl::ShowLevelFailedBanner);
    type.Op("RewardedVideoRestart", &GameWorldVorl::RewardedVideoRestart);
    type.Op("NextLevel", &GameWorldVorl::NextLevel);
    type.Op("ResetLevel", &GameWorldVorl::ResetLevel);
}

sf::Object* pool_detail::PoolRootParent() { return GameWorldVorl::Instance()->AddParent.Get(); }

namespace {

// Never returns, which is what lets FindNamed and Need dereference right after their test. A scene
// that lacks a part stops with that part's name instead of failing later on a null.
[[noreturn]] void Missing(const std::string& what) {
    throw std::runtime_error("level start: no " + what + " in the scene");
}

sf::Object& FindNamed(const std::string& name) {
    sf::Object* o = sf::Find(name);
    if (!o) Missing("object named '" + name + "'");
    return *o;
}

template <class T>
T& Need(const sf::Handle<T>& h, const std::string& what) {
    if (!h) Missing(what);
    return *h.Get();
}

// Children that are not on their way out (destruction waits for the frame's end).
std::vector<sf::Object*> LiveChildren(const sf::Object* parent) {
    std::vector<sf::Object*> out;
    if (!parent) return out;
    for (sf::Object* c : parent->Children())
        if (!c->IsDestroying()) out.push_back(c);
    return out;
}

// Level definitions are read by child position, not by name, so the order of children in the scene
// is part of the data format. The role only makes the error readable.
sf::Object& ChildAt(const sf::Object& parent, size_t i, const char* role) {
    sf::Object* c = parent.Child(i);
    if (!c)
        throw std::out_of_range("level definition '" + parent.Name() + "': no child " + std::to_string(i) + " (" +
                                role + ")");
    return *c;
}

void Show(const sf::Handle<sf::Object>& panel) {
    if (sf::Object* p = panel.Get()) p->SetActive(true);
}

void TraceOutcome(const char* result) {
    sf::Trace::Emit("outcome", {{"result", result}});
}

// Checks of one wait (1 s apart) that may find the level moving before it is settled.
// A round pig can roll along a plank tilted a fraction of a degree for minutes, its spin
// just above Box2D's sleep tolerance, and so keep the plank's whole island awake. Kept
// above the longest waits that end by themselves (such a roll that reaches the plank's
// end takes up to about 55 s), so that those still end at the same frame.
constexpr int kMovingChecksBeforeSettling = 60;

float SpriteWidth(const sf::Object& tpl) {
    auto* r = tpl.GetComponent<sf::SpriteRenderer>();
    if (!r) r = tpl.GetComponentInChildren<sf::SpriteRenderer>(true);
    return r ? r->WorldBounds().size.x : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------- level building

sf::Object& GameWorldVorl::LevelDefinition() const {
    // Both counters start at 0. Map 0 and level 2 lead to Levels[0], then its child at index 1,
    // then that object's child at index 2.
    auto& maps = Need(NewLevelSelectParent::Instance, "NewLevelSelectParent");
    int map = Need(NewLevelScript::Instance, "NewLevelScript").MapCounter;
    int level = Need(NewParentScript::Instance, "NewParentScript").Counter;
    if (map < 0 || map >= static_cast<int>(maps.Levels.size()) || !maps.Levels[static_cast<size_t>(map)])
        throw std::out_of_range("no map root " + std::to_string(map));
    sf::Object& root = *maps.Levels[static_cast<size_t>(map)].Get();
    sf::Object& defs = ChildAt(root, 1, "level definitions");
    // Tested before the cast below, since -1 as a size_t would become a huge index.
    if (level < 0) throw std::out_of_range("no level " + std::to_string(level));
    return ChildAt(defs, static_cast<size_t>(level), "level definition");
}

LevelManager& GameWorldVorl::Manager() const {
    sf::Object& def = LevelDefinition();
    auto* m = def.GetComponent<LevelManager>();
    if (!m) throw std::runtime_error("level definition '" + def.Name() + "' has no LevelManager");
    return *m;
}

void GameWorldVorl::VLGameWordUI() {
    _blocksTransform.Reset(&FindNamed("Blocks"));
    _pigsTransform.Reset(&FindNamed("Pigs"));
    _birdsTransform.Reset(&FindNamed("Birds"));
    _plaftformsTransform.Reset(&FindNamed("Platforms"));
    auto& over = Need(GameoverScript::Instance, "GameoverScript");
    _levelFailedBanner = over.GameoverPanel;
    // Both panels must start hidden, because LevelCleared and LevelFailed read the outcome from
    // whether they are active.
    if (sf::Object* p = _levelFailedBanner.Get()) p->SetActive(false);
    auto& complete = Need(LevelCompleteScript::Instance, "LevelCompleteScript");
    _levelClearedBanner = complete.LevelCompletePanel;
    if (sf::Object* p = _levelClearedBanner.Get()) p->SetActive(false);
    auto* cam = FindNamed("Camera").GetComponent<GameplayCameraVorl>();
    if (!cam) Missing("GameplayCameraVorl on 'Camera'");
    GameplayCam.Reset(cam);
    // Has to come last: Startmethod uses the containers and the camera bound above.
    Startmethod();
}

void GameWorldVorl::Startmethod() {
    _pigs.clear();
    _birds.clear();
    _birdTrajectory.clear();
    _levelCleared = false;
    _movingChecks = 0;
    // A value below 0 means that no wait for a calm level is running; otherwise it holds the game
    // time at which the wait began.
    _nextBirdSince = -1;
    if (!_isSimulation && SoundManager::SoundOn()) {
        // The two start clips overlap.
        auto* src = GetComponent<sf::AudioSource>();
        if (!src) {
            src = &GetObject().AddComponent<sf::AudioSource>();
            src->playOnAwake = false;
        }
        for (size_t i = 0; i < 2 && i < _clips.size(); ++i) {
            if (!_clips[i]) continue;
            src->PlayOneShot(_clips[i]);
            TraceSound("GameWorldVorl", _clips[i]);
        }
    }
    sf::Object* sling = sf::Find("Slingshot");
    auto blocks = LiveChildren(_blocksTransform.Get());
    auto birds = LiveChildren(_birdsTransform.Get());
    // One live piece or a slingshot already in the scene is enough to use the level as it stands
    // and skip DecodeLevel. Pieces marked for destruction do not count, or the remains of a
    // previous level would pass for a hand-placed one.
    bool handPlaced = !blocks.empty() || !birds.empty() || !LiveChildren(_plaftformsTransform.Get()).empty() ||
                      (sling && !sling->IsDestroying());
    if (handPlaced) {
        for (sf::Object* b : birds) AddBird(b->GetComponent<BirdVorl>());
        for (sf::Object* b : blocks)
            if (auto* pig = b->GetComponent<VLPig>()) _pigs.emplace_back(pig);
        LevelHeight = ConstantsVorl::LEVEL_ORIGINAL_SIZE.y;
        LevelWidth = ConstantsVorl::LEVEL_ORIGINAL_SIZE.x;
        _slingshot.Reset(sling);
    } else {
        DecodeLevel();
        AdaptCameraWidthToLevel();
        _levelTimesTried = 0;
    }
    _slingshotBaseTransform.Reset(&FindNamed("slingshot_base"));

    nlohmann::json ev{{"birds", _birds.size()}, {"pigs", _pigs.size()}, {"blocks", GetBlocksAvailableAmount()},
                      {"handPlaced", handPlaced}};
    if (NewLevelScript::Instance) ev["map"] = NewLevelScript::Instance->MapCounter;
    if (NewParentScript::Instance) ev["level"] = NewParentScript::Instance->Counter;
    sf::Trace::Emit("level", ev);
}

void GameWorldVorl::DecodeLevel() {
    // The order matters from here on: old pieces are marked for destruction before new ones join
    // their containers, and the slingshot must exist before the first bird, since AddBird and
    // SelectionPoint read its position.
    ClearWorld();
    LevelHeight = ConstantsVorl::LEVEL_ORIGINAL_SIZE.y;
    LevelWidth = ConstantsVorl::LEVEL_ORIGINAL_SIZE.x;
    if (GameplayCameraVorl* cam = GameplayCam.Get()) {
        sf::Object& co = cam->GetObject();
        co.SetPosition({0, -1, co.Position().z});
    }
    sf::Object& def = LevelDefinition();
    sf::Object* tpl = VLWorldAssets::SLINGSHOT();
    if (!tpl) throw std::runtime_error("no slingshot template at Prefabs/GameWorld/Slingshot");
    sf::Object& sling = sf::Instantiate(*tpl, ChildAt(def, 3, "slingshot marker").Position(), 0);
    sling.SetName("Slingshot");
    sling.SetParent(AddParent.Get(), true);
    _slingshot.Reset(&sling);

    const auto birdsPrefab = Manager().BirdsPrefab;
    for (const auto& b : birdsPrefab) AddBird1(b.Get());

    // Only the first birds are lined up again: the third stands half a unit left of the second.
    sf::Vec3 p = SelectionPoint();
    static const float kOffsets[3] = {0, 1, 1.5f};
    size_t n = birdsPrefab.size();
    // With the slingshot at x -6 the selection point is at -6.15, so the birds go to -6.15, -7.15
    // and -7.65, all at the selection point's height. A level with more than three birds keeps the
    // row that AddBird laid out.
    if (n >= 1 && n <= 3)
        for (size_t i = 0; i < n && i < _birds.size(); ++i)
            if (BirdVorl* bird = _birds[i].Get()) bird->GetObject().SetPosition(p - sf::Vec3(kOffsets[i], 0, 0));

    const auto pigs = Manager().PigPrefab;
    for (size_t j = 0; j < pigs.size(); ++j) AddPig(pigs[j].Get(), static_cast<int>(j), 1);
    const auto enemies = Manager().EnemyPrefab;
    for (const auto& e : enemies) AddBlock1(e.Get(), 1, 1);
    StartWorld();
}

void GameWorldVorl::AddBird(BirdVorl* readyBird) {
    if (!readyBird) return;
    // Tested before the bird is added, so an empty list means that this one is first in turn.
    // Without gravity it does not fall from the slingshot while it waits.
    if (_birds.empty())
        if (auto* rb = readyBird->GetComponent<sf::Rigidbody2D>()) rb->SetGravityScale(0);
    _birds.emplace_back(readyBird);
}

sf::Object* GameWorldVorl::AddBird(sf::Object* original, float rotation) {
    if (!original) throw std::invalid_argument("AddBird: no bird template");
    sf::Object& sling = Need(_slingshot, "slingshot");
    sf::Vec3 p = SelectionPoint();
    float x = p.x, y = p.y;
    // The first bird goes to the selection point; a later one is moved left from there, at the
    // slingshot's own height. With two birds listed, no row break and a sprite 0.8 wide, each step
    // is 1.75 * 0.8 = 1.4, so the third bird lands 2.8 left of the selection point.
    if (!_birds.empty()) {
        y = sling.Position().y;
        float w = SpriteWidth(*VLWorldAssets::BIRDS().at(original->Name()));
        for (size_t k = 1; k <= _birds.size(); ++k) {
            // Starts a new row near the slingshot, shifted by up to 0.5 to a random side. With 4
            // birds in a row, the fifth bird is the first to reach this. Zero turns rows off, and
            // testing it first keeps the modulo from dividing by zero.
            if (_birdsAmounInARow != 0 && k % static_cast<size_t>(std::abs(_birdsAmounInARow)) == 0) {
                float u1 = sf::Random::Value(), u2 = sf::Random::Value();
                float s = u1 < 0.5f ? 1.0f : -1.0f;
                x = sling.Position().x + s * u2 * 0.5f;
            }
            x -= 1.75f * w;
        }
    }
    sf::Object& copy = sf::Instantiate(*original, {x, y, p.z}, rotation);
    copy.SetLocalScale({original->LocalScale().x, original->LocalScale().y, copy.LocalScale().z});
    copy.SetParent(_birdsTransform.Get(), true);
    copy.SetName("bird_" + std::to_string(_birds.size()));
    copy.SendRequest("InitSpecialPower");
    if (_birds.empty())
        if (auto* rb = copy.GetComponent<sf::Rigidbody2D>()) rb->SetGravityScale(0);
    if (auto* bird = copy.GetComponent<BirdVorl>()) _birds.emplace_back(bird);
    return &copy;
}

sf::Object* GameWorldVorl::AddBird1(sf::Object* original) { return AddBird(original, 0); }

// Pigs and anchors are matched by index: pig i stands on anchor i, so a definition with fewer
// anchors than pigs makes ChildAt throw.
sf::Object* GameWorldVorl::AddPig(sf::Object* original, int i, float scale) {
    sf::Object& anchors = ChildAt(LevelDefinition(), 2, "pig anchors");
    sf::Vec3 pos = ChildAt(anchors, static_cast<size_t>(i), "pig anchor").Position();
    sf::Object* copy = AddBlock(original, pos, 0, scale, 1);
    // Moves the pig out of the container AddBlock used, so that the structure's speed sum and the
    // camera fit leave it out.
    copy->SetParent(_pigsTransform.Get(), true);
    if (auto* pig = copy->GetComponent<VLPig>()) _pigs.emplace_back(pig);
    return copy;
}

sf::Object* GameWorldVorl::AddBlock(sf::Object* original, sf::Vec3 position, float rotation, float scaleX,
                                    float scaleY) {
    if (!original) throw std::invalid_argument("AddBlock: no template");
    sf::Object& copy = sf::Instantiate(*original, position, rotation);
    copy.SetParent(_blocksTransform.Get(), true);
    copy.SetLocalScale({scaleX, scaleY, copy.LocalScale().z});
    return &copy;
}

sf::Object* GameWorldVorl::AddBlock1(sf::Object* original, float scaleX, float scaleY) {
    sf::Vec3 pos = ChildAt(LevelDefinition(), 1, "structure anchor").Position();
    return AddBlock(original, pos, 0, scaleX, scaleY);
}

sf::Object* GameWorldVorl::AddPlatform(sf::Object* original, sf::Vec3 position, float rotation, float scaleX,
                                       float scaleY) {
    sf::Object* copy = AddBlock(original, position, rotation, scaleX, scaleY);
    copy->SetParent(_plaftformsTransform.Get(), true);
    return copy;
}

void GameWorldVorl::StartWorld() {
    _pigsAtStart = GetPigsAvailableAmount();
    _birdsAtStart = GetBirdsAvailableAmount();
    _blocksAtStart = GetBlocksAvailableAmount();
}

// Destroy leaves the objects in their containers until the frame ends, so code that runs later in
// this frame must skip them, as LiveChildren does. The wait is dropped as well, or it could call a
// bird of the next level.
void GameWorldVorl::ClearWorld() {
    for (sf::Object* c : LiveChildren(_blocksTransform.Get())) sf::Destroy(c);
    _pigs.clear();
    for (sf::Object* c : LiveChildren(_birdsTransform.Get())) sf::Destroy(c);
    _birds.clear();
    _nextBirdSince = -1;
}

void GameWorldVorl::AdaptCameraWidthToLevel() {
    std::vector<sf::Collider2D*> colliders;
    for (sf::Object* c : LiveChildren(_blocksTransform.Get()))
        for (auto* col : c->GetComponentsInChildren<sf::Collider2D>()) colliders.push_back(col);
    // Without colliders there is nothing to fit, and the camera keeps its width.
    if (colliders.empty()) return;
    float left = INFINITY, right = -INFINITY, top = -INFINITY;
    for (auto* col : colliders) {
        sf::Vec3 c = col->GetObject().Position();
        sf::Vec2 s = col->WorldBounds().size;
        left = std::min(left, c.x - s.x * 0.5f);
        right = std::max(right, c.x + s.x * 0.5f);
        top = std::max(top, c.y + s.y * 0.5f);
    }
    // Say LevelWidth is 25.5, LevelHeight 11.58, and the structure spans x 2 to 8 with its top at
    // 1. The extent is the larger of 6 and |1 - 5.79| = 4.79, so 6. The width becomes |12.75 + 2|
    // + 6 + 0.5 = 21.25: from the world's left edge to the structure's right side, plus a margin
    // of 0.5.
    float extent = std::max(std::fabs(right - left), std::fabs(top - LevelHeight * 0.5f));
    Need(GameplayCam, "gameplay camera").SetCameraWidth(std::fabs(LevelWidth * 0.5f + left) + extent + 0.5f);
}

// ---------------------------------------------------------------- turn flow

void GameWorldVorl::OnFrame() { ManageBirds(); }

void GameWorldVorl::ManageBirds() {
    if (_birds.empty()) return;
    BirdVorl* b = _birds[0].Get();
    if (_nextBirdSince >= 0) {
        if (b && b->IsSelected()) {
            // Grabbed in the line-up before it was called: it is the player's now, held
            // without gravity like a bird on its way.
            _nextBirdSince = -1;
            if (auto* rb = b->GetComponent<sf::Rigidbody2D>()) rb->SetGravityScale(0);
            return;
        }
        const float fastest = FastestPieceSpeed();
        const double waited = sf::Time::GameTime() - _nextBirdSince;
        // Both conditions must hold to go on waiting. With a _calmWait of 3 begun at time 10, a
        // fast piece holds the bird back until 13; if the level calms down at 11.2, the bird is
        // called then.
        if (fastest >= _calmSpeed && waited < _calmWait) return;
        // Traced when the wait ran out too: the bird then lands while pieces still move.
        sf::Trace::Emit("calm", {{"waited", waited}, {"calm", fastest < _calmSpeed}, {"speed", fastest}});
        CallNextBird();
    }
    // CallNextBird raises this flag on the same front bird that b points to, so the move to the
    // slingshot begins in the frame of the call.
    if (b && b->JumpToSlingshot()) b->SetBirdOnSlingshot();
}

BirdVorl* GameWorldVorl::GetCurrentBird() const { return _birds.empty() ? nullptr : _birds[0].Get(); }

void GameWorldVorl::KillPig(VLPig* pig) {
    for (auto it = _pigs.begin(); it != _pigs.end(); ++it)
        if (it->Raw() == pig) { _pigs.erase(it); break; }
    ScoreHud::Instance()->SpawnScorePoint(50, GetObject().Position());
    if (_pigs.empty() && !_isSimulation) {
        // Set at once, although the banner comes later: a failed check already scheduled sees it
        // and gives up, so a last pig that dies after the last bird still clears the level.
        _levelCleared = true;
        // The count is shared with the failed check, which may have used part of it; the cleared
        // wait gets its full length.
        _movingChecks = 0;
        Invoke("ShowLevelClearedBanner", _timeToResetLevel);
    }
}

void GameWorldVorl::KillBird(BirdVorl* bird) {
    auto it = _birds.begin();
    while (it != _birds.end() && it->Raw() != bird) ++it;
    // A bird no longer listed changes nothing, so a repeated call cannot skip a turn or schedule
    // the failed check twice.
    if (it == _birds.end()) return;
    const bool wasCurrent = it == _birds.begin();
    _birds.erase(it);
    if (!_birds.empty()) {
        // A waiting bird's death calls the current one back at once, as before.
        if (wasCurrent && _calmWait > 0 && FastestPieceSpeed() >= _calmSpeed)
            _nextBirdSince = sf::Time::GameTime();
        else
            CallNextBird();
    } else if (!_isSimulation) {
        if (!_levelCleared) _movingChecks = 0;  // else it counts for the cleared check
        Invoke("ShowLevelFailedBanner", _timeToResetLevel);
    }
}

void GameWorldVorl::CallNextBird() {
    _nextBirdSince = -1;
    if (_birds.empty()) return;
    // Only prepares the bird: gravity goes off and the flag goes up. ManageBirds acts on the flag
    // from OnFrame.
    if (BirdVorl* next = _birds[0].Get()) {
        if (auto* rb = next->GetComponent<sf::Rigidbody2D>()) rb->SetGravityScale(0);
        next->SetJumpToSlingshot(true);
    }
}

void GameWorldVorl::ShowLevelClearedBanner() {
    if (!AtRestOrSettled(false)) {
        Invoke("ShowLevelClearedBanner", 1);
        return;
    }
    TraceOutcome("cleared");
    if (PlayingScript::Instance) Show(PlayingScript::Instance->blackPanel);
    Need(LevelCompleteScript::Instance, "LevelCompleteScript").LevelcompleteUI();
}

void GameWorldVorl::ShowLevelFailedBanner() {
    if (_levelCleared) return;
    // A pig still rolling could die behind an open failed screen: wait for it too.
    if (!AtRestOrSettled(true)) {
        Invoke("ShowLevelFailedBanner", 1);
        return;
    }
    if (hasFailed) {
        if (PlayingScript::Instance) Show(PlayingScript::Instance->blackPanel);
        // With _timesToGiveUp at 3, a _levelTimesTried of 0 or 1 shows the game-over screen and 2
        // opens the level-complete screen instead. Startmethod sets the count back to 0 after
        // DecodeLevel.
        if (_levelTimesTried < _timesToGiveUp - 1) {
            TraceOutcome("failed");
            Need(GameoverScript::Instance, "GameoverScript").GameoverUI();
        } else {
            TraceOutcome("give-up");
            Need(LevelCompleteScript::Instance, "LevelCompleteScript").LevelcompleteUI();
        }
    } else {
        TraceOutcome("continue");
        Need(rewardedAd::Instance, "rewardedAd").RewardedAdUI();
        if (PlayingScript::Instance) Show(PlayingScript::Instance->blackPanel);
    }
}

void GameWorldVorl::RewardedVideoRestart() {
    Need(GameoverScript::Instance, "GameoverScript").RemoveGameOverUI();
    const auto& birds = Manager().BirdsPrefab;
    if (birds.empty()) throw std::runtime_error("RewardedVideoRestart: the level has no birds");
    // The continue offer follows the death of the last bird, so the list is empty and AddBird puts
    // this one on the selection point without gravity. It is a copy of the level's first bird,
    // whichever bird died last, and the structure and pigs stay as they are.
    AddBird1(birds[0].Get());
}

bool GameWorldVorl::AtRestOrSettled(bool withPigs) {
    // An exact zero can be reached because Box2D clears a body's velocity when it falls asleep.
    if (GetLevelStability() == 0 && (!withPigs || GetPigsStability() == 0)) return true;
    // Counts only checks that found movement. The first 59 ask the caller to try again in a
    // second; the sixtieth, about 59 s after the first, goes on to stop the bodies and report
    // rest.
    if (++_movingChecks < kMovingChecksBeforeSettling) return false;
    // Stopped where they are, and so asleep, nothing they touch wakes them: nothing left
    // moving can decide the level again behind its outcome screen.
    int stopped = 0;
    auto stop = [&](sf::Rigidbody2D& rb) {
        if (rb.IsAwake()) ++stopped;
        rb.Sleep();
    };
    for (sf::Object* c : LiveChildren(_blocksTransform.Get()))
        for (auto* rb : c->GetComponentsInChildren<sf::Rigidbody2D>()) stop(*rb);
    if (withPigs)
        for (const auto& h : _pigs)
            if (VLPig* pig = h.Get())
                if (auto* rb = pig->GetComponent<sf::Rigidbody2D>()) stop(*rb);
    sf::Trace::Emit("settled", {{"checks", _movingChecks}, {"bodies", stopped}});
    return true;
}

bool GameWorldVorl::IsLevelStable() const { return GetLevelStability() == 0; }

// Hands fn the speed of each body that still matters. Children being destroyed, inactive pigs and
// pieces past the sides of the world are left out, so that none of them holds up a turn or an
// outcome. _measuredScratch is refilled for each child and shared by all measurements, so fn must
// not start another one from inside the loop.
template <class Fn>
void GameWorldVorl::ForEachMeasuredBody(bool structure, bool pigs, Fn fn) const {
    if (structure && _blocksTransform)
        for (sf::Object* c : _blocksTransform->Children()) {
            if (c->IsDestroying()) continue;
            c->GetComponentsInChildren(_measuredScratch);
            for (auto* rb : _measuredScratch)
                if (!IsObjectOutOfWorld(rb->GetObject(), rb->GetObject().GetComponent<sf::Collider2D>()))
                    fn(rb->Velocity().Length());
        }
    if (pigs)
        for (const auto& h : _pigs) {
            VLPig* pig = h.Get();
            if (!pig || !pig->GetObject().ActiveInHierarchy()) continue;
            auto* rb = pig->GetComponent<sf::Rigidbody2D>();
            if (rb && !IsObjectOutOfWorld(pig->GetObject(), pig->GetComponent<sf::Collider2D>()))
                fn(rb->Velocity().Length());
        }
}

float GameWorldVorl::GetLevelStability() const {
    float s = 0;
    // Lengths are never negative, so speeds in opposite directions cannot cancel out: the sum is 0
    // only if each measured body stands still.
    ForEachMeasuredBody(true, false, [&](float v) { s += v; });
    return s;
}

float GameWorldVorl::GetPigsStability() const {
    float s = 0;
    ForEachMeasuredBody(false, true, [&](float v) { s += v; });
    return s;
}

float GameWorldVorl::FastestPieceSpeed() const {
    float fastest = 0;
    ForEachMeasuredBody(true, true, [&](float v) { fastest = std::max(fastest, v); });
    return fastest;
}

std::vector<sf::Object*> GameWorldVorl::BlocksInScene() const {
    return _blocksTransform ? _blocksTransform->Children() : std::vector<sf::Object*>{};
}

int GameWorldVorl::GetBlocksAvailableAmount() const {
    int n = 0;
    // Counts bodies, not children: one structure object with 12 rigid bodies adds 12.
    for (sf::Object* c : LiveChildren(_blocksTransform.Get()))
        if (!c->GetComponent<VLPig>()) n += static_cast<int>(c->GetComponentsInChildren<sf::Rigidbody2D>().size());
    return n;
}

bool GameWorldVorl::IsObjectOutOfWorld(const sf::Object& node, const sf::Collider2D* vlCollider) const {
    float x = node.Position().x;
    // The half width is never negative: a centre inside the world is never out, and
    // the collider's outline (the costly part) is only needed past the edges.
    if (x <= LevelWidth * 0.5f && x >= -LevelWidth * 0.5f) return false;
    // With LevelWidth 25.5 the edges are at 12.75 on either side. A piece 2 wide at x 13.5 reaches
    // back to 12.5 and is still in; at 14 it reaches only to 13 and is out. Without a collider the
    // centre alone decides, and height plays no part.
    float h = vlCollider ? vlCollider->WorldBounds().size.x * 0.5f : 0.0f;
    return x - h > LevelWidth * 0.5f || x + h < -LevelWidth * 0.5f;
}

void GameWorldVorl::AddTrajectoryParticle(ParticleVorl* trajectoryParticle) {
    _birdTrajectory.emplace_back(trajectoryParticle);
}

// Marks each particle in the list that still exists, not just the newest. The entries themselves
// stay until Startmethod clears the list, which is why empty handles are skipped.
void GameWorldVorl::RemoveLastTrajectoryParticle() {
    for (auto& h : _birdTrajectory)
        if (ParticleVorl* p = h.Get()) p->_isDying = true;
}

sf::Vec3 GameWorldVorl::SelectionPoint() const {
    // Subtracting the vector moves the point left and up: a slingshot at (-6, -2.5, 0) gives
    // (-6.15, -1.7, 1).
    return Need(_slingshot, "slingshot").Position() - ConstantsVorl::SLING_SELECT_POS;
}

// Zero while the base rests on the selection point; otherwise it points from there to where the
// base has been moved.
sf::Vec3 GameWorldVorl::DragDistance() const { return GetSlingshotBasePosition() - SelectionPoint(); }

// Always shows the base whatever its callers ask: the bands are drawn only while it is.
void GameWorldVorl::SetSlingshotBaseActive(bool) { Need(_slingshotBaseTransform, "slingshot_base").SetActive(true); }

void GameWorldVorl::ChangeSlingshotBasePosition(sf::Vec3 position) {
    Need(_slingshotBaseTransform, "slingshot_base").SetPosition(position);
}

void GameWorldVorl::ChangeSlingshotBaseRotation(float rotation) {
    Need(_slingshotBaseTransform, "slingshot_base").SetRotation(rotation);
}

bool GameWorldVorl::IsSlingshotBaseActive() const {
    return Need(_slingshotBaseTransform, "slingshot_base").ActiveSelf();
}

sf::Vec3 GameWorldVorl::GetSlingshotBasePosition() const {
    return Need(_slingshotBaseTransform, "slingshot_base").Position();
}

// Both read the panels rather than _levelCleared, so they stay false while the pieces come to rest
// and turn true only once the screen is open.
bool GameWorldVorl::LevelCleared() const { return _levelClearedBanner && _levelClearedBanner->ActiveSelf(); }
bool GameWorldVorl::LevelFailed() const { return _levelFailedBanner && _levelFailedBanner->ActiveSelf(); }
