/*
 * Decides every frame which first-time hints are visible, from the state of the current bird, and
 * stores a hint as seen once its bird is launched. OnFrame makes the decisions and ShowHand
 * animates the hand on its own clock. _handShown and _tapKind carry the previous frame's outcome,
 * so the launch checks have to read them before they are updated.
 */
#include "screens/first_steps.h"
#include <algorithm>
#include "game_world/game_world_vorl.h"
#include "pieces/bird_vorl.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/sprite_renderer.h"
#include "screens/playing_script.h"
#include "screens/progress_keys.h"
#include "screens/screen_common.h"

using namespace Screens;

SF_DEFINE_COMPONENT(FirstSteps) {
    type.Field("PullHand", &FirstSteps::PullHand)
        .Field("TapHint", &FirstSteps::TapHint)
        .Field("PullSeconds", &FirstSteps::PullSeconds)
        .Field("PullOffset", &FirstSteps::PullOffset);
}

void FirstSteps::OnFrame() {
    if (!_world) _world.Reset(sf::FindComponent<GameWorldVorl>());
    GameWorldVorl* world = _world.Get();
    const PlayingScript* play = PlayingScript::Instance.Get();
    // No bird counts while the playing panel is hidden, which turns both hints off.
    BirdVorl* bird = world && play && Shown(play->PlayingPanel) ? world->GetCurrentBird() : nullptr;
    const bool onSling = bird && !bird->IsFlying() && !bird->JumpToSlingshot() && !bird->OutOfSlingShot() &&
                         !bird->IsDying();
    const bool launched = bird && bird->IsFlying();

    // The pull, on the first level, while the bird waits to be grabbed.
    if (_handShown && launched) ProgressKeys::StoreHintSeen("pull");
    const bool hand = onSling && !bird->IsSelected() && MapCounter() == 0 && Counter() == 0 &&
                      !ProgressKeys::HintSeen("pull");
    if (hand) {
        if (!_handShown) _handTime = 0;
        ShowHand(*bird);
    }
    // Stays true while the bird is dragged, although the hand itself is hidden then; otherwise the
    // launch that follows would not mark the hint as seen.
    _handShown = hand || (_handShown && bird && bird->IsSelected());
    if (!hand) Hide(PullHand);

    // The special power, once per kind.
    const char* kind = bird ? bird->SpecialKind() : nullptr;
    if (!_tapKind.empty() && launched) ProgressKeys::StoreHintSeen("tap_" + _tapKind);
    const bool tap = kind && onSling && !ProgressKeys::HintSeen(std::string("tap_") + kind);
    // Keeps the kind while the bird has left the sling but is not yet flying, so the launch can
    // still store it. A launch or a missing bird clears it.
    _tapKind = tap ? kind : (launched || !bird ? std::string() : _tapKind);
    SetShown(TapHint, tap);
}

// Appears on the bird, draws it back to the pull's end, holds, fades; and again.
void FirstSteps::ShowHand(const BirdVorl& bird) {
    sf::Object* hand = PullHand.Get();
    if (!hand) return;
    Show(PullHand);
    _handTime += sf::Time::DeltaTime();
    // The fraction of the current showing: at 1.6 s a showing, 4.0 s leaves 0.8 s, so t = 0.5.
    const float t = static_cast<float>(std::fmod(_handTime, std::max(0.2, double(PullSeconds))) / PullSeconds);
    const float move = std::clamp((t - 0.15f) / 0.55f, 0.0f, 1.0f);
    // Eases in and out: at t = 0.425 move is 0.5 and the hand is halfway, slowing towards both
    // ends.
    const float eased = move * move * (3 - 2 * move);
    const sf::Vec3 s = bird.SelectionPoint();
    hand->SetPosition({s.x + PullOffset.x * eased, s.y + PullOffset.y * eased, s.z - 3});
    // Fades in over the first 12% and out over the last 15%. The move ends at t = 0.7, so the hand
    // rests at full alpha until 0.85.
    float alpha = 1;
    if (t < 0.12f) alpha = t / 0.12f;
    else if (t > 0.85f) alpha = std::max(0.0f, (1 - t) / 0.15f);
    if (auto* sr = hand->GetComponent<sf::SpriteRenderer>()) sr->color.a = alpha;
}
