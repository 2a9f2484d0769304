#pragma once
// Scene objects: name, tag, own active flag, a scene node (local position, rotation
// in degrees about the axis into the screen, local scale, parent, ordered children)
// and the components the object owns. Objects are created and destroyed through
// their Scene; destruction is deferred to the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"

namespace sf {

class Scene;
class Component;

class Object : public Lifetime {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // ---- identity ----
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    uint64_t Id() const { return _id; }
    Scene* GetScene() const { return _scene; }

    // ---- active state ----
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    // Destroy was asked for; the object goes at the end of the frame.
    bool IsDestroying() const { return _destroying; }

    // ---- scene node: local ----
    Vec3 LocalPosition() const { return _localPos; }
    void SetLocalPosition(Vec3 p) { _localPos = p; Touch(); }
    float LocalRotation() const { return _localRot; }
    void SetLocalRotation(float deg) { _localRot = deg; Touch(); }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; Touch(); }

    // ---- scene node: world ----
    // Worked out when asked for after a change to this node or an ancestor, then kept.
    Vec3 Position() const { return _parent ? PositionUnder(_parent->World()) : _localPos; }
    void SetPosition(Vec3 world);
    float Rotation() const { return World().rotation; }  // degrees
    void SetRotation(float worldDeg);
    // {cos, sin} of Rotation().
    Vec2 RotationCosSin() const;
    Vec3 LossyScale() const { return World().scale; }
    Affine2 LocalToWorld() const { return World().toWorld; }
    Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // SetPosition(Position() + delta), asking the parent's placement once.
    void Translate(Vec3 delta);

    // ---- hierarchy ----
    Object* Parent() const { return _parent; }
    // keepWorld: the object keeps its world position, rotation and scale.
    void SetParent(Object* parent, bool keepWorld = true);
    size_t ChildCount() const { return _children.size(); }
    Object* Child(size_t i) const { return i < _children.size() ? _children[i] : nullptr; }
    const std::vector<Object*>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Direct child by name, or a path "a/b/c" below this object.
    Object* FindChild(const std::string& path) const;
    bool IsDescendantOf(const Object* ancestor) const;
    // Changes whenever this node's local values change (physics uses it to tell
    // code moves from its own write-backs).
    uint64_t NodeVersion() const { return _nodeVersion; }

    // ---- components ----
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AdoptComponent(std::move(c));
        return ref;
    }
    Component& AddComponent(const TypeInfo& type);
    Component& AdoptComponent(std::unique_ptr<Component> c);
    // First component of type T or derived from it.
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentRemoved(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentRemoved(c.get())) out.push_back(t);
        return out;
    }
    // This object and its descendants; inactive ones only when includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Object* ch : _children)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same into `out`, cleared first: for callers that ask every frame and keep
    // their vector's room.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    Component* GetComponent(const TypeInfo& type) const;
    // Removal is deferred to the end of the frame, like object destruction.
    void RemoveComponent(Component* c);

    // Named request: runs the operation `op` on every component that has it; a
    // component without it ignores the request. Returns how many ran it.
    int SendRequest(const std::string& op, const Json& arg = nullptr);

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    explicit Object(Scene* scene, std::string name);
    void Touch() {
        ++_nodeVersion;
        _world.stamp = 0;
    }
    // The world placement, worked out again only when this node's local values or an
    // ancestor's changed since (or the parent did).
    struct WorldCache {
        Affine2 toWorld;
        Vec3 position;
        Vec3 scale{1, 1, 1};
        float rotation = 0;   // degrees, wrapped
        Vec2 rotationCosSin;  // of `rotation`, once asked for
        bool haveCosSin = false;
        uint64_t stamp = 0;   // fresh each time it is worked out; 0: out of date
        uint64_t parentStamp = 0;  // the parent's stamp it was made from (0: a root)
    };
    // Where this node is with its parent placed as `parent` says; needs only the
    // parent's placement, so moving a node by code does not work out its own.
    Vec3 PositionUnder(const WorldCache& parent) const {
        const Vec2 p = parent.toWorld.Apply(_localPos.xy());
        return {p.x, p.y, parent.position.z + _localPos.z * parent.scale.z};
    }
    const WorldCache& World() const {
        // Still good while every node up the chain holds the stamp its child was made from.
        for (const Object* o = this;; o = o->_parent) {
            const Object* p = o->_parent;
            if (o->_world.stamp == 0 || o->_world.parentStamp != (p ? p->_world.stamp : 0)) return RefreshWorld();
            if (!p) return _world;
        }
    }
    const WorldCache& RefreshWorld() const;
    void SetPositionUnder(const WorldCache& parent, Vec3 world);
    bool IsComponentRemoved(const Component* c) const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentRemoved(c.get())) out.push_back(t);
        for (Object* ch : _children) ch->CollectInChildren<T>(out, includeInactive);
    }
    void HierarchyActivationChanged(bool wasActive);
    // Recomputes the cached active-in-hierarchy flag of this subtree.
    void RefreshActiveCache();

    std::string _name;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // cached: own flag and every ancestor's
    bool _destroying = false;
    uint64_t _id = 0;
    Scene* _scene = nullptr;
    Vec3 _localPos{};
    float _localRot = 0;
    Vec3 _localScale{1, 1, 1};
    uint64_t _nodeVersion = 0;
    mutable WorldCache _world;
    // cos and sin of _localRot, for the bit pattern of the rotation they were taken of
    mutable uint32_t _trigRotBits = 0;
    mutable float _cosRot = 1, _sinRot = 0;
    Object* _parent = nullptr;
    std::vector<Object*> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace sf
