#pragma once
// Plays the states of an animation controller and shows their frames on the
// SpriteRenderer of the same object. Time is the scaled frame time, so animations
// stand still at time scale 0. The sprite is set only when the shown frame changes,
// so a sprite set by other code stays until the next frame change.
//
// When a non-looping state ends, the layer moves to the state's "next" (if any), and
// then every component of the object gets OnAnimationEnd(state name); Play called from
// that hook wins over "next".
#include <string>
#include <vector>
#include "platform/render/animation_controller.h"
#include "platform/core/component.h"

namespace sf {

class Animator : public Component {
    SF_COMPONENT(Animator, Component)
public:
    // ---- data fields ----
    const AnimatorController* controller = nullptr;
    float speed = 1;

    // Starts `state` on `layer` from its beginning; an unknown state is logged and ignored.
    void Play(const std::string& state, int layer = 0);
    // Play on the first layer: the operation "Play" (delayed calls, requests).
    void PlayState(const std::string& state) { Play(state, 0); }
    // Empty when the layer has no controller state.
    const std::string& CurrentStateName(int layer = 0) const;
    // Seconds since the current state started (looping states keep counting).
    float CurrentStateTime(int layer = 0) const;
    // True once a non-looping state has reached its end (and had no next state).
    bool CurrentStateEnded(int layer = 0) const;
    bool HasState(const std::string& state, int layer = 0) const;
    int LayerCount() const;
    // Advances every layer by `seconds` (the frame step calls it with the scaled frame time).
    void Advance(float seconds);

    void OnCreate() override;
    void OnAfterFrame() override;

private:
    struct Layer {
        const AnimationState* state = nullptr;
        float time = 0;
        bool ended = false;
        const AnimationState* shownState = nullptr;
        int shownFrame = -1;
    };
    // Sets up the layers for the current controller; true when there are any.
    bool Ready();
    void Start(Layer& l, const AnimationState* s);
    void Show(Layer& l);
    static int FrameIndex(const Layer& l);
    const Sprite* FrameSprite(const std::string& path);

    std::vector<Layer> _layers;
    const AnimatorController* _setUpFor = nullptr;
    // The sprites of the frames shown so far, by the frame's path in the controller.
    std::vector<std::pair<const std::string*, const Sprite*>> _sprites;
    std::vector<Handle<Component>> _endTargets;  // reused by Advance
};

}  // namespace sf
