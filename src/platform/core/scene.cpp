/*
 * Owns a tree of objects and carries them through creation, waking, search, moves between scenes
 * and destruction. The _objects map holds ownership, while _roots and each object's child list
 * hold plain pointers that give the tree its order. Hooks run in the middle of waking and
 * destroying and may change the tree, so those steps work on copied lists and check each object's
 * scene again. The free functions at the end apply all this to the engine's active and persistent
 * scenes, and Instantiate keeps a build open until the copy is placed.
 */
#include "platform/core/scene.h"
#include <algorithm>
#include <string_view>
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sf {


Scene::Scene(std::string name, bool live, int buildIndex) : _name(std::move(name)), _live(live), _buildIndex(buildIndex) {}

Scene::~Scene() { DestroyAllNow(); }

Object& Scene::CreateObject(std::string name, Object* parent) {
    auto obj = std::unique_ptr<Object>(new Object(this, std::move(name)));
    Object* raw = obj.get();
    _objects.emplace(raw, std::move(obj));
    if (parent) {
        if (parent->_scene != this) {
            // SetParent does the attaching when the parent lives in another scene; until then the
            // object is a root here.
            AddRoot(raw);
            raw->SetParent(parent, false);
        } else {
            raw->_parent = parent;
            parent->_children.push_back(raw);
            raw->_activeInHierarchy = parent->_activeInHierarchy;
        }
    } else {
        AddRoot(raw);
    }
    return *raw;
}

// Ignores an object already listed, so a walk over the roots meets it once.
void Scene::AddRoot(Object* o) {
    if (std::find(_roots.begin(), _roots.end(), o) == _roots.end()) _roots.push_back(o);
}
void Scene::RemoveRoot(Object* o) { _roots.erase(std::remove(_roots.begin(), _roots.end(), o), _roots.end()); }

// An object of another scene is ignored. Without a running engine there is no queue, so
// destruction happens at once.
void Scene::Destroy(Object* obj) {
    if (!obj || obj->_scene != this) return;
    if (_live && Engine::HasCurrent()) Engine::Current().QueueDestroy(obj);
    else DestroyNow(obj);
}

void Scene::DestroyNow(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    // Hooks first, for the whole subtree, while everything is still in place.
    std::vector<Object*> order;
    std::vector<Object*> stack{obj};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Marked across the whole subtree before the first hook runs, so Wake skips these objects
        // if a hook triggers it.
        o->_destroying = true;
        order.push_back(o);
        // Pushed in reverse so the first child is popped first; `order` then lists each parent
        // ahead of its children.
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(*it);
    }
    bool engine = _live && Engine::HasCurrent();
    for (Object* o : order) {
        for (auto& c : o->_components) {
            if (!engine) continue;
            Engine& e = Engine::Current();
            e.DeactivateComponent(c.get());
            if (c->_created) Engine::Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
            // Timers are cleared after OnDestroy, so a delayed call or sequence that the hook
            // itself starts is cancelled too.
            e.Timers().CancelAll(c.get());
            e.Timers().StopSequences(c.get());
        }
    }
    // Hooks may have reparented things; detach what is still ours.
    if (obj->_parent) {
        auto& sib = obj->_parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
        obj->_parent = nullptr;
    } else {
        RemoveRoot(obj);
    }
    for (Object* o : order) {
        // A hook may have moved this object to another scene, which then owns it, so it is left
        // alone here and in the deletion below.
        if (o->_scene != this) continue;
        for (auto& c : o->_components) {
            if (engine) Engine::Current().UnregisterComponent(c.get());
            c->EndLife();
        }
        o->EndLife();
    }
    // Delete children before parents so no destructor sees a dangling parent.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object* o = *it;
        if (o->_scene != this) continue;
        auto found = _objects.find(o);
        if (found != _objects.end()) {
            // Ownership leaves the map before the destructor runs, so the map no longer lists the
            // object while it is being destroyed.
            std::unique_ptr<Object> dying = std::move(found->second);
            _objects.erase(found);
            // For the order A, B, C the deletions run C, B, A, so by now this list can hold
            // pointers to children already deleted.
            dying->_children.clear();
            dying.reset();
        }
    }
}

// Both lists are read afresh on each round, because a destruction removes entries and its hooks
// can add or detach others.
void Scene::DestroyAllNow() {
    while (!_roots.empty()) DestroyNow(_roots.back());
    // Anything left (detached by hooks) goes too.
    while (!_objects.empty()) DestroyNow(_objects.begin()->first);
}

// Children are read after `fn` returns, so ones it adds to the object are visited too, and `fn`
// must not delete the object it is given.
void Scene::Walk(const std::function<void(Object&)>& fn) const {
    std::vector<Object*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        fn(*o);
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(*it);
    }
}

namespace {
// A name with a slash is split once: "A/B/C" looks for roots named "A" and asks each for its child
// "B/C". If the child is missing or fails the active test, the next root of the same name is
// tried.
Object* FindIn(const std::vector<Object*>& roots, const std::string& path, bool activeOnly) {
    auto ok = [&](Object* o) { return !activeOnly || o->ActiveInHierarchy(); };
    std::string_view p = path;
    if (!p.empty() && p[0] == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view first = p.substr(0, slash);
        for (Object* r : roots) {
            if (r->Name() != first) continue;
            Object* o = r->FindChild(std::string(p.substr(slash + 1)));
            if (o && ok(o)) return o;
        }
        return nullptr;
    }
    // Looked up every frame by some scripts: the walk reuses its stack (nothing it
    // calls finds again).
    static std::vector<Object*> stack;
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // An inactive object makes everything below it inactive in the hierarchy, so the whole
        // branch is skipped.
        if (activeOnly && !o->ActiveSelf()) continue;
        if (o->Name() == p && ok(o)) return o;
        const auto& ch = o->Children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}
}  // namespace

Object* Scene::Find(const std::string& nameOrPath) const { return FindIn(_roots, nameOrPath, true); }
Object* Scene::FindIncludingInactive(const std::string& nameOrPath) const { return FindIn(_roots, nameOrPath, false); }

void Scene::Wake(Object& root) {
    if (!_live || !Engine::HasCurrent()) return;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Tested when popped, not when pushed, since hooks run in between may have deactivated the
        // object, moved it or begun to destroy it.
        if (!o->ActiveInHierarchy() || o->_scene != this || o->_destroying) continue;
        // Hooks can add components and so reallocate the object's own list; the copy keeps this
        // loop valid, and components added meanwhile are not visited by it.
        std::vector<Component*> comps;
        for (auto& c : o->_components) comps.push_back(c.get());
        for (Component* c : comps)
            if (!c->_removed) Engine::Current().ActivateComponent(c);
        const auto& ch = o->_children;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
}

// Builds nest, and just the outermost one wakes anything: going from depth 2 to 1 returns early,
// whatever `root` was passed. A null root wakes the whole scene.
void Scene::EndBuild(Object* root) {
    if (_buildDepth > 0) --_buildDepth;
    if (_buildDepth > 0) return;
    if (root) {
        Wake(*root);
    } else {
        // Copied because a hook may add or remove roots during the loop.
        std::vector<Object*> roots = _roots;
        for (Object* r : roots) Wake(*r);
    }
}

void Scene::MoveRootTo(Object* root, Scene& to) {
    if (&to == this || root->_scene != this) return;
    RemoveRoot(root);
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        auto it = _objects.find(o);
        if (it != _objects.end()) {
            // Only the owning pointer changes maps; the object keeps its address, so pointers to
            // it stay valid.
            to._objects.emplace(o, std::move(it->second));
            _objects.erase(it);
        }
        o->_scene = &to;
        for (Object* ch : o->_children) stack.push_back(ch);
    }
    // An object already linked under a parent is moved with its subtree but not listed as a root.
    if (!root->_parent) to.AddRoot(root);
}

// ---- game-facing calls ----

namespace {
// On success the build is still open, and the caller must close it with EndBuild. That gap lets
// the caller place the copy before any of its hooks run.
Object& CloneIntoActive(const Object& original, Object* parent) {
    Scene& scene = parent ? *parent->GetScene() : Engine::Current().ActiveScene();
    scene.BeginBuild();
    Object* copy = nullptr;
    try {
        copy = &CloneTree(original, scene, parent);
    } catch (...) {
        // Close the build without waking anything: the clone already removed its remains.
        scene.AbortBuild();
        throw;
    }
    return *copy;
}
}  // namespace

Object& Instantiate(const Object& original) {
    Object& copy = CloneIntoActive(original, nullptr);
    copy.SetPosition(original.Position());
    copy.SetRotation(original.Rotation());
    copy.GetScene()->EndBuild(&copy);
    return copy;
}

Object& Instantiate(const Object& original, Vec3 position, float rotationDeg) {
    Object& copy = CloneIntoActive(original, nullptr);
    copy.SetPosition(position);
    copy.SetRotation(rotationDeg);
    copy.GetScene()->EndBuild(&copy);
    return copy;
}

Object& Instantiate(const Object& original, Object* parent, bool keepWorld) {
    Object& copy = CloneIntoActive(original, parent);
    // Without `keepWorld` the copy stays where CloneTree put it under the parent.
    if (keepWorld) {
        copy.SetPosition(original.Position());
        copy.SetRotation(original.Rotation());
    }
    copy.GetScene()->EndBuild(&copy);
    return copy;
}

void Destroy(Object* obj) {
    if (obj && obj->IsAlive() && obj->GetScene()) obj->GetScene()->Destroy(obj);
}

void Destroy(Component* c) {
    if (c && c->IsAlive() && c->ObjectPtr()) c->GetObject().RemoveComponent(c);
}

Object* Find(const std::string& nameOrPath) {
    Engine& e = Engine::Current();
    if (Object* o = e.ActiveScene().Find(nameOrPath)) return o;
    return e.PersistentScene().Find(nameOrPath);
}

void DontDestroyOnLoad(Object& obj) {
    // Scenes move whole root trees, so a child passed here takes its topmost ancestor, and
    // everything under that, along with it.
    Object* root = &obj;
    while (root->Parent()) root = root->Parent();
    if (root != &obj) Log::Warning("'" + obj.Name() + "' kept across scenes with its root '" + root->Name() + "'");
    Engine& e = Engine::Current();
    if (root->GetScene() && root->GetScene() != &e.PersistentScene()) root->GetScene()->MoveRootTo(root, e.PersistentScene());
}

Object& CreateObject(std::string name, Object* parent) {
    Scene& s = parent ? *parent->GetScene() : Engine::Current().ActiveScene();
    return s.CreateObject(std::move(name), parent);
}

}  // namespace sf
