/*
 * Turns words in scene data into enum values and back through one table, kNames, which the derived
 * FieldTraits supplies. Load scans it for an exact, case-sensitive match, and NameOf scans it by
 * value.
 */
#pragma once
// Enumerations written as words in scene data ("center", "radial"), for the UI widgets.
//   template <> struct FieldTraits<MyEnum> : NamedEnumTraits<MyEnum> {
//       static constexpr NamedValue<MyEnum> kNames[] = {{"a", MyEnum::A}, ...};
//   };
#include <string>
#include "platform/data/fields.h"

namespace sf {

template <class E>
struct NamedValue {
    const char* name;
    E value;
};

template <class E>
struct NamedEnumTraits {
    // Self is a template parameter because the derived FieldTraits is still incomplete when this
    // base is instantiated; its kNames is looked up only once Load is used.
    template <class Self = FieldTraits<E>>
    static void Load(E& out, const Json& j, LoadContext& ctx, const std::string& place) {
        std::string list;
        for (const NamedValue<E>& n : Self::kNames) list += (list.empty() ? "\"" : ", \"") + std::string(n.name) + "\"";
        if (!j.is_string()) ctx.Fail(place, "expected one of " + list + ", found " + detail::JsonTypeName(j));
        const std::string word = j.get<std::string>();
        for (const NamedValue<E>& n : Self::kNames)
            if (word == n.name) {
                out = n.value;
                return;
            }
        ctx.Fail(place, "'" + word + "' is not one of " + list);
    }
    static void Copy(E& dst, const E& src, CopyContext&) { dst = src; }
    template <class Self = FieldTraits<E>>
    static const char* NameOf(E value) {
        for (const NamedValue<E>& n : Self::kNames)
            if (n.value == value) return n.name;
        // Reached for a value that has no row in the table.
        return "?";
    }
};

}  // namespace sf
