/*
 * Reads colours and object references from JSON and finds objects by slash-separated path. Bad
 * values end in LoadContext::Fail, which throws with the place in the file. A template reference
 * is resolved at once, while a reference within the file is queued in the context's fixups and
 * looked up when they run, after the objects have been built.
 */
#include "platform/data/fields.h"

#include "platform/core/object.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"

namespace sf {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Walks names from `from`'s children; every name picks the first child so called,
// inactive ones included.
Object* WalkNames(const std::vector<Object*>& from, const std::string& path) {
    // For "A/B" the first round finds A in the given list and the second finds B among A's
    // children. There is no going back: if the first A has no B, the result is null even when a
    // second A has one.
    const std::vector<Object*>* level = &from;
    Object* found = nullptr;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        found = nullptr;
        // Objects being destroyed are skipped, so a live one of the same name behind them is
        // found.
        for (Object* o : *level)
            if (o->Name() == name && !o->IsDestroying()) { found = o; break; }
        if (!found || slash == std::string::npos) return found;
        level = &found->Children();
        start = slash + 1;
    }
}

}  // namespace

void FieldTraits<Color>::Load(Color& out, const Json& j, LoadContext& ctx, const std::string& place) {
    if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4) ctx.Fail(place, "expected [r, g, b] or [r, g, b, a]");
        // Alpha stays 1 when only three channels are given.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            v[i] = detail::ReadFloat(j[i], ctx, place + "/" + std::to_string(i));
            if (v[i] < 0 || v[i] > 1) ctx.Fail(place + "/" + std::to_string(i), "colour channel outside 0..1");
        }
        // Assigned only after all channels have passed, so a failure leaves the old colour.
        out = {v[0], v[1], v[2], v[3]};
        return;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float v[4] = {1, 1, 1, 1};
            bool ok = true;
            // Takes two digits per channel after the '#': "#ff8000" runs three rounds and gives
            // 255/255 = 1, 128/255 = about 0.502 and 0, with alpha left at 1.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                // A bad digit leaves the loop and reaches the Fail below, which quotes the whole
                // string.
                if (hi < 0 || lo < 0) { ok = false; break; }
                v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) { out = {v[0], v[1], v[2], v[3]}; return; }
        }
        ctx.Fail(place, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
    }
    ctx.Fail(place, "expected a colour, found " + detail::JsonTypeName(j));
}

namespace detail {

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::binary: return "binary data";
        case Json::value_t::discarded: break;
    }
    return "an invalid value";
}

float ReadFloat(const Json& j, const LoadContext& ctx, const std::string& place) {
    if (!j.is_number()) ctx.Fail(place, "expected a number, found " + JsonTypeName(j));
    return j.get<float>();
}

void LoadObjectRef(const Json& j, LoadContext& ctx, const std::string& place,
                   std::function<void(Object*)> assign) {
    // Null needs no lookup, so the reference is cleared at once instead of through a fixup.
    if (j.is_null()) { assign(nullptr); return; }
    // Exactly one key is allowed, so an object with both "ref" and "template", or with an extra
    // key, is refused.
    if (!j.is_object() || j.size() != 1 || !(j.contains("ref") || j.contains("template")))
        ctx.Fail(place, "expected {\"ref\": path}, {\"template\": path} or null, found " +
                            (j.is_object() ? j.dump() : JsonTypeName(j)));
    if (j.contains("template")) {
        const Json& p = j["template"];
        if (!p.is_string()) ctx.Fail(place + "/template", "expected a template path, found " + JsonTypeName(p));
        assign(Resources::TemplateForField(p.get<std::string>(), ctx, place + "/template"));
        return;
    }
    const Json& p = j["ref"];
    if (!p.is_string()) ctx.Fail(place + "/ref", "expected an object path, found " + JsonTypeName(p));
    std::string path = p.get<std::string>();
    // The fixup keeps this pointer, and assign may point at the field being filled. The context
    // and the field must therefore stay alive and in place until the fixups have run.
    const LoadContext* c = &ctx;
    // The named object may come later in the file and not exist yet. A missing one is thus
    // reported only when the fixup runs, with the place saved here.
    ctx.fixups.push_back([c, path, place, assign = std::move(assign)] {
        Object* o = c->FindInFile(path);
        if (!o) c->Fail(place + "/ref", "no object '" + path + "' in this file");
        assign(o);
    });
}

}  // namespace detail

Object* LoadContext::FindInFile(const std::string& path) const {
    // In a template, paths start below the root, so the root's own name is not part of them; an
    // empty path or "." means the root itself.
    if (root) {
        if (path.empty() || path == ".") return root;
        return WalkNames(root->Children(), path);
    }
    // A scene has no single root, so an empty path finds nothing, and the first name is looked up
    // among the scene's roots.
    if (!scene || path.empty()) return nullptr;
    return WalkNames(scene->Roots(), path);
}

}  // namespace sf
