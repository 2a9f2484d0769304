/*
 * Runs each layer of an animation controller through time and puts the frame it reaches on the
 * object's SpriteRenderer. Once a frame OnAfterFrame hands the frame time to Advance, which moves
 * the layers' clocks; Show turns a clock into a frame index and sets the sprite if that frame is
 * not already shown. The methods that use the layers call Ready first, which rebuilds them when
 * the controller pointer has changed. States, and the paths in the sprite list, are pointers into
 * the controller's data, so that data must stay in place while the animator uses it.
 */
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"

namespace sf {

SF_DEFINE_COMPONENT(Animator) {
    type.Field("controller", &Animator::controller);
    type.Field("speed", &Animator::speed);
    type.Op("Play", &Animator::PlayState);
}

bool Animator::Ready() {
    // Only a different pointer triggers the set-up. The new pointer is stored before the work
    // starts, and a null controller just leaves the layers empty, which makes Ready return false.
    if (_setUpFor != controller) {
        _setUpFor = controller;
        _layers.clear();
        _sprites.clear();
        if (controller) {
            // Every frame's sprite now, and room for the end hooks' targets, so that
            // playing later looks nothing up and takes nothing from the heap.
            for (const AnimationLayer& l : controller->layers)
                for (const AnimationState& s : l.states)
                    for (const std::string& frame : s.frames) FrameSprite(frame);
            _endTargets.reserve(8);
            for (const AnimationLayer& l : controller->layers) {
                _layers.emplace_back();
                // An unknown default state gives a null state here: Show then does nothing and
                // Advance skips the layer until Play gives it a state.
                Start(_layers.back(), l.Find(l.defaultState));
            }
        }
    }
    return !_layers.empty();
}

void Animator::OnCreate() { Ready(); }

void Animator::OnAfterFrame() { Advance(Time::DeltaTime()); }

int Animator::LayerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }

bool Animator::HasState(const std::string& state, int layer) const {
    return controller && layer >= 0 && layer < LayerCount() && controller->layers[size_t(layer)].Find(state);
}

const std::string& Animator::CurrentStateName(int layer) const {
    static const std::string kNone;
    // The set-up may not have run yet for a controller assigned a moment ago, so even this const
    // getter may have to build the layers. The static empty string keeps the returned reference
    // valid when there is no state.
    if (const_cast<Animator*>(this)->Ready() && layer >= 0 && layer < static_cast<int>(_layers.size()) &&
        _layers[size_t(layer)].state)
        return _layers[size_t(layer)].state->name;
    return kNone;
}

float Animator::CurrentStateTime(int layer) const {
    if (!const_cast<Animator*>(this)->Ready() || layer < 0 || layer >= static_cast<int>(_layers.size())) return 0;
    return _layers[size_t(layer)].time;
}

bool Animator::CurrentStateEnded(int layer) const {
    if (!const_cast<Animator*>(this)->Ready() || layer < 0 || layer >= static_cast<int>(_layers.size())) return false;
    return _layers[size_t(layer)].ended;
}

void Animator::Play(const std::string& state, int layer) {
    if (!Ready() || layer < 0 || layer >= static_cast<int>(_layers.size())) {
        Log::Warning("Animator on '" + Name() + "': no layer " + std::to_string(layer) + " to play '" + state + "'");
        return;
    }
    // Ready makes one Layer per controller layer, so the index checked against _layers also fits
    // controller->layers.
    const AnimationState* s = controller->layers[size_t(layer)].Find(state);
    if (!s) {
        Log::Warning("Animator on '" + Name() + "': no state '" + state + "' on layer " + std::to_string(layer));
        return;
    }
    Start(_layers[size_t(layer)], s);
}

// The shown state and frame are left alone, so restarting a state whose first frame is already on
// display does not set the sprite again.
void Animator::Start(Layer& l, const AnimationState* s) {
    l.state = s;
    l.time = 0;
    l.ended = false;
    Show(l);
}

// Needs a non-null state; gives -1 when it has no frames. With 4 frames at 10 fps, time 0.57 gives
// 5, which a looping state wraps to 1 and a non-looping one clamps to 3. The second modulo is for
// negative times (a negative speed): -0.05 s gives -1, which wraps to 3.
int Animator::FrameIndex(const Layer& l) {
    const AnimationState& s = *l.state;
    if (s.frames.empty()) return -1;
    const int n = static_cast<int>(s.frames.size());
    int i = static_cast<int>(std::floor(l.time * s.fps));
    if (s.loop) return ((i % n) + n) % n;
    return std::clamp(i, 0, n - 1);
}

void Animator::Show(Layer& l) {
    if (!l.state) return;
    const int frame = FrameIndex(l);
    // The state is compared as well as the index, since frame 0 of two states can be different
    // pictures.
    if (frame < 0 || (l.shownState == l.state && l.shownFrame == frame)) return;
    l.shownState = l.state;
    l.shownFrame = frame;
    if (auto* sr = GetComponent<SpriteRenderer>())
        if (const Sprite* sprite = FrameSprite(l.state->frames[size_t(frame)])) sr->sprite = sprite;
}

// Kept per animator rather than in the controller: controllers outlive a resource reset
// (tests), which replaces the sprite objects, and an animator made after it looks them up again.
const Sprite* Animator::FrameSprite(const std::string& path) {
    // Compares the address of the path string, not its text, so the argument must be a string held
    // by the controller, not a temporary. A sprite that fails to load is not stored and is looked
    // up again the next time.
    for (const auto& [p, sprite] : _sprites)
        if (p == &path) return sprite;
    const Sprite* sprite = Resources::LoadSprite(path);
    if (sprite) _sprites.emplace_back(&path, sprite);
    return sprite;
}

void Animator::Advance(float seconds) {
    if (!Ready()) return;
    const float dt = seconds * speed;
    Handle<Animator> self(this);
    for (size_t i = 0; i < _layers.size() && self; ++i) {
        Layer& l = _layers[i];
        if (!l.state || l.ended) continue;
        l.time += dt;
        const float len = l.state->Length();
        if (l.state->loop || l.time < len) {
            Show(l);
            continue;
        }
        // Kept because Start replaces l.state, while the hooks below need the name of the state
        // that ended.
        const AnimationState* finished = l.state;
        const float over = l.time - len;
        const AnimationLayer& layer = controller->layers[i];
        if (const AnimationState* next = finished->next.empty() ? nullptr : layer.Find(finished->next)) {
            Start(l, next);
            // The time past the end carries over, so chained states do not drift: a 0.5 s state
            // reaching 0.55 starts its successor at 0.05. A layer ends at most one state per call,
            // however large the step.
            l.time = over;
            Show(l);
        } else {
            // The clock stops exactly at the length, and FrameIndex clamps that to the last frame,
            // which stays on display.
            l.time = len;
            l.ended = true;
            Show(l);
        }
        // A hook may add or remove components, or run Advance again (which then gets a buffer of its own).
        std::vector<Handle<Component>> targets = std::move(_endTargets);
        targets.clear();
        // Collected before any hook runs, and as handles, so a component that an earlier hook
        // removed comes back as null below and is skipped.
        ForEachComponent<Component>(GetObject(), [&](Component& c) { targets.emplace_back(&c); });
        const std::string& name = finished->name;  // states live as long as their controller
        for (auto& h : targets)
            if (Component* c = h.Get()) Engine::Guard(c, "OnAnimationEnd", [c, &name] { c->OnAnimationEnd(name); });
        targets.clear();
        // The buffer, with the capacity it has grown to, goes back only if the animator outlived
        // its hooks.
        if (self) _endTargets = std::move(targets);
    }
}

}  // namespace sf
