/*
 * Implements the scene tree node: its activation, world placement, place among siblings and owned
 * components. Changes to local values go through Touch, which clears the node's stamp; the next
 * World call refreshes stale ancestors first, and a child sees from the parent's new stamp that
 * its own cache is old. The effective active flag is cached and pushed down the subtree, and
 * toggling or reparenting runs hooks only when that flag changed for the node. Hooks and requests
 * can call back into the object, so the loops that run them work on copies.
 */
#include "platform/core/object.h"
#include <algorithm>
#include "platform/core/portable.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace sf {

namespace {
// Starts at 1, so the field's default of 0 is no object's id.
uint64_t g_nextObjectId = 1;
// Source of WorldCache stamps: never reused, so a stamp names one working-out of one node.
thread_local uint64_t g_lastWorldStamp = 0;

// Buffers of the activation walk, kept so that pooled objects switching on and off
// cost no allocation. Hooks run inside the walk may start another one: each walk
// works above the size it found and leaves the buffers at that size.
thread_local std::vector<Object*> t_walk;
thread_local std::vector<Component*> t_comps;
// Restores the buffer's size on leaving the scope, by exception too. Shrinking a vector keeps its
// capacity, which is what saves the allocations.
template <class T>
struct KeepSize {
    std::vector<T>& v;
    size_t size;
    explicit KeepSize(std::vector<T>& buffer) : v(buffer), size(buffer.size()) {}
    ~KeepSize() { v.resize(size); }
};
}  // namespace

namespace detail {
// OnCreate the first time, then OnActivate when active and enabled.
void WakeComponent(Component* c) {
    Object& o = c->GetObject();
    if (!o.GetScene() || !o.GetScene()->IsLive() || o.GetScene()->Building()) return;
    if (!o.ActiveInHierarchy()) return;
    Engine::Current().ActivateComponent(c);
}
// Uses the default objectGone = true, so the component's sequences end as well.
void SleepComponent(Component* c) { Engine::Current().DeactivateComponent(c); }
}  // namespace detail

Object::Object(Scene* scene, std::string name) : _name(std::move(name)), _id(g_nextObjectId++), _scene(scene) {}

// Defined here, where component.h is included, because destroying the unique_ptr members needs the
// complete Component type.
Object::~Object() = default;

void Object::RefreshActiveCache() {
    // Reads the parent's cached flag, so that must already be right; the recursion therefore goes
    // from parent to children.
    _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    for (Object* ch : _children) ch->RefreshActiveCache();
}

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveCache();
    bool now = ActiveInHierarchy();
    // Under an inactive parent the own flag flips but the effective state stays the same, so no
    // hooks run.
    if (was != now) HierarchyActivationChanged(was);
}

void Object::HierarchyActivationChanged(bool wasActive) {
    if (!_scene || !_scene->IsLive() || _scene->Building()) return;
    bool now = !wasActive;
    // Walk the subtree; children that are inactive themselves do not change.
    KeepSize keepWalk(t_walk);
    const size_t base = t_walk.size();
    t_walk.push_back(this);
    while (t_walk.size() > base) {
        Object* o = t_walk.back();
        t_walk.pop_back();
        if (o != this && !o->_activeSelf) continue;
        // Copy: hooks may add components.
        KeepSize keepComps(t_comps);
        const size_t first = t_comps.size();
        for (auto& c : o->_components) t_comps.push_back(c.get());
        const size_t end = t_comps.size();
        // Indexes rather than iterators, since a nested walk may grow t_comps and move its
        // storage.
        for (size_t i = first; i < end; ++i) {
            Component* c = t_comps[i];
            // An earlier hook in this walk may have removed the component; in a live scene its
            // deletion is deferred, so the pointer can still be read.
            if (c->_removed) continue;
            if (now) detail::WakeComponent(c);
            else detail::SleepComponent(c);
        }
        // Pushed in reverse so that the first child is popped first, and only after this object's
        // own hooks have run.
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) t_walk.push_back(*it);
    }
}

const Object::WorldCache& Object::RefreshWorld() const {
    const WorldCache* parent = _parent ? &_parent->World() : nullptr;
    const uint64_t parentStamp = parent ? parent->stamp : 0;
    if (_world.stamp != 0 && _world.parentStamp == parentStamp) return _world;
    // Compares bit patterns, so cos and sin are recomputed only for a different rotation. The
    // initial bits 0 stand for 0.0f, matching the initial cos 1 and sin 0.
    if (const uint32_t bits = portable::BitCast<uint32_t>(_localRot); bits != _trigRotBits) {
        const float r = _localRot * kDeg2Rad;
        _cosRot = std::cos(r);
        _sinRot = std::sin(r);
        _trigRotBits = bits;
    }
    // Each value as the chain walk would give it, term for term, so a cached value
    // and a freshly walked one are the same floats.
    const Affine2 local = Affine2::TRS(_localPos.xy(), _cosRot, _sinRot, {_localScale.x, _localScale.y});
    WorldCache& w = _world;
    float rot = 0;
    Vec3 s = _localScale;
    for (const Object* o = this; o; o = o->_parent) {
        rot += o->_localRot;
        if (o == this) continue;
        s.x *= o->_localScale.x;
        s.y *= o->_localScale.y;
        s.z *= o->_localScale.z;
    }
    w.rotation = WrapDegrees(rot);
    // Under an unrotated chain the world rotation is the local one, whose cos and sin are at hand.
    w.haveCosSin = portable::BitCast<uint32_t>(w.rotation) == _trigRotBits;
    if (w.haveCosSin) w.rotationCosSin = {_cosRot, _sinRot};
    w.scale = s;
    if (parent) {
        w.toWorld = parent->toWorld * local;
        w.position = PositionUnder(*parent);
    } else {
        w.toWorld = local;
        w.position = _localPos;
    }
    w.parentStamp = parentStamp;
    // Incremented before use, so a valid stamp is never 0, the out-of-date mark.
    w.stamp = ++g_lastWorldStamp;
    return w;
}

void Object::SetPositionUnder(const WorldCache& parent, Vec3 world) {
    const Vec2 p = parent.toWorld.Inverse().Apply(world.xy());
    const float pz = parent.position.z, sz = parent.scale.z;
    // Solves world z = parent z + local z * scale for local z: world 5 under parent z 1 and scale
    // 2 gives 2. A flattened parent gives 0 instead of a division by zero.
    _localPos = {p.x, p.y, sz != 0 ? (world.z - pz) / sz : 0.0f};
    Touch();
}

void Object::SetPosition(Vec3 world) {
    if (!_parent) {
        _localPos = world;
        Touch();
    } else {
        SetPositionUnder(_parent->World(), world);
    }
}

void Object::Translate(Vec3 delta) {
    if (!_parent) {
        SetPosition(_localPos + delta);
    } else {
        const WorldCache& pw = _parent->World();
        SetPositionUnder(pw, PositionUnder(pw) + delta);
    }
}

Vec2 Object::RotationCosSin() const {
    World();
    // Computed on first request and kept until the placement is next refreshed.
    if (!_world.haveCosSin) {
        const float r = _world.rotation * kDeg2Rad;
        _world.rotationCosSin = {std::cos(r), std::sin(r)};
        _world.haveCosSin = true;
    }
    return _world.rotationCosSin;
}

void Object::SetRotation(float worldDeg) {
    float parentRot = _parent ? _parent->Rotation() : 0.0f;
    // World 170 under a parent at -100 gives 270, stored as -90.
    _localRot = WrapDegrees(worldDeg - parentRot);
    Touch();
}

Vec3 Object::TransformPoint(Vec3 local) const {
    Vec2 p = LocalToWorld().Apply(local.xy());
    // The matrix covers only x and y; z is just scaled and offset.
    return {p.x, p.y, Position().z + local.z * LossyScale().z};
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
    Vec2 p = WorldToLocal().Apply(world.xy());
    float sz = LossyScale().z;
    return {p.x, p.y, sz != 0 ? (world.z - Position().z) / sz : 0.0f};
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == _parent) return;
    // A cycle would make the loops that climb _parent run forever.
    if (parent && (parent == this || parent->IsDescendantOf(this))) {
        Log::Error("cannot make '" + _name + "' a child of its own descendant '" + parent->_name + "'");
        return;
    }
    // These depend on the old parent, so they must be read before the links change.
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
    if (parent && parent->_scene != _scene && _scene && parent->_scene) {
        // Joining an object of another scene (the persistent one): ownership follows.
        _scene->AddRoot(this);
        _scene->MoveRootTo(this, *parent->_scene);
        _scene->RemoveRoot(this);
    }
    _parent = parent;
    _world.stamp = 0;
    if (parent) parent->_children.push_back(this);
    else if (_scene) _scene->AddRoot(this);
    RefreshActiveCache();

    if (keepWorld) {
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // Divides out the new parent's scale per axis: world scale 2 under a parent of 4 becomes
        // 0.5.
        _localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        SetRotation(wr);
        SetPosition(wp);
    }
    // Without keepWorld no setter has run, yet the placement changed, so the node version must
    // still move.
    Touch();
    bool now = ActiveInHierarchy();
    // Hooks come last, so they see the finished hierarchy and placement.
    if (wasActive != now) HierarchyActivationChanged(wasActive);
}

int Object::SiblingIndex() const {
    // The mixed ternary yields a temporary copy of the list, which the const reference keeps
    // alive.
    const auto& list = _parent ? _parent->_children : (_scene ? _scene->Roots() : std::vector<Object*>{});
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Object::SetSiblingIndex(int index) {
    std::vector<Object*>* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list) return;
    list->erase(std::remove(list->begin(), list->end(), this), list->end());
    // Clamped after the removal: with three siblings two remain, so index 5 becomes 2, the last
    // place.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
}

Object* Object::FindChild(const std::string& path) const {
    const Object* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Object* next = nullptr;
        // Takes the first child with that name and does not go back: if two children are called
        // "a" and only the second has "b", "a/b" finds nothing.
        for (Object* ch : cur->_children)
            if (ch->_name == part) { next = ch; break; }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

bool Object::IsDescendantOf(const Object* ancestor) const {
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
    c->_object = this;
    _components.push_back(std::move(c));
    if (_scene && _scene->IsLive()) {
        // Registered before waking, so the engine already knows the component when its first hooks
        // run.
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
        // In a live scene the component is put to sleep now but deleted later, so callers up the
        // stack can still use it. Otherwise it is deleted at once and the pointer is dead on
        // return.
        detail::SleepComponent(c);
        c->_removed = true;
        Engine::Current().QueueRemoveComponent(c);
    } else {
        c->_removed = true;
        for (auto it = _components.begin(); it != _components.end(); ++it)
            if (it->get() == c) { _components.erase(it); break; }
    }
}

int Object::SendRequest(const std::string& op, const Json& arg) {
    // Handles, because an operation may destroy a later component; those are skipped. Components
    // added meanwhile do not get the request.
    std::vector<Handle<Component>> comps;
    for (auto& c : _components)
        if (!c->_removed) comps.emplace_back(c.get());
    int ran = 0;
    for (auto& h : comps) {
        Component* c = h.Get();
        if (!c) continue;
        const OpFn* fn = c->Type().FindOp(op);
        if (!fn) continue;
        // Counted before the call, so an operation that throws still counts as run.
        ++ran;
        Engine::Guard(c, op.c_str(), [&] { (*fn)(*c, arg); });
    }
    return ran;
}

}  // namespace sf
