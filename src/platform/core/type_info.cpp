/*
 * Looks up fields and operations by walking from a class to its bases, so the nearest class wins,
 * and keeps the table that maps names to class descriptions. Registration fills that table, and
 * the lookups by name read it afterwards.
 */
#include "platform/core/type_info.h"
#include <map>
#include <stdexcept>
#include "platform/core/component.h"

namespace sf {

// Null for a class without a factory, such as an abstract one.
std::unique_ptr<Component> TypeInfo::Create() const { return _create ? _create() : nullptr; }

const FieldInfo* TypeInfo::FindField(const std::string& name) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        for (auto f = t->_fields.rbegin(); f != t->_fields.rend(); ++f)
            if (f->name == name) return &*f;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    // The pointers lead into the classes' own field vectors, so adding a field later can
    // invalidate them.
    ForEachField([&](const FieldInfo& f) { out.push_back(&f); });
    return out;
}

const OpFn* TypeInfo::FindOp(const std::string& name) const {
    for (const TypeInfo* t = this; t; t = t->_base) {
        auto it = t->_ops.find(name);
        if (it != t->_ops.end()) return &it->second;
    }
    return nullptr;
}

std::string TypeInfo::CheckOpArgument(const std::string& name, const Json& arg) const {
    for (const TypeInfo* t = this; t; t = t->_base) {
        // Stops at the class whose operation FindOp would return. If that one takes no argument it
        // has no check, and a base class's check of the same name must not apply.
        if (!t->_ops.count(name)) continue;
        auto it = t->_opArgChecks.find(name);
        return it == t->_opArgChecks.end() ? std::string() : it->second(arg);
    }
    return {};
}

namespace TypeRegistry {
namespace {
std::map<std::string, TypeInfo*>& Map() {
    // Built on first use, because registrars in other source files run during static
    // initialisation, in no fixed order between files.
    static std::map<std::string, TypeInfo*> m;
    return m;
}
}  // namespace
void Register(TypeInfo& info) {
    // emplace keeps an existing entry, so registering the same description twice does nothing.
    auto [it, added] = Map().emplace(info.Name(), &info);
    if (!added && it->second != &info)
        throw std::logic_error("two component classes are named '" + info.Name() + "': " +
                               it->second->DeclaredAs() + " and " + info.DeclaredAs());
}
const TypeInfo* Find(const std::string& name) {
    auto it = Map().find(name);
    return it == Map().end() ? nullptr : it->second;
}
std::vector<const TypeInfo*> All() {
    // Comes out sorted by name, the map's order.
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Map()) out.push_back(t);
    return out;
}
}  // namespace TypeRegistry

namespace detail {
std::string ShortTypeName(const char* qualified) {
    std::string s(qualified);
    // Cuts after the last "::", so "a::b::C" gives "C"; a name without one is returned whole.
    auto pos = s.rfind("::");
    return pos == std::string::npos ? s : s.substr(pos + 2);
}
}  // namespace detail

}  // namespace sf
