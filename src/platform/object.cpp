/*
 * Keeps a tree of objects that store only local position, rotation and scale; world values are
 * worked out by walking up the parents, and world setters convert back to local. Whether an object
 * is active in the hierarchy is cached instead, so changes of flag or parent refresh the subtree
 * first and then wake or put to sleep its components through the Engine. Components get these
 * calls only in a live scene, and waking also waits until the scene is no longer building.
 */
#include "platform/object.h"
#include <algorithm>
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace sf {

namespace {
uint64_t g_nextObjectId = 1;
}

namespace detail {
// OnCreate the first time, then OnActivate when active and enabled.
void WakeComponent(Component* c) {
    Object& o = c->GetObject();
    if (!o.GetScene() || !o.GetScene()->IsLive() || o.GetScene()->Building()) return;
    if (!o.ActiveInHierarchy()) return;
    Engine::Current().ActivateComponent(c);
}
void SleepComponent(Component* c) { Engine::Current().DeactivateComponent(c); }
}  // namespace detail

// Only stores the scene pointer; the object is not entered in the scene's roots here.
Object::Object(Scene* scene, std::string name) : _name(std::move(name)), _id(g_nextObjectId++), _scene(scene) {}

// Defined here because deleting through the unique_ptrs in _components needs the complete
// Component type.
Object::~Object() = default;

void Object::RefreshActiveCache() {
    std::vector<Object*> stack{this};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Parents are popped before their children, so the parent's cached value is already fresh
        // when a child reads it.
        o->_activeInHierarchy = o->_activeSelf && (!o->_parent || o->_parent->_activeInHierarchy);
        for (Object* ch : o->_children) stack.push_back(ch);
    }
}

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Under an inactive parent the flag changes but the effective state does not, so no component
    // is notified. The cache is refreshed before the hooks run, as WakeComponent reads it.
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveCache();
    bool now = ActiveInHierarchy();
    if (was != now) HierarchyActivationChanged(was);
}

void Object::HierarchyActivationChanged(bool wasActive) {
    if (!_scene || !_scene->IsLive() || _scene->Building()) return;
    bool now = !wasActive;
    // Walk the subtree; children that are inactive themselves do not change.
    std::vector<Object*> stack{this};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Skipping here also leaves out everything below, which was inactive before and stays so.
        if (o != this && !o->_activeSelf) continue;
        // Copy: hooks may add components.
        std::vector<Component*> comps;
        for (auto& c : o->_components) comps.push_back(c.get());
        for (Component* c : comps) {
            // A hook run earlier in this loop may have removed this component.
            if (c->_removed) continue;
            if (now) detail::WakeComponent(c);
            else detail::SleepComponent(c);
        }
        // Pushed in reverse so that the stack hands children back in sibling order.
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(*it);
    }
}

Affine2 Object::LocalToWorld() const {
    Affine2 m = Affine2::TRS(_localPos.xy(), _localRot, {_localScale.x, _localScale.y});
    return _parent ? _parent->LocalToWorld() * m : m;
}

Vec3 Object::Position() const {
    if (!_parent) return _localPos;
    Vec2 p = _parent->LocalToWorld().Apply(_localPos.xy());
    Vec3 ps = _parent->LossyScale();
    // Depth is handled apart from the 2D matrix: parent z 5 with z scale 2 and local z 3 gives 11.
    return {p.x, p.y, _parent->Position().z + _localPos.z * ps.z};
}

void Object::SetPosition(Vec3 world) {
    if (!_parent) {
        _localPos = world;
    } else {
        Vec2 p = _parent->WorldToLocal().Apply(world.xy());
        float pz = _parent->Position().z, sz = _parent->LossyScale().z;
        // Undoes Position: (11 - 5) / 2 = 3. With a zero parent scale no local z could reach the
        // target, so 0 is stored.
        _localPos = {p.x, p.y, sz != 0 ? (world.z - pz) / sz : 0.0f};
    }
    Touch();
}

float Object::Rotation() const {
    float r = 0;
    for (const Object* o = this; o; o = o->_parent) r += o->_localRot;
    return WrapDegrees(r);
}

void Object::SetRotation(float worldDeg) {
    float parentRot = _parent ? _parent->Rotation() : 0.0f;
    _localRot = WrapDegrees(worldDeg - parentRot);
    Touch();
}

Vec3 Object::LossyScale() const {
    Vec3 s = _localScale;
    for (const Object* o = _parent; o; o = o->_parent) {
        s.x *= o->_localScale.x;
        s.y *= o->_localScale.y;
        s.z *= o->_localScale.z;
    }
    return s;
}

Vec3 Object::TransformPoint(Vec3 local) const {
    Vec2 p = LocalToWorld().Apply(local.xy());
    return {p.x, p.y, Position().z + local.z * LossyScale().z};
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
    Vec2 p = WorldToLocal().Apply(world.xy());
    float sz = LossyScale().z;
    return {p.x, p.y, sz != 0 ? (world.z - Position().z) / sz : 0.0f};
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == _parent) return;
    // A cycle would make every walk up the parents endless.
    if (parent && (parent == this || parent->IsDescendantOf(this))) {
        Log::Error("cannot make '" + _name + "' a child of its own descendant '" + parent->_name + "'");
        return;
    }
    // Taken before unlinking, since all of these depend on the current parent chain.
    bool wasActive = ActiveInHierarchy();
    Vec3 wp = Position();
    float wr = Rotation();
    Vec3 ws = LossyScale();

    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (_scene) {
        _scene->RemoveRoot(this);
    }
    // The object becomes a root just for the move between scenes, then leaves the roots again
    // because the new parent's child list will hold it.
    if (parent && parent->_scene != _scene && _scene && parent->_scene) {
        // Joining an object of another scene (the persistent one): ownership follows.
        _scene->AddRoot(this);
        _scene->MoveRootTo(this, *parent->_scene);
        _scene->RemoveRoot(this);
    }
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    else if (_scene) _scene->AddRoot(this);
    RefreshActiveCache();

    // Must follow the relinking, as the setters convert through the new parent. World scale 6
    // under a parent scale of 2 becomes local 3; a zero parent scale gives 0. Without keepWorld
    // the local values stay and the world pose follows the new parent.
    if (keepWorld) {
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        _localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        SetRotation(wr);
        SetPosition(wp);
    }
    Touch();
    // Hooks run last, so they see the finished tree and transform.
    bool now = ActiveInHierarchy();
    if (wasActive != now) HierarchyActivationChanged(wasActive);
}

int Object::SiblingIndex() const {
    // The conditional yields a temporary copy of the list, which the const reference keeps alive
    // until the return.
    const auto& list = _parent ? _parent->_children : (_scene ? _scene->Roots() : std::vector<Object*>{});
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Object::SetSiblingIndex(int index) {
    std::vector<Object*>* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list) return;
    list->erase(std::remove(list->begin(), list->end(), this), list->end());
    // Clamped after the removal, so index is the final place: moving A to 2 in A, B, C leaves B, C
    // and inserts at the end, giving B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
}

// Descends one name per slash, taking the first match at each level without backtracking: if the
// first "Arm" has no "Hand", "Arm/Hand" gives nullptr even when a second "Arm" has one.
Object* Object::FindChild(const std::string& path) const {
    const Object* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Object* next = nullptr;
        for (Object* ch : cur->_children)
            if (ch->_name == part) { next = ch; break; }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

bool Object::IsDescendantOf(const Object* ancestor) const {
    // Starts at the parent, so an object is not its own descendant; SetParent tests that case
    // itself.
    for (const Object* o = _parent; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

Component& Object::AddComponent(const TypeInfo& type) {
    auto c = type.Create();
    if (!c) throw std::runtime_error("component type " + type.Name() + " cannot be created");
    return AdoptComponent(std::move(c));
}

Component& Object::AdoptComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Owner and list entry are set before waking, so the component's hooks can already reach its
    // object and find it through GetComponent.
    c->_object = this;
    _components.push_back(std::move(c));
    if (_scene && _scene->IsLive()) {
        Engine::Current().RegisterComponent(&ref);
        detail::WakeComponent(&ref);
    }
    return ref;
}

Component* Object::GetComponent(const TypeInfo& type) const {
    for (auto& c : _components)
        if (!c->_removed && c->Type().IsA(type)) return c.get();
    return nullptr;
}

bool Object::IsComponentRemoved(const Component* c) const { return c->_removed; }

void Object::RemoveComponent(Component* c) {
    if (!c || c->_object != this || c->_removed) return;
    if (_scene && _scene->IsLive()) {
        // Put to sleep before being flagged, so GetComponent still finds it during that call. The
        // flag then hides it while it stays in _components, queued with the Engine.
        detail::SleepComponent(c);
        c->_removed = true;
        Engine::Current().QueueRemoveComponent(c);
    } else {
        c->_removed = true;
        // Outside a live scene the erase destroys the component at once, and c must not be used
        // afterwards.
        for (auto it = _components.begin(); it != _components.end(); ++it)
            if (it->get() == c) { _components.erase(it); break; }
    }
}

int Object::SendRequest(const std::string& op, const Json& arg) {
    // Handles rather than pointers, because one op may destroy a component later in the list.
    // Components added by an op are not reached by this request.
    std::vector<Handle<Component>> comps;
    for (auto& c : _components)
        if (!c->_removed) comps.emplace_back(c.get());
    int ran = 0;
    for (auto& h : comps) {
        Component* c = h.Get();
        if (!c) continue;
        const OpFn* fn = c->Type().FindOp(op);
        if (!fn) continue;
        // Counted before the call, so the result is the number of components that have the op,
        // however each call ends.
        ++ran;
        Engine::Guard(c, op.c_str(), [&] { (*fn)(*c, arg); });
    }
    return ran;
}

}  // namespace sf
