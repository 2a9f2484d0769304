/*
 * Adds an animator to a piece and keeps a blink timer running that renews itself.
 */
#include "pieces/character_vorl.h"
#include "platform/render/animator.h"
#include "platform/data/fields.h"
#include "platform/core/random.h"

SF_DEFINE_COMPONENT(CharacterVorl) {
    type.Field("_maxTimeToBlink", &CharacterVorl::_maxTimeToBlink);
    type.Op("Blink", &CharacterVorl::Blink);
}

void CharacterVorl::OnCreate() {
    GameObjectVorl::OnCreate();
    _animator.Reset(GetComponent<sf::Animator>());
    Invoke("Blink", sf::Random::Range(0.0f, _maxTimeToBlink) + 1.0f);
}

sf::Animator* CharacterVorl::GetAnimator() const { return _animator.Get(); }

bool CharacterVorl::IsIdle() const {
    // Without an animator this is false, so such a piece neither blinks nor makes idle hops.
    const sf::Animator* a = _animator.Get();
    return a && a->CurrentStateName(0) == "idle";
}

void CharacterVorl::PlayAnimation(const std::string& state) {
    if (sf::Animator* a = _animator.Get()) a->Play(state, 0);
}

void CharacterVorl::Blink() {
    if (IsIdle()) PlayAnimation("blink");
    // Renewed even when no blink was played, or the chain would end. A _maxTimeToBlink of 4 gives
    // delays of 1 to 5 s.
    Invoke("Blink", sf::Random::Range(0.0f, _maxTimeToBlink) + 1.0f);
}
