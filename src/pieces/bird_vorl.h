#pragma once
// The bird: waits beside the slingshot and hops, is moved onto the selection point,
// selected, dragged inside the pull circle and launched; leaves trail dots in flight,
// starts dying at its first contact after leaving the slingshot area and dies once it
// has come to rest, or 15 s after that contact if it never does. Birds take no contact
// damage.
//
// Selection point S: the level's slingshot position minus ConstantsVorl::SLING_SELECT_POS.
#include <cstdint>
#include "pieces/character_vorl.h"
#include "platform/core/math.h"

namespace sf { struct Overlap; }
enum class OBJECTS_SFX : int32_t;

class BirdVorl : public CharacterVorl {
    SF_COMPONENT(BirdVorl, CharacterVorl)
public:
    // ---- data fields (tuning, set on the template) ----
    float _dragSpeed = 1;      // drag: fraction per second of the way to the target; to the slingshot: units/s
    float _dragRadius = 1;     // radius of the pull circle around S
    float _launchGravity = 1;  // gravity scale from the launch on
    float _woodDamage = 1;     // factor on the damage dealt to wood blocks
    float _stoneDamage = 1;
    float _iceDamage = 1;
    float _blockDamage = 1;
    float _jumpForce = 1;      // upward force of an idle hop (one physics step)
    float _launchForce = 1;    // impulse per world unit of pull
    float _jumpTimer = 0;
    float _maxTimeToJump = 0;  // upper bound of the random part of the hop delay
    // Damping from the first contact on, so that a bird that has hit something comes
    // to rest soon instead of rolling on (negative: keep the template's own).
    float _linearDampingAfterHit = -1;
    float _angularDampingAfterHit = -1;
    // The rest checks after the first contact: the first after _firstRestCheck seconds,
    // then every _restCheckInterval seconds; a bird slower than _restSpeed (world units
    // per second) is at rest.
    float _firstRestCheck = 3;
    float _restCheckInterval = 1;
    float _restSpeed = 0.001f;

    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool v) { _isSelected = v; }
    bool IsFlying() const { return _isFlying; }
    void SetIsFlying(bool v) { _isFlying = v; }
    bool OutOfSlingShot() const { return _outOfSlingShot; }
    void SetOutOfSlingShot(bool v) { _outOfSlingShot = v; }
    bool JumpToSlingshot() const { return _jumpToSlingshot; }
    void SetJumpToSlingshot(bool v) { _jumpToSlingshot = v; }

    void SelectBird();
    // dragPosition: the touch point in world coordinates.
    void DragBird(sf::Vec3 dragPosition);
    void LaunchBird();
    bool IsInFrontOfSlingshot() const;
    // One step toward S; on arrival the bird is Ready (not flying, no trail).
    void SetBirdOnSlingshot();

    // The kind of special power ("black", "white", "blue", "yellow"); none for the red bird.
    virtual const char* SpecialKind() const { return nullptr; }

    // S for the level's current slingshot (the bird's own position when there is none).
    sf::Vec3 SelectionPoint() const;
    ParticleSystemVorl* TrailParticles() const;

    void Die(bool withEffect) override;
    void OnContact(const sf::Contact& collision) override;
    void OnOverlapBegin(const sf::Overlap& other) override;
    void OnOverlapStay(const sf::Overlap& other) override;
    void OnOverlapEnd(const sf::Overlap& other) override;

protected:
    void OnStart() override;
    void OnFrame() override;
    const char* TraceKind() const override { return "bird"; }
    // The template's clip in that slot (war cry FLYING, pick-up SELECTED, the special
    // power MISC1, hit DAMAGE) as an independent effect, so it outlives the bird; gated
    // by the sound switch, silent in simulation.
    void PlayClip(OBJECTS_SFX slot) const;
    // The first contact out of the slingshot: the hit sound and the damping after a hit.
    void FirstHit();
    // Width of the bird's collider box in world units.
    float ColliderWidth() const;

    sf::Handle<ParticleSystemVorl> _trailParticles;

public:
    // Reached as delayed calls by name.
    void IdleJump();
    void CheckVelocityToDie();

private:
    void ScheduleIdleJump();

    bool _isSelected = false;
    bool _isFlying = false;
    bool _outOfSlingShot = false;
    bool _jumpToSlingshot = false;
    int _movingChecks = 0;  // speed checks since the first contact that found it moving
    double _contactTime = 0;  // game time of the first contact
    bool _stillTraced = false;
    bool _stretchPlayed = false;  // this pull's stretch sound has played
    bool _hit = false;            // FirstHit has run
};
