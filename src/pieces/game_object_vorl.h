#pragma once
// The destructible piece base: life, damage from the start of every contact, damage
// sprites and sounds, death with debris, and the kill of a piece that leaves the
// level sideways. Birds, pigs and blocks derive from it.
#include <cstdint>
#include <vector>
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/data/resources.h"

namespace sf {
class Collider2D;
class Rigidbody2D;
class AudioSource;
class SpriteRenderer;
struct Contact;
}  // namespace sf
class ParticleSystemVorl;

class GameObjectVorl : public sf::Component {
    SF_COMPONENT(GameObjectVorl, sf::Component)
public:
    // ---- data fields ----
    std::vector<const sf::Sprite*> _sprites;                      // damage sprites, in showing order
    std::vector<const sf::AudioClip*> _clips{nullptr, nullptr};   // by OBJECTS_SFX: DAMAGE, DIE
    float _life = 10;
    float _timeToDie = 1;
    bool IsSoundd = false;
    // A hit of at least _hardHitDamage plays _hardHitClip instead of the damage clip and
    // gives the picture a small shake.
    const sf::AudioClip* _hardHitClip = nullptr;
    float _hardHitDamage = 8;

    sf::Handle<sf::SpriteRenderer> _spriteRenderer;

    bool IsDying() const { return _isDying; }
    void SetIsDying(bool dying) { _isDying = dying; }

    // Runs once per piece; later calls do nothing.
    virtual void Die(bool withEffect);
    void OnContact(const sf::Contact& collision) override;
    void DealDamage(float damage);

    // Whether Die has run (the piece is dead and waits for its removal).
    bool HasDied() const { return _hasDied; }
    float CurrentLife() const { return _currentLife; }
    int32_t SpriteChangedTimes() const { return _spriteChangedTimes; }
    sf::Rigidbody2D* RigidBody() const;
    sf::Collider2D* Collider() const;
    ParticleSystemVorl* DestroyEffect() const;

protected:
    void OnCreate() override;
    void OnStart() override {}
    void OnFrame() override;

    // Name of the piece family in the trace ("bird", "pig", "block").
    virtual const char* TraceKind() const { return "piece"; }
    // Points a death adds to the score through others (a pig's KillPig), for the trace.
    virtual uint32_t TracePoints() const { return 0; }
    // Points a piece tagged "Rect" credits when it dies.
    virtual uint32_t BlockPoints() const { return 0; }

    int32_t _spriteChangedTimes = 0;
    sf::Handle<sf::Collider2D> _collider;
    sf::Handle<sf::Rigidbody2D> _rigidBody;
    sf::Handle<sf::AudioSource> _audioSource;
    sf::Handle<ParticleSystemVorl> _destroyEffect;

public:
    // Reached as a delayed call by name: removes the piece's object.
    void WaitParticlesAndDestroy();

private:
    void DestroyIfOutScreen();
    void DelaySound();

    float _currentLife = 0;
    bool _isDying = false;
    bool _hasDied = false;
    double _firstFrameTime = -1;  // game time of the first frame, for the sound gate
};
