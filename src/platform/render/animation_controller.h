#pragma once
// Animation controllers: JSON resources under assets/ (path without ".json"):
//
//   {"animator": {"layers": [{"name": "Base", "default": "idle", "states": [
//       {"name": "idle",  "frames": ["Sprites/Birds/BirdRed_idle"], "fps": 8, "loop": true},
//       {"name": "blink", "frames": ["Sprites/Birds/BirdRed_blink_0", "..."], "fps": 12,
//        "loop": false, "next": "idle"}]}]}}
//
// A state lasts frames / fps seconds, or "length" seconds when given (a state may have
// no frames: it only keeps time). "default" is the first state when left out; "next"
// (after a non-looping state ends) must name a state of the same layer. Loaded once
// and kept for the life of the process.
#include <string>
#include <vector>
#include "platform/data/resources.h"

namespace sf {

struct AnimationState {
    std::string name;
    std::vector<std::string> frames;  // sprite resource paths
    float fps = 12;
    bool loop = true;
    std::string next;    // empty: stay on the last frame
    float length = -1;   // < 0: frames / fps
    float Length() const { return length >= 0 ? length : static_cast<float>(frames.size()) / fps; }
};

struct AnimationLayer {
    std::string name;
    std::string defaultState;
    std::vector<AnimationState> states;
    const AnimationState* Find(const std::string& state) const;
};

struct AnimatorController {
    std::string path;
    std::vector<AnimationLayer> layers;
};

namespace Animation {
// nullptr when there is no such file; throws DataError (file and place) when it is broken
// or names a sprite that does not exist.
const AnimatorController* LoadController(const std::string& path);
}  // namespace Animation

template <>
struct FieldTraits<const AnimatorController*>
    : detail::ResourceFieldTraits<AnimatorController, &Animation::LoadController> {};

}  // namespace sf
