#pragma once
// Object trees from JSON, shared by templates and scenes.
//
//   { "name": "Bird", "tag": "Bird", "active": true,
//     "position": [x, y, z], "rotation": degrees, "scale": [x, y, z] ([x, y]: z stays 1),
//     "components": [ { "type": "SpriteRenderer", "sprite": "Sprites/..", ... }, ... ],
//     "children": [ ... ] }
//
// An entry may instead start from a template: { "template": "Prefabs/..", "name": ..,
// "position": .., "components": [ {"type": "X", field overrides...} ] }: listed
// components override the fields of the copy's first component of that type, or are
// added when it has none.
//
// A component entry may say "enabled": false. An entry without a name is "Object"; a
// template's root without one takes the file's name.
//
// {"ref": "A/B"} names an object of the same file by the names on its way down: from
// the template's root ("" or "." is the root itself), or from the scene's roots. Refs
// are resolved once the whole file is built, before anything is woken.
//
// A scene file: { "scene": { "objects": [ ...entries... ] } }.
// A template file: { "object": { ...entry... } }.
#include <string>
#include "platform/data/fields.h"

namespace sf {

class Scene;
class Object;

namespace Loader {
// Builds one entry (and its children) into `scene` under `parent`. Components are
// not woken; references are resolved by ctx.fixups.
Object& BuildEntry(const Json& entry, LoadContext& ctx, Scene& scene, Object* parent, const std::string& place);
// Loads a template file into the not-live template scene; returns its root. `parsed`:
// the file's JSON, when the caller has read it already.
Object& LoadTemplateFile(const std::string& pathWithExtension, const Json* parsed = nullptr);
// Builds a scene file's objects into `scene` and wakes them.
void LoadSceneFile(const std::string& pathWithExtension, Scene& scene);
}  // namespace Loader

}  // namespace sf
