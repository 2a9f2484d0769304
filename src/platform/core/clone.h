#pragma once
// Copying an object tree, shared by Instantiate and the loader's template entries.
#include "platform/core/object.h"

namespace sf {

class Scene;

// Copies `original` and its children into `scene` under `parent` (null: a new root):
// name, tag, active flags, local transform, children in order, components with their
// enabled flags and field values. References to objects and components inside the
// tree are remapped to their copies; references outside it are kept. Nothing is
// woken: in a live scene call it between BeginBuild and EndBuild.
// Throws std::logic_error (and leaves nothing behind) when a component class has no
// default constructor.
Object& CloneTree(const Object& original, Scene& scene, Object* parent);

}  // namespace sf
