#pragma once
// How each kind of field value is read from JSON and copied between objects.
//   numbers, bool, string        plain JSON values
//   Vec2 / Vec3 / Color          [x, y] / [x, y, z] / [r, g, b, a] (0..1; a optional)
//   enums                        integers
//   std::vector<T>               arrays
//   Handle<Object>, Handle<T>    {"ref": "path/in/this/file"} or {"template": "Prefabs/..."}
//                                (null for none); copies remap references into the copy
//   records (a struct with       objects with the record's fields
//     static void Fields(RecordFields<T>&))
// Resource pointers (sprites, clips, materials) are added in platform/data/resources.h.
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>
#include "platform/core/component.h"
#include "platform/data/data_error.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"

namespace sf {

class Scene;

// State of one file being loaded.
struct LoadContext {
    std::string file;                       // for messages, relative to assets/
    Object* root = nullptr;                 // template root; null for a scene
    Scene* scene = nullptr;                 // the scene the objects are built in
    std::vector<std::function<void()>> fixups;  // run once the whole file is built
    int depth = 0;                          // children levels below the entry being filled
    // Finds an object by path inside the file being loaded (nullptr when missing).
    Object* FindInFile(const std::string& path) const;
    [[noreturn]] void Fail(const std::string& place, const std::string& message) const {
        throw DataError(file, place, message);
    }
};

// State of one copy: original -> copy, for remapping references.
struct CopyContext {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    template <class T>
    T* Map(T* original) const {
        if (!original) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            auto it = objects.find(original);
            return it == objects.end() ? original : static_cast<T*>(it->second);
        } else {
            auto it = components.find(original);
            return it == components.end() ? original : static_cast<T*>(it->second);
        }
    }
};

namespace Resources {
// The template stored at `path` (without extension), loaded on first use; throws
// DataError when there is none. Defined in resources.cpp.
Object* TemplateForField(const std::string& path, const LoadContext& ctx, const std::string& place);
}  // namespace Resources

namespace detail {
std::string JsonTypeName(const Json& j);
float ReadFloat(const Json& j, const LoadContext& ctx, const std::string& place);
}  // namespace detail

// ---- plain values ----
template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static void Load(M& out, const Json& j, LoadContext& ctx, const std::string& place) {
        if (!j.is_number()) ctx.Fail(place, "expected a number, found " + detail::JsonTypeName(j));
        if constexpr (std::is_integral_v<M>) {
            if (!j.is_number_integer() && !j.is_number_unsigned()) ctx.Fail(place, "expected an integer");
            if constexpr (std::is_unsigned_v<M>) {
                if (j.is_number_integer() && j.get<int64_t>() < 0) ctx.Fail(place, "expected a non-negative integer");
            }
        }
        out = j.get<M>();
    }
    static void Copy(M& dst, const M& src, CopyContext&) { dst = src; }
};

template <>
struct FieldTraits<bool> {
    static void Load(bool& out, const Json& j, LoadContext& ctx, const std::string& place) {
        if (!j.is_boolean()) ctx.Fail(place, "expected true or false, found " + detail::JsonTypeName(j));
        out = j.get<bool>();
    }
    static void Copy(bool& dst, const bool& src, CopyContext&) { dst = src; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Load(E& out, const Json& j, LoadContext& ctx, const std::string& place) {
        if (!j.is_number_integer()) ctx.Fail(place, "expected an integer, found " + detail::JsonTypeName(j));
        out = static_cast<E>(j.get<int64_t>());
    }
    static void Copy(E& dst, const E& src, CopyContext&) { dst = src; }
};

template <>
struct FieldTraits<std::string> {
    static void Load(std::string& out, const Json& j, LoadContext& ctx, const std::string& place) {
        if (!j.is_string()) ctx.Fail(place, "expected a string, found " + detail::JsonTypeName(j));
        out = j.get<std::string>();
    }
    static void Copy(std::string& dst, const std::string& src, CopyContext&) { dst = src; }
};

template <>
struct FieldTraits<Vec2> {
    static void Load(Vec2& out, const Json& j, LoadContext& ctx, const std::string& place) {
        if (!j.is_array() || j.size() != 2) ctx.Fail(place, "expected [x, y]");
        out = {detail::ReadFloat(j[0], ctx, place + "/0"), detail::ReadFloat(j[1], ctx, place + "/1")};
    }
    static void Copy(Vec2& dst, const Vec2& src, CopyContext&) { dst = src; }
};

template <>
struct FieldTraits<Vec3> {
    static void Load(Vec3& out, const Json& j, LoadContext& ctx, const std::string& place) {
        if (!j.is_array() || j.size() < 2 || j.size() > 3) ctx.Fail(place, "expected [x, y] or [x, y, z]");
        out = {detail::ReadFloat(j[0], ctx, place + "/0"), detail::ReadFloat(j[1], ctx, place + "/1"),
               j.size() == 3 ? detail::ReadFloat(j[2], ctx, place + "/2") : 0.0f};
    }
    static void Copy(Vec3& dst, const Vec3& src, CopyContext&) { dst = src; }
};

template <>
struct FieldTraits<Color> {
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void Load(Color& out, const Json& j, LoadContext& ctx, const std::string& place);
    static void Copy(Color& dst, const Color& src, CopyContext&) { dst = src; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Load(std::vector<T>& out, const Json& j, LoadContext& ctx, const std::string& place) {
        if (!j.is_array()) ctx.Fail(place, "expected an array, found " + detail::JsonTypeName(j));
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            FieldTraits<T>::Load(out[i], j[i], ctx, place + "/" + std::to_string(i));
    }
    static void Copy(std::vector<T>& dst, const std::vector<T>& src, CopyContext& ctx) {
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::Copy(dst[i], src[i], ctx);
    }
};

namespace detail {
// Reads {"ref": path} or {"template": path}; the object is set now (template) or by
// a fixup once the file is built (ref). `assign` receives the object.
void LoadObjectRef(const Json& j, LoadContext& ctx, const std::string& place,
                   std::function<void(Object*)> assign);
}  // namespace detail

template <>
struct FieldTraits<Handle<Object>> {
    static void Load(Handle<Object>& out, const Json& j, LoadContext& ctx, const std::string& place) {
        Handle<Object>* target = &out;
        detail::LoadObjectRef(j, ctx, place, [target](Object* o) { target->Reset(o); });
    }
    static void Copy(Handle<Object>& dst, const Handle<Object>& src, CopyContext& ctx) {
        dst.Reset(src.Alive() ? ctx.Map(src.Raw()) : nullptr);
    }
};

template <class T>
struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Load(Handle<T>& out, const Json& j, LoadContext& ctx, const std::string& place) {
        Handle<T>* target = &out;
        const LoadContext* c = &ctx;
        detail::LoadObjectRef(j, ctx, place, [target, c, place](Object* o) {
            if (!o) { target->Reset(); return; }
            T* comp = o->GetComponent<T>();
            if (!comp) c->Fail(place, "object '" + o->Name() + "' has no " + T::StaticType().Name());
            target->Reset(comp);
        });
    }
    static void Copy(Handle<T>& dst, const Handle<T>& src, CopyContext& ctx) {
        dst.Reset(src.Alive() ? ctx.Map(src.Raw()) : nullptr);
    }
};

// ---- records: plain structs with their own field table ----
template <class R>
class RecordFields {
public:
    struct Entry {
        std::string name;
        std::function<void(R&, const Json&, LoadContext&, const std::string&)> load;
        std::function<void(R&, const R&, CopyContext&)> copy;
    };
    template <class M>
    RecordFields& Field(const std::string& name, M R::*member) {
        _entries.push_back({name,
            [member](R& r, const Json& j, LoadContext& ctx, const std::string& place) {
                FieldTraits<M>::Load(r.*member, j, ctx, place);
            },
            [member](R& d, const R& s, CopyContext& ctx) { FieldTraits<M>::Copy(d.*member, s.*member, ctx); }});
        return *this;
    }
    const std::vector<Entry>& Entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

template <class R>
concept Record = requires(RecordFields<R>& f) { R::Fields(f); };

template <Record R>
struct FieldTraits<R> {
    static const RecordFields<R>& Table() {
        static RecordFields<R> table = [] { RecordFields<R> t; R::Fields(t); return t; }();
        return table;
    }
    static void Load(R& out, const Json& j, LoadContext& ctx, const std::string& place) {
        if (!j.is_object()) ctx.Fail(place, "expected an object, found " + detail::JsonTypeName(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto& e : Table().Entries())
                if (e.name == it.key()) { e.load(out, it.value(), ctx, place + "/" + it.key()); known = true; break; }
            if (!known) ctx.Fail(place + "/" + it.key(), "unknown field '" + it.key() + "'");
        }
    }
    static void Copy(R& dst, const R& src, CopyContext& ctx) {
        for (auto& e : Table().Entries()) e.copy(dst, src, ctx);
    }
};

}  // namespace sf
