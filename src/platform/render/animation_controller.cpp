/*
 * Reads animation controllers from JSON, checks them completely and keeps them in a process-wide
 * cache. LoadController looks in the cache, then parses the file through ReadLayer and ReadState,
 * which pass down a place string so that an error names the exact spot. Unknown keys, missing
 * sprites and references to absent states are refused while loading, so code that plays a
 * controller need not check for them.
 */
#include "platform/render/animation_controller.h"

#include <filesystem>
#include <map>
#include <memory>

namespace sf {

// The result points into the states vector, so it is valid only until that vector changes. Null
// means no such name.
const AnimationState* AnimationLayer::Find(const std::string& state) const {
    for (const AnimationState& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

namespace {

// Entries are not removed, so the raw pointers handed out by LoadController stay valid.
std::map<std::string, std::unique_ptr<AnimatorController>>& Cache() {
    static std::map<std::string, std::unique_ptr<AnimatorController>> cache;
    return cache;
}

// The lookup after the check depends on Fail not returning, which it leaves by throwing.
const Json& Member(const Json& obj, const char* key, const LoadContext& ctx, const std::string& place) {
    if (!obj.contains(key)) ctx.Fail(place, std::string("missing \"") + key + "\"");
    return obj[key];
}

// Refuses keys outside the list, so a misspelt optional key is an error and not a silently used
// default. It also proves that the value is an object, so it runs before the keys are read.
void OnlyKeys(const Json& obj, std::initializer_list<const char*> keys, const LoadContext& ctx,
              const std::string& place) {
    if (!obj.is_object()) ctx.Fail(place, "expected an object, found " + detail::JsonTypeName(obj));
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) ctx.Fail(place + "/" + it.key(), "unknown key '" + it.key() + "'");
    }
}

AnimationState ReadState(const Json& j, LoadContext& ctx, const std::string& at) {
    OnlyKeys(j, {"name", "frames", "fps", "loop", "next", "length"}, ctx, at);
    AnimationState s;
    FieldTraits<std::string>::Load(s.name, Member(j, "name", ctx, at), ctx, at + "/name");
    if (s.name.empty()) ctx.Fail(at + "/name", "a state needs a name");
    if (j.contains("frames")) {
        FieldTraits<std::vector<std::string>>::Load(s.frames, j["frames"], ctx, at + "/frames");
        // Each frame's sprite is loaded now, so a bad path fails here with its index and not
        // during play.
        for (size_t i = 0; i < s.frames.size(); ++i) {
            const std::string place = at + "/frames/" + std::to_string(i);
            const Sprite* sprite = nullptr;
            try {
                sprite = Resources::LoadSprite(s.frames[i]);
            } catch (const DataError& e) {
                detail::ResourceFieldError(ctx, place, s.frames[i], e);
            }
            if (!sprite) ctx.Fail(place, "no sprite '" + s.frames[i] + "'");
        }
    }
    if (j.contains("fps")) {
        s.fps = detail::ReadFloat(j["fps"], ctx, at + "/fps");
        // Length() divides by fps, so zero must not get through; the negated test refuses NaN as
        // well.
        if (!(s.fps > 0)) ctx.Fail(at + "/fps", "frames per second must be positive");
    }
    if (j.contains("loop")) FieldTraits<bool>::Load(s.loop, j["loop"], ctx, at + "/loop");
    if (j.contains("next")) FieldTraits<std::string>::Load(s.next, j["next"], ctx, at + "/next");
    if (j.contains("length")) {
        s.length = detail::ReadFloat(j["length"], ctx, at + "/length");
        // A negative length is the mark for "use frames / fps", so a file may not give one.
        if (s.length < 0) ctx.Fail(at + "/length", "a length cannot be negative");
    }
    return s;
}

AnimationLayer ReadLayer(const Json& j, LoadContext& ctx, const std::string& at) {
    OnlyKeys(j, {"name", "default", "states"}, ctx, at);
    AnimationLayer layer;
    if (j.contains("name")) FieldTraits<std::string>::Load(layer.name, j["name"], ctx, at + "/name");
    const Json& states = Member(j, "states", ctx, at);
    if (!states.is_array() || states.empty()) ctx.Fail(at + "/states", "expected a non-empty array of states");
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string place = at + "/states/" + std::to_string(i);
        AnimationState s = ReadState(states[i], ctx, place);
        // Find returns the first match, so a second state of the same name could never be reached.
        if (layer.Find(s.name)) ctx.Fail(place + "/name", "a second state named '" + s.name + "'");
        layer.states.push_back(std::move(s));
    }
    // A second pass, because "next" may name a state that comes later in the array.
    for (size_t i = 0; i < layer.states.size(); ++i) {
        const AnimationState& s = layer.states[i];
        if (!s.next.empty() && !layer.Find(s.next))
            ctx.Fail(at + "/states/" + std::to_string(i) + "/next", "no state '" + s.next + "' in this layer");
    }
    // The array was checked to be non-empty, so there is a first state.
    layer.defaultState = layer.states.front().name;
    if (j.contains("default")) {
        FieldTraits<std::string>::Load(layer.defaultState, j["default"], ctx, at + "/default");
        if (!layer.Find(layer.defaultState))
            ctx.Fail(at + "/default", "no state '" + layer.defaultState + "' in this layer");
    }
    return layer;
}

}  // namespace

namespace Animation {

const AnimatorController* LoadController(const std::string& path) {
    const std::filesystem::path file = Resources::Resolve(path, ".json");
    // Normalising lets spellings such as "a/./b" and "a/b" share one entry.
    const std::string key = file.lexically_normal().string();
    if (auto it = Cache().find(key); it != Cache().end()) return it->second.get();
    std::error_code ec;
    // A missing file is not remembered, so a later call looks again. The error code keeps the file
    // check from throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;

    LoadContext ctx;
    ctx.file = path + ".json";
    const Json j = Resources::ReadJson(ctx.file);
    OnlyKeys(j, {"animator"}, ctx, "");
    const Json& a = Member(j, "animator", ctx, "/");
    OnlyKeys(a, {"layers"}, ctx, "/animator");
    const Json& layers = Member(a, "layers", ctx, "/animator");
    if (!layers.is_array() || layers.empty()) ctx.Fail("/animator/layers", "expected a non-empty array of layers");
    auto c = std::make_unique<AnimatorController>();
    c->path = path;
    for (size_t i = 0; i < layers.size(); ++i)
        c->layers.push_back(ReadLayer(layers[i], ctx, "/animator/layers/" + std::to_string(i)));
    // Stored only once every layer has loaded, so a broken file leaves no half-read controller
    // behind and is read afresh on the next call.
    return (Cache()[key] = std::move(c)).get();
}

}  // namespace Animation

}  // namespace sf
