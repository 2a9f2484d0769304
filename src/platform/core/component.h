#pragma once
// Components: the behaviours attached to scene objects. The engine calls the hooks
// below; every hook call is guarded, so an exception ends that call only and is logged.
#include <string>
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/type_info.h"

namespace sf {

struct Contact;
struct Overlap;

class Component : public Lifetime {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    static TypeInfo& StaticType();
    virtual const TypeInfo& Type() const { return StaticType(); }

    Object& GetObject() const { return *_object; }
    Object* ObjectPtr() const { return _object; }
    const std::string& Name() const { return _object->Name(); }
    template <class T> T* GetComponent() const { return _object->GetComponent<T>(); }

    // A disabled component gets no frame, after-frame or physics-step calls.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return _enabled && !_removed && _object && _object->ActiveInHierarchy(); }

    // ---- hooks ----
    virtual void OnCreate() {}       // once, when the object is first active after creation
    virtual void OnStart() {}        // once, before the first OnFrame
    virtual void OnFrame() {}        // every frame
    virtual void OnAfterFrame() {}   // every frame, after all OnFrame calls and timers
    virtual void OnPhysicsStep() {}  // before every physics step
    virtual void OnContact(const Contact&) {}      // a contact begins
    virtual void OnContactEnd(const Contact&) {}   // a contact ends
    virtual void OnOverlapBegin(const Overlap&) {} // a trigger overlap begins
    virtual void OnOverlapStay(const Overlap&) {}  // once per physics step while overlapping
    virtual void OnOverlapEnd(const Overlap&) {}   // a trigger overlap ends
    virtual void OnPointerDown() {}  // the primary pointer was pressed on a collider of this object
    virtual void OnActivate() {}     // became active and enabled
    virtual void OnDeactivate() {}   // stopped being active and enabled
    virtual void OnDestroy() {}      // just before it is destroyed
    virtual void OnAnimationEnd(const std::string& /*layerState*/) {}  // a non-looping animation state ended

    // ---- delayed calls (game time, by operation name) ----
    void Invoke(const std::string& op, double delay);
    void InvokeRepeating(const std::string& op, double delay, double rate);
    void CancelInvoke(const std::string& op);
    void CancelInvoke();  // all of this component's delayed calls
    bool IsInvoking(const std::string& op) const;
    // Runs one of this component's operations by name now; false when it has none.
    bool CallOp(const std::string& op, const Json& arg = nullptr);

    // ---- timed sequences ----
    void StartSequence(Sequence seq);
    void StopAllSequences();

    bool HasStarted() const { return _started; }
    bool HasCreated() const { return _created; }
    // RemoveComponent was called on it; it is still there until the end of the frame.
    bool IsRemoved() const { return _removed; }

private:
    friend class Object;
    friend class Engine;
    friend class Scene;
    Object* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _activeCalled = false;  // OnActivate delivered and not yet matched by OnDeactivate
    bool _removed = false;
    size_t _slot = static_cast<size_t>(-1);  // index in the engine's component list
};

// Type-safe helper for game code: a handle to T on the given object, or empty.
template <class T>
Handle<T> HandleOf(T* c) { return Handle<T>(c); }

// Calls f(T&) for each component of type T on the object, the ones GetComponents<T>()
// would list, without building that list. Components added during the walk are not visited.
template <class T, class F>
void ForEachComponent(const Object& object, F&& f) {
    const auto& all = object.Components();
    const size_t n = all.size();
    for (size_t i = 0; i < n && i < all.size(); ++i)
        if (auto* t = dynamic_cast<T*>(all[i].get()); t && !t->IsRemoved()) f(*t);
}

}  // namespace sf
