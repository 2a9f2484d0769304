/*
 * Carries a piece from creation to removal: contacts become damage, damage steps through the
 * sprites, and life at zero or below leads to Die. Die hides and disables the piece, credits its
 * points and schedules the removal, so the object outlasts its death while its particles run.
 * Leaving the world also ends in Die, but without effects. IsSoundd holds back damage sprites,
 * sounds and shakes until the piece has existed for a second.
 */
#include "pieces/game_object_vorl.h"
#include <algorithm>
#include "audio/audio_controller_vorl.h"
#include "audio/sound_manager.h"
#include "game_world/constants_vorl.h"
#include "game_world/game_world_vorl.h"
#include "input_camera/camera_shake.h"
#include "input_camera/score_hud.h"
#include "pieces/particle_system_vorl.h"
#include "platform/services/audio.h"
#include "platform/data/fields.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"

SF_DEFINE_COMPONENT(GameObjectVorl) {
    type.Field("_sprites", &GameObjectVorl::_sprites)
        .Field("_clips", &GameObjectVorl::_clips)
        .Field("_life", &GameObjectVorl::_life)
        .Field("_timeToDie", &GameObjectVorl::_timeToDie)
        .Field("IsSoundd", &GameObjectVorl::IsSoundd)
        .Field("_hardHitClip", &GameObjectVorl::_hardHitClip)
        .Field("_hardHitDamage", &GameObjectVorl::_hardHitDamage);
    // Die schedules this by name, so the string here and the one there must match.
    type.Op("WaitParticlesAndDestroy", &GameObjectVorl::WaitParticlesAndDestroy);
}

sf::Rigidbody2D* GameObjectVorl::RigidBody() const { return _rigidBody.Get(); }
sf::Collider2D* GameObjectVorl::Collider() const { return _collider.Get(); }
ParticleSystemVorl* GameObjectVorl::DestroyEffect() const { return _destroyEffect.Get(); }

void GameObjectVorl::OnCreate() {
    _collider.Reset(GetComponent<sf::Collider2D>());
    _rigidBody.Reset(GetComponent<sf::Rigidbody2D>());
    _audioSource.Reset(GetComponent<sf::AudioSource>());
    _spriteRenderer.Reset(GetComponent<sf::SpriteRenderer>());
    // BirdVorl adds another component of this type for its trail in OnStart; this handle stays
    // with the one found at creation.
    _destroyEffect.Reset(GetComponent<ParticleSystemVorl>());
    _isDying = false;
    // Copied once: a later change of _life moves the damage thresholds but not the life left.
    _currentLife = _life;
}

void GameObjectVorl::OnFrame() {
    DestroyIfOutScreen();
    DelaySound();
}

void GameObjectVorl::OnContact(const sf::Contact& collision) { DealDamage(collision.relativeVelocity.Length()); }

void GameObjectVorl::DealDamage(float damage) {
    _currentLife -= damage;
    const int n = static_cast<int>(_sprites.size());
    const int i = _spriteChangedTimes;
    // The threshold for the next damage stage. With _life 100 and three sprites the stages lie at
    // 75, 50, 25 and 0. One call advances one stage at most, so a first hit of 60 shows sprite 0
    // and the next hit moves on to sprite 1.
    const float step = _life - (_life / static_cast<float>(n + 1)) * static_cast<float>(i + 1);
    if (_currentLife <= step) {
        if (i < n && IsSoundd) {
            if (auto* sr = _spriteRenderer.Get()) sr->sprite = _sprites[static_cast<size_t>(i)];
        }
        GameWorldVorl* world = GameWorldVorl::Instance();
        const bool hard = damage >= _hardHitDamage;
        // The shake grows with the damage up to a cap: 10 gives 0.06, and 20 or more gives 0.12.
        if (hard && !world->_isSimulation && IsSoundd) CameraShake::Kick(std::min(0.12f, damage * 0.006f), 0.25f);
        if (!world->_isSimulation && IsSoundd && SoundManager::SoundOn()) {
            auto* src = _audioSource.Get();
            const sf::AudioClip* clip = _clips.empty() ? nullptr : _clips[static_cast<size_t>(OBJECTS_SFX::DAMAGE)];
            if (hard && _hardHitClip) clip = _hardHitClip;
            if (src && clip) {
                src->PlayOneShot(clip);
                TraceSound("piece", clip);
            }
        }
        ++_spriteChangedTimes;
    }
    if (_currentLife <= 0) Die(true);
}

void GameObjectVorl::Die(bool withEffect) {
    if (_hasDied) return;
    // Set before anything else, so a nested or repeated call returns at once and points are
    // credited only once.
    _hasDied = true;
    GameWorldVorl* world = GameWorldVorl::Instance();
    const bool effect = !world->_isSimulation && withEffect;
    if (effect) {
        if (auto* fx = _destroyEffect.Get()) fx->_shootParticles = true;
        if (IsSoundd && SoundManager::SoundOn() && _clips.size() > static_cast<size_t>(OBJECTS_SFX::DIE)) {
            if (const sf::AudioClip* clip = _clips[static_cast<size_t>(OBJECTS_SFX::DIE)])
                AudioControllerVorl::Instance()->PlayIndependentSFX(clip, false);
        }
    }
    // The object must stay until its particles are done, so it is stopped, made invisible and
    // taken out of collisions instead of being destroyed here.
    if (auto* rb = _rigidBody.Get()) rb->SetVelocity({0, 0});
    if (auto* sr = _spriteRenderer.Get()) sr->color = sf::Color::Clear();
    if (auto* col = _collider.Get()) col->SetEnabled(false);
    uint32_t credited = TracePoints();
    const bool block = GetObject().CompareTag("Rect");
    // Blocks are known by their tag, and their BlockPoints replace the TracePoints value. The
    // score is added even without effects; only the pop-up depends on them.
    if (block) {
        credited = BlockPoints();
        ScoreHud::Instance()->SpawnScorePoint(credited, GetObject().Position());
    }
    // The points pop up where the piece was: white for a block, green for a pig.
    if (effect && credited > 0)
        ScoreHud::Instance()->PopUp(credited, GetObject().Position(),
                                    block ? sf::Color{1, 0.97f, 0.85f, 1} : sf::Color{0.78f, 1, 0.55f, 1});
    sf::Trace::Emit("death", {{"object", GetObject().Name()},
                              {"kind", TraceKind()},
                              {"effect", effect},
                              {"points", credited}});
    const ParticleSystemVorl* fx = _destroyEffect.Get();
    // Cancelling all delayed calls after this point would also cancel the removal.
    Invoke("WaitParticlesAndDestroy", fx ? fx->_systemLifetime : 0.0);
}

void GameObjectVorl::DestroyIfOutScreen() {
    // A piece is killed once: after its death it only waits for its removal.
    if (_hasDied) return;
    if (GameWorldVorl::Instance()->IsObjectOutOfWorld(GetObject(), _collider.Get())) {
        _isDying = true;
        // Die is virtual, so a bird that leaves the world is also reported through KillBird.
        Die(false);
    }
}

void GameObjectVorl::DelaySound() {
    if (IsSoundd) return;
    // A negative value means the clock has not started; the first frame sets it.
    if (_firstFrameTime < 0) _firstFrameTime = sf::Time::GameTime();
    // The tolerance keeps sixty summed 1/60 s frames from falling a hair short of 1 s.
    if (sf::Time::GameTime() - _firstFrameTime >= 1.0 - 1e-6) IsSoundd = true;
}

void GameObjectVorl::WaitParticlesAndDestroy() { sf::Destroy(ObjectPtr()); }
