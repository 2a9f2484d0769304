#include "pieces/bird_vorl.h"
#include <algorithm>
#include <cmath>
#include "audio/audio_controller_vorl.h"
#include "audio/audio_manager.h"
#include "game_world/constants_vorl.h"
#include "game_world/game_world_vorl.h"
#include "game_world/vl_world_assets.h"
#include "pieces/particle_system_vorl.h"
#include "platform/render/animator.h"
#include "platform/data/fields.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"

SF_DEFINE_COMPONENT(BirdVorl) {
    type.Field("_dragSpeed", &BirdVorl::_dragSpeed)
        .Field("_dragRadius", &BirdVorl::_dragRadius)
        .Field("_launchGravity", &BirdVorl::_launchGravity)
        .Field("_woodDamage", &BirdVorl::_woodDamage)
        .Field("_stoneDamage", &BirdVorl::_stoneDamage)
        .Field("_iceDamage", &BirdVorl::_iceDamage)
        .Field("_blockDamage", &BirdVorl::_blockDamage)
        .Field("_jumpForce", &BirdVorl::_jumpForce)
        .Field("_launchForce", &BirdVorl::_launchForce)
        .Field("_jumpTimer", &BirdVorl::_jumpTimer)
        .Field("_maxTimeToJump", &BirdVorl::_maxTimeToJump)
        .Field("_linearDampingAfterHit", &BirdVorl::_linearDampingAfterHit)
        .Field("_angularDampingAfterHit", &BirdVorl::_angularDampingAfterHit)
        .Field("_firstRestCheck", &BirdVorl::_firstRestCheck)
        .Field("_restCheckInterval", &BirdVorl::_restCheckInterval)
        .Field("_restSpeed", &BirdVorl::_restSpeed);
    type.Op("IdleJump", &BirdVorl::IdleJump)
        .Op("CheckVelocityToDie", &BirdVorl::CheckVelocityToDie)
        .Op("SelectBird", &BirdVorl::SelectBird)
        .Op("LaunchBird", &BirdVorl::LaunchBird)
        .Op("SetBirdOnSlingshot", &BirdVorl::SetBirdOnSlingshot);
}

namespace {
// Moves `from` toward `to` by at most `maxStep`, landing exactly on `to`.
sf::Vec3 MoveTowards(sf::Vec3 from, sf::Vec3 to, float maxStep) {
    const sf::Vec3 d = to - from;
    const float dist = d.Length();
    if (dist <= maxStep || dist == 0.0f) return to;
    return from + d / dist * maxStep;
}

float PlanarDistance(sf::Vec3 a, sf::Vec3 b) { return (a.xy() - b.xy()).Length(); }

// A round bird rolling down a plank a fraction of a degree off level keeps a steady
// speed above the rest limit, its spin above Box2D's sleep tolerance: it would hold its
// turn until it reached the plank's end, two minutes or more. The first check 15 s or
// more after the contact (the blue bird's limit after its split) ends it as at rest.
constexpr double kSecondsBeforeRest = 15;
// World units off S from which a drag counts as a pull.
constexpr float kPullStart = 0.05f;
}  // namespace

sf::Vec3 BirdVorl::SelectionPoint() const {
    GameWorldVorl* world = GameWorldVorl::Instance();
    if (!world->_slingshot) return GetObject().Position();
    return world->SelectionPoint();
}

ParticleSystemVorl* BirdVorl::TrailParticles() const { return _trailParticles.Get(); }

float BirdVorl::ColliderWidth() const {
    const sf::Collider2D* c = _collider.Get();
    return c ? c->WorldBounds().size.x : 0.0f;
}

void BirdVorl::ScheduleIdleJump() { Invoke("IdleJump", sf::Random::Range(0.0f, _maxTimeToJump) + 1.0f); }

void BirdVorl::OnStart() {
    ScheduleIdleJump();
    ParticleSystemVorl& trail = GetObject().AddComponent<ParticleSystemVorl>();
    for (sf::Object* dot : VLWorldAssets::TRAIL_PARTICLES()) trail._particleSprites.emplace_back(dot);
    trail._shootingRate = 0.1f;
    _trailParticles.Reset(&trail);
}

// The moments pacing is measured by: a dying bird coming to rest (the last piece of its
// shot to stop, as a rule), and a bird standing ready on the slingshot. A bird nudged
// on again after a stop is traced again when it next comes to rest.
void BirdVorl::OnFrame() {
    CharacterVorl::OnFrame();
    if (!IsDying() || HasDied()) return;
    const sf::Rigidbody2D* rb = _rigidBody.Get();
    if (!rb) return;
    const bool still = rb->Velocity().Length() < _restSpeed;
    if (still && !_stillTraced) sf::Trace::Emit("still", {{"object", GetObject().Name()}});
    _stillTraced = still;
}

void BirdVorl::IdleJump() {
    if (_isFlying || _outOfSlingShot) return;
    sf::Rigidbody2D* rb = _rigidBody.Get();
    if (IsIdle() && rb && rb->GravityScale() > 0) rb->AddForce({0, _jumpForce}, sf::ForceMode::Force);
    ScheduleIdleJump();
}

void BirdVorl::SetBirdOnSlingshot() {
    const sf::Vec3 s = SelectionPoint();
    const sf::Vec3 pos = MoveTowards(GetObject().Position(), s, _dragSpeed * sf::Time::DeltaTime());
    GetObject().SetPosition(pos);
    if (sf::Vec3::Distance(pos, s) == 0.0f) {
        _outOfSlingShot = false;
        _jumpToSlingshot = false;
        // Ready: a flying bird called back by a waiting bird's death must be selectable again.
        _isFlying = false;
        if (auto* trail = _trailParticles.Get()) trail->_shootParticles = false;
        if (auto* rb = _rigidBody.Get()) rb->SetVelocity({0, 0});
        sf::Trace::Emit("ready", {{"object", GetObject().Name()}});
    }
}

void BirdVorl::PlayClip(OBJECTS_SFX slot) const {
    const auto i = static_cast<size_t>(slot);
    if (i >= _clips.size() || !_clips[i] || GameWorldVorl::Instance()->_isSimulation) return;
    AudioControllerVorl::Instance()->PlayIndependentSFX(_clips[i], false);
}

void BirdVorl::FirstHit() {
    if (_hit) return;
    _hit = true;
    PlayClip(OBJECTS_SFX::DAMAGE);
    if (sf::Rigidbody2D* rb = _rigidBody.Get()) {
        if (_linearDampingAfterHit >= 0) rb->SetLinearDamping(_linearDampingAfterHit);
        if (_angularDampingAfterHit >= 0) rb->SetAngularDamping(_angularDampingAfterHit);
    }
}

void BirdVorl::SelectBird() {
    if (_isFlying || IsDying()) return;
    if (!_isSelected) PlayClip(OBJECTS_SFX::SELECTED);
    _isSelected = true;
    _stretchPlayed = false;
    GameWorldVorl::Instance()->SetSlingshotBaseActive(false);
}

void BirdVorl::DragBird(sf::Vec3 dragPosition) {
    if (std::isnan(dragPosition.x) || std::isnan(dragPosition.y)) return;
    GameWorldVorl* world = GameWorldVorl::Instance();
    const sf::Vec3 s = SelectionPoint();
    const sf::Vec3 pos = GetObject().Position();
    sf::Vec3 target{dragPosition.x, dragPosition.y, pos.z};
    if (PlanarDistance(target, s) > _dragRadius) target = s + (target - s).Normalized() * _dragRadius;

    const float t = std::min(_dragSpeed * sf::Time::DeltaTime(), 1.0f);
    const sf::Vec3 moved = sf::Lerp(pos, target, t);
    GetObject().SetPosition(moved);
    // The pull starts once the bird leaves S: the slingshot's trigger holds the whole
    // pull circle, so its exit never marks it.
    if (_isSelected && !_isFlying && !_stretchPlayed && PlanarDistance(moved, s) > kPullStart) {
        _stretchPlayed = true;
        if (auto* audio = DravikGames::AudioManager::Singleton()) audio->Slingsound();
    }

    const sf::Vec3 d = world->DragDistance();
    world->ChangeSlingshotBaseRotation(std::atan2(d.y, d.x) * 57.29578f);
    // Normalized() gives zero for a bird exactly on S, so the base stays on the bird.
    world->ChangeSlingshotBasePosition(moved + (moved - s).Normalized() * (ColliderWidth() / 2.25f));
}

void BirdVorl::LaunchBird() {
    const sf::Vec2 pull = (GetObject().Position() - SelectionPoint()).xy();
    PlayAnimation("flying");
    _isSelected = false;
    _isFlying = true;
    const sf::Vec2 impulse = -pull * _launchForce;
    if (sf::Rigidbody2D* rb = _rigidBody.Get()) {
        rb->SetVelocity({0, 0});
        rb->SetGravityScale(_launchGravity);
        rb->AddForce(impulse, sf::ForceMode::Impulse);
    }
    GameWorldVorl* world = GameWorldVorl::Instance();
    if (!world->_isSimulation)
        if (auto* trail = _trailParticles.Get()) trail->_shootParticles = true;
    if (auto* audio = DravikGames::AudioManager::Singleton()) audio->changePossound();
    PlayClip(OBJECTS_SFX::FLYING);
    sf::Trace::Emit("launch", {{"object", GetObject().Name()},
                               {"pull", {pull.x, pull.y}},
                               {"impulse", {impulse.x, impulse.y}}});
}

bool BirdVorl::IsInFrontOfSlingshot() const {
    return GetObject().Position().x + ColliderWidth() > SelectionPoint().x + 2 * _dragRadius;
}

void BirdVorl::OnOverlapBegin(const sf::Overlap& other) {
    if (other.otherTag != "Slingshot") return;
    if (_jumpToSlingshot) GameWorldVorl::Instance()->SetSlingshotBaseActive(false);
}

void BirdVorl::OnOverlapStay(const sf::Overlap& other) {
    if (other.otherTag != "Slingshot") return;
    GameWorldVorl* world = GameWorldVorl::Instance();
    if (_jumpToSlingshot) world->SetSlingshotBaseActive(false);
    if (_isFlying) {
        _outOfSlingShot = true;
        const sf::Vec3 s = SelectionPoint();
        world->ChangeSlingshotBasePosition({s.x, s.y, GetObject().Position().z + 0.5f});
        world->ChangeSlingshotBaseRotation(0);
    }
}

void BirdVorl::OnOverlapEnd(const sf::Overlap& other) {
    if (other.otherTag != "Slingshot") return;
    if (_isSelected && !_isFlying && !_stretchPlayed) {
        _stretchPlayed = true;
        if (auto* audio = DravikGames::AudioManager::Singleton()) audio->Slingsound();
    }
}

void BirdVorl::OnContact(const sf::Contact&) {
    if (!_outOfSlingShot || IsDying()) return;
    FirstHit();
    _isFlying = false;
    ParticleSystemVorl* trail = _trailParticles.Get();
    if (trail) trail->_shootParticles = false;
    GameWorldVorl* world = GameWorldVorl::Instance();
    world->RemoveLastTrajectoryParticle();
    if (trail)
        for (ParticleVorl* dot : trail->GetUsedParticles()) world->AddTrajectoryParticle(dot);
    _movingChecks = 0;
    _contactTime = sf::Time::GameTime();
    InvokeRepeating("CheckVelocityToDie", _firstRestCheck, std::max(_restCheckInterval, 0.05f));
    PlayAnimation("die");
    SetIsDying(true);
}

void BirdVorl::CheckVelocityToDie() {
    // Dead already (it left the level sideways): cancelling everything here would also
    // cancel its removal, and its body, without collider, would fall for ever.
    if (HasDied()) {
        CancelInvoke("CheckVelocityToDie");
        return;
    }
    const sf::Rigidbody2D* rb = _rigidBody.Get();
    const float speed = rb ? rb->Velocity().Length() : 0.0f;
    if (speed >= _restSpeed) {
        ++_movingChecks;
        // The tolerance keeps summed 1/60 s frames from falling a hair short.
        if (sf::Time::GameTime() - _contactTime < kSecondsBeforeRest - 1e-6) return;
        sf::Trace::Emit("bird-settled", {{"object", GetObject().Name()}, {"checks", _movingChecks}, {"speed", speed}});
    }
    CancelInvoke();
    Die(true);
}

void BirdVorl::Die(bool withEffect) {
    if (HasDied()) return;
    GameWorldVorl::Instance()->KillBird(this);
    CharacterVorl::Die(withEffect);
}
