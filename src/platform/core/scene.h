#pragma once
// A scene owns its objects. Live scenes run hooks; the resource store keeps templates
// in a scene that is not live (its objects never run, they are only copied).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sf {

class Scene {
public:
    Scene(std::string name, bool live, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    bool IsLive() const { return _live; }

    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Marks the object and everything below it for destruction at the end of the frame
    // (at once in a scene that is not live).
    void Destroy(Object* obj);
    const std::vector<Object*>& Roots() const { return _roots; }
    size_t ObjectCount() const { return _objects.size(); }

    // First active object with that name, depth first over the roots; a path
    // "A/B/C" walks names from a root. Only active objects are found.
    Object* Find(const std::string& nameOrPath) const;
    // Also inactive objects.
    Object* FindIncludingInactive(const std::string& nameOrPath) const;
    template <class T>
    T* FindComponent() const {
        T* found = nullptr;
        Walk([&](Object& o) {
            if (found || !o.ActiveInHierarchy()) return;
            for (auto& c : o.Components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && t->Enabled()) { found = t; return; }
        });
        return found;
    }
    // Depth-first, in child order, over every object.
    void Walk(const std::function<void(Object&)>& fn) const;

    // Building: while a build is open, new components are not woken; EndBuild wakes
    // (OnCreate, OnActivate) the active ones under `root` in tree order.
    void BeginBuild() { ++_buildDepth; }
    void EndBuild(Object* root);
    bool Building() const { return _buildDepth > 0; }
    // Closes a failed build without waking anything.
    void AbortBuild() { if (_buildDepth > 0) --_buildDepth; }

    // Moves a root object (and its subtree) from this scene into `to`.
    void MoveRootTo(Object* root, Scene& to);
    // Destroys every object now (scene unload).
    void DestroyAllNow();

private:
    friend class Object;
    friend class Engine;
    void AddRoot(Object* o);
    void RemoveRoot(Object* o);
    void Wake(Object& o);
    void DestroyNow(Object* obj);

    std::string _name;
    bool _live;
    int _buildIndex;
    int _buildDepth = 0;
    std::unordered_map<Object*, std::unique_ptr<Object>> _objects;
    std::vector<Object*> _roots;
};

// ---- The game-facing calls, on the engine's current scenes ----

// Copies `original` with its children, components and field values into the active
// scene; references inside the copy point into the copy.
Object& Instantiate(const Object& original);
Object& Instantiate(const Object& original, Vec3 position, float rotationDeg);
Object& Instantiate(const Object& original, Object* parent, bool keepWorld = false);
void Destroy(Object* obj);
void Destroy(Component* c);
// Active objects, searched in the active scene then the persistent one.
Object* Find(const std::string& nameOrPath);
template <class T> T* FindComponent();
// Keeps a root object across scene changes.
void DontDestroyOnLoad(Object& obj);
// A new empty object in the active scene.
Object& CreateObject(std::string name, Object* parent = nullptr);

}  // namespace sf
