#include "platform/data/resources.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <dirent.h>
#include "platform/data/image_header.h"
#include "platform/data/loader.h"
#include "platform/data/ogg_header.h"
#include "platform/data/wav_header.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

#ifndef SLINGFALL_ASSETS_DIR
#define SLINGFALL_ASSETS_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace sf {

namespace {

const char* const kPathPlace = "resource path";

struct Store {
    fs::path root = SLINGFALL_ASSETS_DIR;
    // The root with its links followed, for the link check; worked out once per root.
    bool haveRealRoot = false;
    std::optional<fs::path> realRoot;  // nullopt: it cannot be worked out, so nothing is checked
    std::map<std::string, fs::path> realFolders;  // existing folders under the root, links followed
    // While a ListingScope lives: each folder's entries as read once, by name: whether
    // it is a plain file (not a link); entries of an unknown kind are left out.
    int listingScopes = 0;
    struct Listing {
        bool read = false;  // the folder could be listed
        std::unordered_map<std::string, bool> entries;
        std::unordered_set<std::string> unknown;  // to be asked one by one
    };
    std::unordered_map<std::string, Listing> listings;
    std::map<std::string, Object*> templates;                  // by resource path
    std::vector<std::string> loadingTemplates;                 // templates being built, outermost first
    std::map<std::string, std::unique_ptr<Sprite>> sprites;    // by resource path + extension
    uint64_t generation = 0;                                    // Clear calls so far
    std::map<std::string, std::unique_ptr<AudioClip>> clips;
    std::map<std::string, std::unique_ptr<PhysicsMaterial>> materials;
    // JSON files being parsed ahead (PrefetchJson), by path with extension; each is
    // taken by the first ReadJson of its path.
    std::map<std::string, std::future<Json>> prefetched;
    std::vector<std::future<void>> prefetchers;  // the threads parsing them
};

Store& S() {
    static Store store;
    return store;
}

// Every part a plain name: nothing for Normalize to do (most paths, looked up often).
bool IsNormal(const std::string& path) {
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(path.find('/', start), path.size());
        const size_t len = end - start;
        if (len == 0 || (len == 1 && path[start] == '.') || (len == 2 && path[start] == '.' && path[start + 1] == '.'))
            return false;
        if (end == path.size()) return true;
        start = end + 1;
    }
}

// "Prefabs//A/" -> "Prefabs/A": one cache key per resource.
std::string Normalize(const std::string& path) {
    if (IsNormal(path)) return path;
    std::string s = fs::path(path).lexically_normal().generic_string();
    while (!s.empty() && s.back() == '/') s.pop_back();
    if (s == ".") s.clear();
    return s;
}

bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

// The file's bytes, or its first `limit` bytes.
std::string ReadFile(const fs::path& file, const std::string& rel, size_t limit = std::string::npos) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) throw DataError(rel, "file", "cannot be read");
    std::string data;
    char buf[65536];
    while (data.size() < limit) {
        const size_t want = std::min(sizeof buf, limit - data.size());
        const size_t got = std::fread(buf, 1, want, f);
        data.append(buf, got);
        if (got < want) break;
    }
    std::fclose(f);
    return data;
}

// The names of the files in `dir` that LoadAll reads, in the order it reads them:
// plain files not hidden by a leading dot, by name.
std::vector<std::string> FolderFiles(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::error_code fec;
        std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !entry.is_regular_file(fec)) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The folder `folder` (a resource path) with its links followed, worked out once per
// folder; nullptr when it does not exist.
const fs::path* RealFolder(Store& s, const std::string& folder) {
    auto it = s.realFolders.find(folder);
    if (it == s.realFolders.end()) {
        std::error_code folderEc;
        fs::path real = fs::canonical(s.root / folder, folderEc);
        if (folderEc) return nullptr;
        it = s.realFolders.emplace(folder, std::move(real)).first;
    }
    return &it->second;
}

// fs::weakly_canonical(file) for the resource path `full`, with its folder's part
// worked out once per folder, so that only the file itself is asked whether it is a
// link; what it was asked is left in `status`.
std::optional<fs::path> RealPath(Store& s, const std::string& full, const fs::path& file,
                                 std::optional<fs::file_status>& status) {
    const size_t slash = full.rfind('/');
    std::error_code linkEc;
    if (slash != std::string::npos && IsNormal(full) && !fs::is_symlink(*(status = fs::symlink_status(file, linkEc))))
        if (const fs::path* folder = RealFolder(s, full.substr(0, slash))) return *folder / full.substr(slash + 1);
    std::error_code ec;
    fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return std::nullopt;
    return real;
}

// What the folder's listing says of the resource path `full` while a ListingScope
// lives: true with `isFile` and `real` set when it answers (a plain file, or none
// there), false when the file system is to be asked about this one.
bool FromListing(Store& s, const std::string& full, bool& isFile, fs::path& real) {
    const size_t slash = full.rfind('/');
    if (s.listingScopes <= 0 || slash == std::string::npos || !IsNormal(full)) return false;
    const std::string folder = full.substr(0, slash), name = full.substr(slash + 1);
    auto it = s.listings.find(folder);
    if (it == s.listings.end()) {
        Store::Listing listing;
        if (DIR* dir = opendir((s.root / folder).c_str())) {
            listing.read = true;
            while (const dirent* e = readdir(dir)) {
                if (e->d_type == DT_REG) listing.entries.emplace(e->d_name, true);
                else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) listing.unknown.insert(e->d_name);
                else listing.entries.emplace(e->d_name, false);
            }
            closedir(dir);
        }
        it = s.listings.emplace(folder, std::move(listing)).first;
    }
    if (!it->second.read || it->second.unknown.count(name)) return false;
    const fs::path* realFolder = RealFolder(s, folder);
    if (!realFolder) return false;
    const auto entry = it->second.entries.find(name);
    isFile = entry != it->second.entries.end() && entry->second;
    real = *realFolder / name;
    return true;
}

// The checks of Resolve that need no file system: an absolute path or a '..' part.
void CheckLetters(const std::string& full) {
    if (!full.empty() && full[0] == '/')
        throw DataError(full, kPathPlace, "absolute paths are refused: resource paths are relative to assets/");
    for (size_t start = 0; start <= full.size();) {
        const size_t end = std::min(full.find('/', start), full.size());
        if (end - start == 2 && full.compare(start, 2, "..") == 0)
            throw DataError(full, kPathPlace, "'..' is refused: resource paths stay inside assets/");
        start = end + 1;
    }
}

// Resources::Resolve for `full` (the path with its extension), and, given `isFile`,
// whether a file is there (as Exists) from what the link check already asked.
fs::path ResolveFile(const std::string& full, bool* isFile) {
    Store& s = S();
    if (full.empty()) {
        if (isFile) *isFile = Exists(s.root);
        return s.root;
    }
    CheckLetters(full);
    const fs::path file = s.root / full;
    // A link may still lead out of the folder.
    if (!s.haveRealRoot) {
        std::error_code ec;
        fs::path real = fs::weakly_canonical(s.root, ec);
        s.realRoot = ec ? std::nullopt : std::optional<fs::path>(std::move(real));
        s.haveRealRoot = true;
    }
    std::optional<fs::file_status> status;
    bool listedFile = false;
    fs::path listedReal;
    const bool listed = s.realRoot && isFile && FromListing(s, full, listedFile, listedReal);
    const std::optional<fs::path> real =
        listed ? std::optional<fs::path>(std::move(listedReal)) : s.realRoot ? RealPath(s, full, file, status) : std::nullopt;
    if (real) {
        const fs::path& base = *s.realRoot;
        auto [b, r] = std::mismatch(base.begin(), base.end(), real->begin(), real->end());
        if (b != base.end()) throw DataError(full, kPathPlace, "leaves the assets folder through a link");
    }
    if (isFile) *isFile = listed ? listedFile : status && !fs::is_symlink(*status) ? fs::is_regular_file(*status) : Exists(file);
    return file;
}

// A JSON file parsed; malformed JSON gives a DataError with the byte offset. Touches
// nothing shared, so it runs on any thread.
Json ParseFile(const fs::path& file, const std::string& rel) {
    const std::string text = ReadFile(file, rel);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string msg = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (size_t close = msg.find("] "); msg.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            msg = msg.substr(close + 2);
        // The parser counts from 1; places count bytes from 0, like every other file kind.
        throw DataError(rel, BytePlace(e.byte > 0 ? e.byte - 1 : 0), msg);
    }
}

std::string Join(const std::vector<std::string>& parts, size_t from, const std::string& last) {
    std::string s;
    for (size_t i = from; i < parts.size(); ++i) s += parts[i] + " -> ";
    return s + last;
}

std::string ExtensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

const Sprite* LoadSpriteFile(const std::string& path, const std::string& ext, const fs::path& file) {
    Store& s = S();
    const std::string key = path + ext;
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second.get();
    auto sprite = std::make_unique<Sprite>();
    sprite->path = path;
    sprite->file = file;
    sprite->vector = ext == ".svg";
    if (sprite->vector) {
        // The size is in the root element, near the start. Cut after its last '>', the
        // start of the file reads as the whole file would, or fails; then (and for the
        // place of an error) the whole file is read.
        constexpr size_t kHead = 4096;
        const std::string head = ReadFile(file, key, kHead);
        bool done = false;
        if (const size_t end = head.rfind('>'); head.size() == kHead && end != std::string::npos) {
            try {
                ReadSvgSize(head.substr(0, end + 1), key, sprite->width, sprite->height);
                done = true;
            } catch (const DataError&) {
            }
        }
        if (!done) ReadSvgSize(head.size() < kHead ? head : ReadFile(file, key), key, sprite->width, sprite->height);
    } else {
        ReadPngSize(ReadFile(file, key, 24), key, sprite->width, sprite->height);
    }

    const std::string sidecar = key + ".json";
    bool hasSidecar = false;
    ResolveFile(sidecar, &hasSidecar);
    if (hasSidecar) {
        Json j = Resources::ReadJson(sidecar);
        LoadContext ctx;
        ctx.file = sidecar;
        if (!j.is_object()) ctx.Fail("/", "expected an object, found " + detail::JsonTypeName(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = "/" + it.key();
            if (it.key() == "ppu") {
                sprite->ppu = detail::ReadFloat(it.value(), ctx, at);
                if (!(sprite->ppu > 0)) ctx.Fail(at, "pixels per unit must be positive");
            } else if (it.key() == "pivot") {
                FieldTraits<Vec2>::Load(sprite->pivot, it.value(), ctx, at);
            } else {
                ctx.Fail(at, "unknown key '" + it.key() + "' (a sprite takes ppu and pivot)");
            }
        }
    }
    return (s.sprites[key] = std::move(sprite)).get();
}

const AudioClip* LoadClipFile(const std::string& path, const fs::path& file) {
    Store& s = S();
    if (auto it = s.clips.find(path); it != s.clips.end()) return it->second.get();
    auto clip = std::make_unique<AudioClip>();
    clip->path = path;
    clip->file = file;
    const WavHeader wav = file.extension() == ".ogg" ? ReadOggHeader(file, path + ".ogg") : ReadWavHeader(file, path + ".wav");
    clip->channels = wav.channels;
    clip->sampleRate = wav.sampleRate;
    clip->length = wav.length;
    return (s.clips[path] = std::move(clip)).get();
}

const PhysicsMaterial* MaterialFromJson(const std::string& path, const Json& j) {
    LoadContext ctx;
    ctx.file = path + ".json";
    if (!j.is_object()) ctx.Fail("/", "expected an object, found " + detail::JsonTypeName(j));
    if (!j.contains("physicsMaterial"))
        ctx.Fail("/", j.contains("object") ? "a template, not a physics material" : "no \"physicsMaterial\"");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "physicsMaterial") ctx.Fail("/" + it.key(), "unknown key '" + it.key() + "'");
    const Json& m = j["physicsMaterial"];
    if (!m.is_object()) ctx.Fail("/physicsMaterial", "expected an object, found " + detail::JsonTypeName(m));
    auto mat = std::make_unique<PhysicsMaterial>();
    mat->path = path;
    for (auto it = m.begin(); it != m.end(); ++it) {
        const std::string at = "/physicsMaterial/" + it.key();
        if (it.key() == "friction") {
            mat->friction = detail::ReadFloat(it.value(), ctx, at);
            if (mat->friction < 0) ctx.Fail(at, "friction must not be negative");
        } else if (it.key() == "bounciness") {
            mat->bounciness = detail::ReadFloat(it.value(), ctx, at);
            if (mat->bounciness < 0 || mat->bounciness > 1) ctx.Fail(at, "bounciness must be within 0..1");
        } else {
            ctx.Fail(at, "unknown field '" + it.key() + "' (a material takes friction and bounciness)");
        }
    }
    return (S().materials[path] = std::move(mat)).get();
}

}  // namespace

namespace detail {

void ResourceFieldError(const LoadContext& ctx, const std::string& place, const std::string& path,
                        const DataError& inner) {
    if (inner.Place() == kPathPlace) ctx.Fail(place, "resource '" + path + "': " + inner.Message());
    ctx.Fail(place, "in '" + path + "': " + inner.what());
}

}  // namespace detail

namespace Resources {

void SetRoot(const fs::path& assetsDir) {
    if (assetsDir == S().root) return;
    Clear();
    S().root = assetsDir;
}

const fs::path& Root() { return S().root; }

fs::path Resolve(const std::string& path, const std::string& extension) {
    return ResolveFile(path + extension, nullptr);
}

Json ReadJson(const std::string& pathWithExtension) {
    Store& s = S();
    if (auto it = s.prefetched.find(pathWithExtension); it != s.prefetched.end()) {
        std::future<Json> done = std::move(it->second);
        s.prefetched.erase(it);
        return done.get();
    }
    bool exists = false;
    const fs::path file = ResolveFile(pathWithExtension, &exists);
    if (!exists) throw DataError(pathWithExtension, "file", "not found");
    return ParseFile(file, pathWithExtension);
}

void PrefetchJson(const std::vector<std::string>& pathsWithExtension) {
    Store& s = S();
    // Resolved here, on this thread, with the checks ReadJson would make; a path that
    // fails them is left for ReadJson to report.
    struct Job {
        std::string path;
        fs::path file;
        std::promise<Json> result;
    };
    auto jobs = std::make_shared<std::vector<Job>>();
    for (const std::string& path : pathsWithExtension) {
        if (s.prefetched.count(path)) continue;
        bool exists = false;
        fs::path file;
        try {
            file = ResolveFile(path, &exists);
        } catch (const DataError&) {
            continue;
        }
        if (exists) jobs->push_back({path, std::move(file), {}});
    }
    if (jobs->empty()) return;
    for (Job& job : *jobs) s.prefetched[job.path] = job.result.get_future();
    const auto parse = [](Job& job) {
        try {
            job.result.set_value(ParseFile(job.file, job.path));
        } catch (...) {
            job.result.set_exception(std::current_exception());
        }
    };
#ifdef __EMSCRIPTEN__
    // A page has no threads to parse on (and one waiting on a task would wait for
    // ever): parsed now, in one go.
    for (Job& job : *jobs) parse(job);
#else
    // One thread, in the order given, which the reader takes them in too: parsing runs
    // well ahead of what is built from the files. (glibc gives each thread that
    // allocates a heap of its own, which keeps what the parsed files took once they
    // are freed: more threads would hold more memory, and would not be faster.)
    s.prefetchers.push_back(std::async(std::launch::async, [jobs, parse] {
        for (Job& job : *jobs) parse(job);
    }));
#endif
}

void PrefetchJson(const std::string& pathWithExtension) { PrefetchJson(std::vector<std::string>{pathWithExtension}); }

void PrefetchFolders(const std::vector<std::string>& folders) {
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        const std::string base = Normalize(folder);
        for (const std::string& name : FolderFiles(Resolve(folder)))
            if (ExtensionOf(name) == ".json") paths.push_back(base.empty() ? name : base + "/" + name);
    }
    PrefetchJson(paths);
}

Scene& TemplateScene() {
    // Never destroyed: templates may be referred to until the process ends.
    static Scene* scene = new Scene("Templates", false);
    return *scene;
}

namespace {
// LoadTemplate, given the file's JSON when it has been read already.
Object* LoadTemplateFrom(const std::string& path, const Json* parsed) {
    Store& s = S();
    CheckLetters(path + ".json");
    const std::string key = Normalize(path);
    if (auto it = s.templates.find(key); it != s.templates.end()) return it->second;
    bool exists = false;
    ResolveFile(path + ".json", &exists);
    if (!exists) return nullptr;
    auto& stack = s.loadingTemplates;
    if (auto at = std::find(stack.begin(), stack.end(), key); at != stack.end())
        throw DataError(key + ".json", "/object", "template cycle: " + Join(stack, static_cast<size_t>(at - stack.begin()), key));
    stack.push_back(key);
    Object* root = nullptr;
    try {
        root = &Loader::LoadTemplateFile(key + ".json", parsed);
    } catch (...) {
        stack.pop_back();
        throw;
    }
    stack.pop_back();
    s.templates[key] = root;
    return root;
}
}  // namespace

// Loaded resources are looked up before the file system is asked anything: a path
// with the same letters resolved to the same file when it was loaded.
Object* LoadTemplate(const std::string& path) { return LoadTemplateFrom(path, nullptr); }

Object* TemplateForField(const std::string& path, const LoadContext& ctx, const std::string& place) {
    try {
        CheckLetters(path + ".json");
    } catch (const DataError& e) {
        detail::ResourceFieldError(ctx, place, path, e);
    }
    const std::string key = Normalize(path);
    auto& stack = S().loadingTemplates;
    if (auto at = std::find(stack.begin(), stack.end(), key); at != stack.end())
        ctx.Fail(place, "template cycle: " + Join(stack, static_cast<size_t>(at - stack.begin()), key));
    Object* t = nullptr;
    try {
        t = LoadTemplate(path);
    } catch (const DataError& e) {
        detail::ResourceFieldError(ctx, place, path, e);
    }
    if (!t) ctx.Fail(place, "no template '" + path + "'");
    return t;
}

const Sprite* LoadSprite(const std::string& path) {
    const std::string key = Normalize(path);
    for (const char* ext : {".svg", ".png"}) {
        CheckLetters(path + ext);
        if (auto it = S().sprites.find(key + ext); it != S().sprites.end()) return it->second.get();
        bool exists = false;
        const fs::path file = ResolveFile(path + ext, &exists);
        if (exists) return LoadSpriteFile(key, ext, file);
    }
    return nullptr;
}

const AudioClip* LoadClip(const std::string& path) {
    CheckLetters(path + ".wav");
    const std::string key = Normalize(path);
    if (auto it = S().clips.find(key); it != S().clips.end()) return it->second.get();
    for (const char* ext : {".wav", ".ogg"}) {
        bool exists = false;
        const fs::path file = ResolveFile(path + ext, &exists);
        if (exists) return LoadClipFile(key, file);
    }
    return nullptr;
}

const PhysicsMaterial* LoadMaterial(const std::string& path) {
    CheckLetters(path + ".json");
    const std::string key = Normalize(path);
    if (auto it = S().materials.find(key); it != S().materials.end()) return it->second.get();
    bool exists = false;
    ResolveFile(path + ".json", &exists);
    if (!exists) return nullptr;
    return MaterialFromJson(key, ReadJson(key + ".json"));
}

std::vector<Asset> LoadAll(const std::string& folder) {
    const fs::path dir = Resolve(folder);
    const std::string base = Normalize(folder);
    std::vector<Asset> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;

    for (const std::string& name : FolderFiles(dir)) {
        const std::string ext = ExtensionOf(name);
        const std::string stem = name.substr(0, name.size() - ext.size());
        const std::string path = base.empty() ? stem : base + "/" + stem;
        Asset a;
        a.name = stem;
        a.path = path;
        if (ext == ".svg" || ext == ".png") {
            a.kind = AssetKind::Sprite;
            a.sprite = LoadSpriteFile(path, ext, Resolve(path, ext));
        } else if (ext == ".wav" || ext == ".ogg") {
            a.kind = AssetKind::AudioClip;
            a.clip = LoadClipFile(path, Resolve(path, ext));
        } else if (ext == ".json") {
            const std::string inner = ExtensionOf(stem);
            if (inner == ".svg" || inner == ".png") continue;  // a sprite's settings
            if (auto it = S().templates.find(path); it != S().templates.end()) {
                a.kind = AssetKind::Template;
                a.object = it->second;
            } else if (auto m = S().materials.find(path); m != S().materials.end()) {
                a.kind = AssetKind::PhysicsMaterial;
                a.material = m->second.get();
            } else {
                const Json j = ReadJson(path + ".json");
                if (j.is_object() && j.contains("object")) {
                    a.kind = AssetKind::Template;
                    a.object = LoadTemplateFrom(path, &j);
                } else if (j.is_object() && j.contains("physicsMaterial")) {
                    a.kind = AssetKind::PhysicsMaterial;
                    a.material = MaterialFromJson(path, j);
                } else if (j.is_object() && j.contains("scene")) {
                    continue;  // scenes load by name, not as assets
                } else {
                    throw DataError(path + ".json", "/", "not an asset: expected \"object\" or \"physicsMaterial\"");
                }
            }
            if (a.kind == AssetKind::Template) a.name = a.object->Name();
        } else {
            continue;  // not a resource kind (notes, sources of generated files)
        }
        out.push_back(std::move(a));
    }
    return out;
}

std::vector<const Sprite*> LoadedSprites() {
    std::vector<const Sprite*> out;
    out.reserve(S().sprites.size());
    for (const auto& [key, sprite] : S().sprites) out.push_back(sprite.get());
    return out;
}

uint64_t Generation() { return S().generation; }

ListingScope::ListingScope() { ++S().listingScopes; }
ListingScope::~ListingScope() {
    if (--S().listingScopes == 0) S().listings.clear();
}

void Clear() {
    Store& s = S();
    ++s.generation;
    s.prefetchers.clear();  // waits for them
    s.prefetched.clear();
    s.haveRealRoot = false;
    s.realRoot.reset();
    s.realFolders.clear();
    s.listings.clear();
    TemplateScene().DestroyAllNow();
    s.templates.clear();
    s.loadingTemplates.clear();
    s.sprites.clear();
    s.clips.clear();
    s.materials.clear();
}

}  // namespace Resources

}  // namespace sf
