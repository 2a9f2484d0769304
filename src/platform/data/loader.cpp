/*
 * Turns parsed JSON into object trees for templates and scenes alike. Both loaders check the outer
 * shape of the file, then hand each entry to BuildEntry, which creates the object and fills it,
 * going down through the children. One LoadContext travels through the whole file, carrying the
 * nesting depth and the fixups, which run only after every object has been built. An entry that
 * starts from a template goes through Resources, which may load that file in turn with a context
 * of its own. When something fails, the objects built so far are discarded and the exception goes
 * on to the caller.
 */
#include "platform/data/loader.h"

#include <filesystem>
#include "platform/core/clone.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"

namespace sf::Loader {

namespace {

// Far deeper than any real scene (a handful of levels), far shallower than the stack.
constexpr int kMaxNesting = 64;

// Create refuses a key that is not listed here, so a key newly read in Fill must be added here as
// well.
const char* const kEntryKeys[] = {"template", "name",  "tag",        "active",
                                  "position", "rotation", "scale", "components", "children"};

// The key must be present, because find gives end() otherwise, which has no value; callers test
// contains first. The result refers into `obj` and lives no longer than it does.
const Json& Member(const Json& obj, const char* key) { return obj.find(key).value(); }

// Checks go from the outside in, each relying on the one before. As everywhere in this file, the
// code after ctx.Fail counts on it not returning: the last line dereferences `type` without
// another test.
const TypeInfo& ComponentType(const Json& c, LoadContext& ctx, const std::string& place) {
    if (!c.is_object()) ctx.Fail(place, "expected a component object, found " + detail::JsonTypeName(c));
    if (!c.contains("type")) ctx.Fail(place, "component without a \"type\"");
    const Json& t = Member(c, "type");
    if (!t.is_string()) ctx.Fail(place + "/type", "expected a component type name, found " + detail::JsonTypeName(t));
    const TypeInfo* type = TypeRegistry::Find(t.get<std::string>());
    if (!type) ctx.Fail(place + "/type", "unknown component type '" + t.get<std::string>() + "'");
    return *type;
}

void LoadFields(Component& comp, const Json& c, LoadContext& ctx, const std::string& place) {
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& key = it.key();
        // Already used by ComponentType to choose the component, so a field named "type" cannot be
        // set from a file.
        if (key == "type") continue;
        const std::string at = place + "/" + key;
        // The component's own fields come first: "enabled" reaches SetEnabled only when the type
        // has no field of that name.
        if (const FieldInfo* f = comp.Type().FindField(key)) {
            f->load(comp, it.value(), ctx, at);
        } else if (key == "enabled") {
            if (!it.value().is_boolean()) ctx.Fail(at, "expected true or false, found " + detail::JsonTypeName(it.value()));
            comp.SetEnabled(it.value().get<bool>());
        } else {
            ctx.Fail(at, "unknown field '" + key + "' of " + comp.Type().Name());
        }
    }
}

Component& AddComponent(Object& obj, const TypeInfo& type, LoadContext& ctx, const std::string& place) {
    // Tested only when a component has to be added. A type that cannot be created may still be
    // named in an entry to override a matching component of a template's copy.
    if (!type.CanCreate()) ctx.Fail(place + "/type", "component type '" + type.Name() + "' cannot be created");
    return obj.AddComponent(type);
}

std::string ReadString(const Json& j, LoadContext& ctx, const std::string& place) {
    if (!j.is_string()) ctx.Fail(place, "expected a string, found " + detail::JsonTypeName(j));
    return j.get<std::string>();
}

Vec3 ReadScale(const Json& j, LoadContext& ctx, const std::string& place) {
    // The size is checked before any element is indexed. With two numbers z becomes 1, whatever it
    // was on a template's copy.
    if (!j.is_array() || j.size() < 2 || j.size() > 3) ctx.Fail(place, "expected [x, y] or [x, y, z]");
    return {detail::ReadFloat(j[0], ctx, place + "/0"), detail::ReadFloat(j[1], ctx, place + "/1"),
            j.size() == 3 ? detail::ReadFloat(j[2], ctx, place + "/2") : 1.0f};
}

// Creates the entry's object: a copy of its template, or a new empty object.
Object& Create(const Json& entry, LoadContext& ctx, Scene& scene, Object* parent, const std::string& place) {
    if (!entry.is_object()) ctx.Fail(place, "expected an object entry, found " + detail::JsonTypeName(entry));
    // Keys are checked before anything is created, so a misspelt key leaves no object behind. Fill
    // relies on this check and simply passes over keys that are absent.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool known = false;
        for (const char* k : kEntryKeys) known = known || it.key() == k;
        if (!known) ctx.Fail(place + "/" + it.key(), "unknown key '" + it.key() + "'");
    }
    if (entry.contains("template")) {
        const std::string path = ReadString(Member(entry, "template"), ctx, place + "/template");
        // May load the template's file on the spot, through LoadTemplateFile below. A missing
        // template or a cycle is reported against this entry's place, so no null comes back to be
        // dereferenced.
        Object* original = Resources::TemplateForField(path, ctx, place + "/template");
        return CloneTree(*original, scene, parent);
    }
    return scene.CreateObject("Object", parent);
}

// Sets only what the entry mentions, so a template's copy keeps its other values. It works on an
// object that Create has already made from the same entry.
void Fill(Object& obj, const Json& entry, LoadContext& ctx, Scene& scene, const std::string& place) {
    const bool copy = entry.contains("template");
    if (entry.contains("name")) obj.SetName(ReadString(Member(entry, "name"), ctx, place + "/name"));
    if (entry.contains("tag")) obj.SetTag(ReadString(Member(entry, "tag"), ctx, place + "/tag"));
    if (entry.contains("position")) {
        Vec3 p;
        FieldTraits<Vec3>::Load(p, Member(entry, "position"), ctx, place + "/position");
        obj.SetLocalPosition(p);
    }
    if (entry.contains("rotation"))
        obj.SetLocalRotation(detail::ReadFloat(Member(entry, "rotation"), ctx, place + "/rotation"));
    if (entry.contains("scale")) obj.SetLocalScale(ReadScale(Member(entry, "scale"), ctx, place + "/scale"));

    if (entry.contains("components")) {
        const Json& list = Member(entry, "components");
        const std::string at = place + "/components";
        if (!list.is_array()) ctx.Fail(at, "expected an array of components, found " + detail::JsonTypeName(list));
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string cp = at + "/" + std::to_string(i);
            const TypeInfo& type = ComponentType(list[i], ctx, cp);
            Component* target = nullptr;
            // Without a template each listed component is a new one, so two of the same type give
            // two components. On a copy the search starts over for each entry, so two entries of a
            // type the template has both change its first match. IsA lets an entry name a base
            // type.
            if (copy)
                for (Component* c : obj.GetComponents<Component>())
                    if (c->Type().IsA(type)) { target = c; break; }
            if (!target) target = &AddComponent(obj, type, ctx, cp);
            LoadFields(*target, list[i], ctx, cp);
        }
    }

    if (entry.contains("children")) {
        const Json& list = Member(entry, "children");
        const std::string at = place + "/children";
        if (!list.is_array()) ctx.Fail(at, "expected an array of entries, found " + detail::JsonTypeName(list));
        // Each level is a call deeper; a file nested without end would run out of stack.
        if (!list.empty() && ctx.depth >= kMaxNesting)
            ctx.Fail(at, "objects nested more than " + std::to_string(kMaxNesting) + " deep");
        // Counts levels, not objects: all siblings in this list share one depth, and it drops back
        // before the parent goes on.
        ++ctx.depth;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string cp = at + "/" + std::to_string(i);
            // Added beside any children copied from the template, not merged with them. A failure
            // here is not caught on the way: it rises to BuildEntry, which discards the entry's
            // top object.
            Object& child = Create(list[i], ctx, scene, &obj, cp);
            Fill(child, list[i], ctx, scene, cp);
        }
        --ctx.depth;
    }

    if (entry.contains("active")) {
        const Json& a = Member(entry, "active");
        if (!a.is_boolean()) ctx.Fail(place + "/active", "expected true or false, found " + detail::JsonTypeName(a));
        obj.SetActive(a.get<bool>());
    }
}

// A half-built object goes; inactive first, so that closing the build does not wake
// it while a live scene's destruction waits for the end of the frame.
void Discard(Scene& scene, Object& obj) {
    obj.SetActive(false);
    scene.Destroy(&obj);
}

void RunFixups(LoadContext& ctx) {
    // A fixup that throws leaves the rest unrun; both loaders then discard what they built and
    // drop the context with it.
    for (size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i]();
    ctx.fixups.clear();
}

}  // namespace

Object& BuildEntry(const Json& entry, LoadContext& ctx, Scene& scene, Object* parent, const std::string& place) {
    // Outside the try, since there is no object to discard until Create returns.
    Object& obj = Create(entry, ctx, scene, parent, place);
    try {
        Fill(obj, entry, ctx, scene, place);
    } catch (...) {
        // Fixups queued while filling stay in `ctx`, so a caller that catches this must not run
        // them.
        Discard(scene, obj);
        throw;
    }
    return obj;
}

// Neither caches the result nor looks for cycles: LoadTemplateFrom in resources.cpp does both
// around this call.
Object& LoadTemplateFile(const std::string& pathWithExtension, const Json* parsed) {
    LoadContext ctx;
    ctx.file = pathWithExtension;
    ctx.scene = &Resources::TemplateScene();
    // Declared for the whole function because `doc` and `entry` refer into it. It stays empty when
    // the caller passed the JSON.
    const Json read = parsed ? Json() : Resources::ReadJson(pathWithExtension);
    const Json& doc = parsed ? *parsed : read;
    if (!doc.is_object()) ctx.Fail("/", "expected {\"object\": {...}}, found " + detail::JsonTypeName(doc));
    if (!doc.contains("object"))
        ctx.Fail("/", doc.contains("physicsMaterial") ? "a physics material, not a template"
                                                      : "not a template: no \"object\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "object") ctx.Fail("/" + it.key(), "unknown key '" + it.key() + "'");

    const Json& entry = Member(doc, "object");
    // Not in the try below, as BuildEntry discards its own object when it fails; the try covers
    // only the steps after it.
    Object& root = BuildEntry(entry, ctx, *ctx.scene, nullptr, "/object");
    // A root without a "name" is named after its file, "Prefabs/Bird.json" giving "Bird", even if
    // it began as a copy of a template with another name.
    try {
        if (!entry.contains("name"))
            root.SetName(std::filesystem::path(pathWithExtension).stem().string());
        // Set before the fixups run, as a template's refs are looked up from its root.
        ctx.root = &root;
        RunFixups(ctx);
    } catch (...) {
        Discard(*ctx.scene, root);
        throw;
    }
    return root;
}

void LoadSceneFile(const std::string& pathWithExtension, Scene& scene) {
    // While this lives, Resources answers file checks from one listing per folder instead of
    // asking about each file. Declared first, so that it covers the whole load, template files and
    // sprites included.
    const Resources::ListingScope listings;
    LoadContext ctx;
    ctx.file = pathWithExtension;
    ctx.scene = &scene;
    const Json doc = Resources::ReadJson(pathWithExtension);
    if (!doc.is_object() || !doc.contains("scene"))
        ctx.Fail("/", "expected {\"scene\": {\"objects\": [...]}}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scene") ctx.Fail("/" + it.key(), "unknown key '" + it.key() + "'");
    const Json& body = Member(doc, "scene");
    if (!body.is_object()) ctx.Fail("/scene", "expected an object, found " + detail::JsonTypeName(body));
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != "objects") ctx.Fail("/scene/" + it.key(), "unknown key '" + it.key() + "'");
    // A scene without "objects" is valid and empty; returning before BeginBuild leaves no build to
    // close.
    if (!body.contains("objects")) return;
    const Json& objects = Member(body, "objects");
    if (!objects.is_array()) ctx.Fail("/scene/objects", "expected an array of entries, found " + detail::JsonTypeName(objects));

    std::vector<Object*> built;
    // From here on every way out must pass EndBuild, hence the call in the catch as well as the
    // one at the end.
    scene.BeginBuild();
    try {
        for (size_t i = 0; i < objects.size(); ++i)
            built.push_back(&BuildEntry(objects[i], ctx, scene, nullptr, "/scene/objects/" + std::to_string(i)));
        // After the whole list, so that the first object may refer to the last one.
        RunFixups(ctx);
    } catch (...) {
        // Holds only the finished entries: the one that failed never got into `built`, and
        // BuildEntry has discarded it already.
        for (Object* o : built) Discard(scene, *o);
        scene.EndBuild(nullptr);
        throw;
    }
    // Comes after the fixups because it wakes the components, which must find their references
    // set.
    scene.EndBuild(nullptr);
}

}  // namespace sf::Loader
