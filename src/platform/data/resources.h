#pragma once
// Packaged resources under assets/. Paths are relative to it and given without the
// file extension ("Prefabs/GameWorld/Slingshot", "Sprites/Birds/BirdRed_idle").
//   *.json with "object"           a template (object tree)
//   *.json with "physicsMaterial"  a shared physics material
//   *.svg, *.png                   a sprite; an optional <file>.json beside it
//                                  (Bird_idle.svg.json) sets {"ppu": 100, "pivot": [0.5, 0.5]}
//   *.wav, *.ogg (Vorbis)          a sound clip
// Everything loaded stays for the life of the process. A path that leaves assets/
// (.., absolute, a link out) is refused.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/data/fields.h"
#include "platform/core/math.h"

namespace sf {

class Object;
class Scene;

struct Sprite {
    std::string path;            // resource path
    std::filesystem::path file;  // file on disk
    bool vector = false;         // SVG
    int width = 0, height = 0;   // source size in pixels (SVG: its viewBox)
    float ppu = 100;             // pixels per world unit
    Vec2 pivot{0.5f, 0.5f};      // fraction of the size from the lower-left corner
    Vec2 PixelSize() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    Vec2 WorldSize() const { return PixelSize() / ppu; }
};

struct AudioClip {
    std::string path;
    std::filesystem::path file;
    double length = 0;  // seconds
    int sampleRate = 0, channels = 0;
};

struct PhysicsMaterial {
    std::string path;
    float friction = 0.4f;
    float bounciness = 0;
};

enum class AssetKind { Template, Sprite, AudioClip, PhysicsMaterial };

struct Asset {
    AssetKind kind;
    std::string name;  // file name without extension; a template's is its root object's name
    std::string path;
    Object* object = nullptr;
    const Sprite* sprite = nullptr;
    const AudioClip* clip = nullptr;
    const PhysicsMaterial* material = nullptr;
};

namespace Resources {

void SetRoot(const std::filesystem::path& assetsDir);
const std::filesystem::path& Root();
// The file for a resource path and extension; throws DataError when the path leaves assets/.
std::filesystem::path Resolve(const std::string& path, const std::string& extension = "");
// Every asset in a folder (not its sub-folders), in file-name order; a missing folder
// gives an empty list. Throws DataError for a broken file.
std::vector<Asset> LoadAll(const std::string& folder);
// nullptr when there is no such resource; throws DataError when it exists but is broken.
Object* LoadTemplate(const std::string& path);
const Sprite* LoadSprite(const std::string& path);
const AudioClip* LoadClip(const std::string& path);
const PhysicsMaterial* LoadMaterial(const std::string& path);
// Parses a JSON file under assets/ (path with extension); malformed JSON gives a
// DataError with the byte offset.
Json ReadJson(const std::string& pathWithExtension);
// Starts reading and parsing JSON files on other threads; the next ReadJson of each
// path takes its result (or its error) instead of reading the file. A file changed
// between this call and that read may be read either way.
void PrefetchJson(const std::string& pathWithExtension);
void PrefetchJson(const std::vector<std::string>& pathsWithExtension);
// PrefetchJson of every JSON file in these folders (not their sub-folders), folder by
// folder in file-name order, as LoadAll reads them; a missing folder has none.
void PrefetchFolders(const std::vector<std::string>& folders);
// Every sprite loaded so far (by templates, scenes or by path), in path order. The
// pointers stay good until Clear, which moves Generation on.
std::vector<const Sprite*> LoadedSprites();
uint64_t Generation();
// While one lives, whether a file is there is answered from its folder's listing, read
// once, instead of asking for each file: for loading many files at once (the files
// of a scene, a catalogue), while nothing changes them.
class ListingScope {
public:
    ListingScope();
    ~ListingScope();
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;
};
// Drops everything loaded (tests).
void Clear();
// The not-live scene that holds loaded templates.
Scene& TemplateScene();

}  // namespace Resources

namespace detail {
// Rethrows an error met while loading the resource `path` named at `place`, so the
// message names the referring file and place as well as the broken one.
[[noreturn]] void ResourceFieldError(const LoadContext& ctx, const std::string& place, const std::string& path,
                                     const DataError& inner);

template <class R, const R* (*LoadFn)(const std::string&)>
struct ResourceFieldTraits {
    static void Load(const R*& out, const Json& j, LoadContext& ctx, const std::string& place) {
        if (j.is_null()) { out = nullptr; return; }
        if (!j.is_string()) ctx.Fail(place, "expected a resource path, found " + JsonTypeName(j));
        const R* r = nullptr;
        try {
            r = LoadFn(j.get<std::string>());
        } catch (const DataError& e) {
            ResourceFieldError(ctx, place, j.get<std::string>(), e);
        }
        if (!r) ctx.Fail(place, "no resource '" + j.get<std::string>() + "'");
        out = r;
    }
    static void Copy(const R*& dst, const R* const& src, CopyContext&) { dst = src; }
};
}  // namespace detail

template <>
struct FieldTraits<const Sprite*> : detail::ResourceFieldTraits<Sprite, &Resources::LoadSprite> {};
template <>
struct FieldTraits<const AudioClip*> : detail::ResourceFieldTraits<AudioClip, &Resources::LoadClip> {};
template <>
struct FieldTraits<const PhysicsMaterial*>
    : detail::ResourceFieldTraits<PhysicsMaterial, &Resources::LoadMaterial> {};

}  // namespace sf
