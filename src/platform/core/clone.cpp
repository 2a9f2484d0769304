#include "platform/core/clone.h"

#include <stdexcept>
#include <vector>
#include "platform/core/component.h"
#include "platform/data/fields.h"
#include "platform/core/scene.h"

namespace sf {

namespace {

struct ComponentPair {
    const Component* from;
    Component* to;
};

// First pass: every object and component, so that the second pass can remap
// references that point forwards in the tree.
void CopyNode(const Object& o, Scene& scene, Object* parent, CopyContext& map, std::vector<ComponentPair>& pairs) {
    Object& c = scene.CreateObject(o.Name(), parent);
    map.objects[&o] = &c;
    c.SetTag(o.Tag());
    c.SetLocalPosition(o.LocalPosition());
    c.SetLocalRotation(o.LocalRotation());
    c.SetLocalScale(o.LocalScale());
    for (Component* oc : o.GetComponents<Component>()) {
        const TypeInfo& type = oc->Type();
        if (!type.CanCreate())
            throw std::logic_error("cannot copy '" + o.Name() + "': component " + type.Name() +
                                   " has no default constructor");
        Component& cc = c.AddComponent(type);
        if (!oc->Enabled()) cc.SetEnabled(false);
        map.components[oc] = &cc;
        pairs.push_back({oc, &cc});
    }
    for (const Object* child : o.Children())
        if (!child->IsDestroying()) CopyNode(*child, scene, &c, map, pairs);
    if (!o.ActiveSelf()) c.SetActive(false);
}

}  // namespace

Object& CloneTree(const Object& original, Scene& scene, Object* parent) {
    CopyContext map;
    std::vector<ComponentPair> pairs;
    try {
        CopyNode(original, scene, parent, map, pairs);
        for (const ComponentPair& p : pairs)
            p.from->Type().ForEachField([&](const FieldInfo& f) { f.copy(*p.to, *p.from, map); });
    } catch (...) {
        // Inactive first: a live scene destroys at the end of the frame, and closing
        // the build must not wake the remains.
        if (auto it = map.objects.find(&original); it != map.objects.end()) {
            it->second->SetActive(false);
            scene.Destroy(it->second);
        }
        throw;
    }
    return *map.objects.at(&original);
}

}  // namespace sf
