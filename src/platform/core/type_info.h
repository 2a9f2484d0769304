#pragma once
// Run-time description of component classes: the name, the base class, a factory,
// the data fields (name -> member, used for loading templates and scenes and for
// copying objects) and the operations that can be called by name (delayed calls,
// named requests, button clicks).
//
// Declare in the class:      SF_COMPONENT(MyScript, sf::Component)
// Describe in one .cpp file: SF_DEFINE_COMPONENT(MyScript) {
//                                type.Field("speed", &MyScript::speed);
//                                type.Op("Jump", &MyScript::Jump);
//                            }
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>
#include <nlohmann/json.hpp>

namespace sf {

using Json = nlohmann::json;
class Component;
class Object;
struct LoadContext;
struct CopyContext;

struct FieldInfo {
    std::string name;
    // Reads the field from JSON (throws DataError with the place on bad values).
    std::function<void(Component&, const Json&, LoadContext&, const std::string& place)> load;
    // Copies the field from src to dst, remapping references into the copied tree.
    std::function<void(Component& dst, const Component& src, CopyContext&)> copy;
};

// The per-frame hooks a class overrides, as bits (frame hook bits): the engine's frame walks pass over
// the components of classes that keep the base's empty hook.
inline constexpr uint8_t kHookStart = 1, kHookPhysicsStep = 2, kHookFrame = 4, kHookAfterFrame = 8,
                         kAllFrameHooks = 15;

// An operation callable by name. The argument is the JSON value given by the
// caller (a button's argument in the scene data), null when there is none.
using OpFn = std::function<void(Component&, const Json& arg)>;

class TypeInfo {
public:
    // `declaredAs`: the class as its definition spells it and where ("sf::Image in
    // src/platform/ui/ui_image.cpp"), for messages about it.
    TypeInfo(std::string name, const TypeInfo* base, std::string declaredAs = {})
        : _name(std::move(name)), _base(base), _declaredAs(std::move(declaredAs)) {}
    const std::string& Name() const { return _name; }
    const std::string& DeclaredAs() const { return _declaredAs.empty() ? _name : _declaredAs; }
    const TypeInfo* Base() const { return _base; }
    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->_base)
            if (t == &other) return true;
        return false;
    }
    bool CanCreate() const { return static_cast<bool>(_create); }
    std::unique_ptr<Component> Create() const;
    // The most derived class's field of that name, the last declared where a class
    // declares it twice (as loading field after field would leave it).
    const FieldInfo* FindField(const std::string& name) const;
    // Own fields after the base class's fields.
    std::vector<const FieldInfo*> AllFields() const;
    // The same order, without building the list: for work done for every component.
    template <class Fn>
    void ForEachField(Fn&& fn) const {
        if (_base) _base->ForEachField(fn);
        for (const FieldInfo& f : _fields) fn(f);
    }
    // Looks through the base classes too; nullptr when no class in the chain has it.
    const OpFn* FindOp(const std::string& name) const;
    // Why `arg` cannot be the argument of operation `name` ("expected a number, found
    // \"abc\""); empty when it can, or when there is no such operation.
    std::string CheckOpArgument(const std::string& name, const Json& arg) const;
    // Frame hook bits of the class described. Only for an object of exactly that class:
    // a subclass that is not described itself may override more.
    uint8_t FrameHooks() const { return _frameHooks; }
    bool Describes(const std::type_info& cls) const { return _cppType && *_cppType == cls; }

    std::function<std::unique_ptr<Component>()> _create;
    std::vector<FieldInfo> _fields;
    std::map<std::string, OpFn> _ops;
    std::map<std::string, std::function<std::string(const Json&)>> _opArgChecks;
    uint8_t _frameHooks = kAllFrameHooks;
    const std::type_info* _cppType = nullptr;

private:
    std::string _name;
    const TypeInfo* _base;
    std::string _declaredAs;
};

// Every registered component class, by name (the name used in data files).
namespace TypeRegistry {
// Throws std::logic_error naming both classes when another class already has the name:
// data files name classes, so two of one name would make every file that names it
// mean one of them silently.
void Register(TypeInfo& info);
const TypeInfo* Find(const std::string& name);
std::vector<const TypeInfo*> All();
}  // namespace TypeRegistry

template <class M, class Enable = void>
struct FieldTraits;  // specialised in platform/data/fields.h and by modules for their own types

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class M>
    TypeBuilder& Field(const std::string& name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.load = [member](Component& c, const Json& j, LoadContext& ctx, const std::string& place) {
            FieldTraits<M>::Load(static_cast<T&>(c).*member, j, ctx, place);
        };
        f.copy = [member](Component& dst, const Component& src, CopyContext& ctx) {
            FieldTraits<M>::Copy(static_cast<T&>(dst).*member, static_cast<const T&>(src).*member, ctx);
        };
        _info._fields.push_back(std::move(f));
        return *this;
    }

    // Operations: any member function taking nothing or one int/float/bool/string;
    // its result, if any, is dropped. A call with an argument that is not of the
    // operation's kind throws std::invalid_argument (null gives the kind's default).
    template <class R>
    TypeBuilder& Op(const std::string& name, R (T::*fn)()) {
        _info._ops[name] = [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class R, class A>
    TypeBuilder& Op(const std::string& name, R (T::*fn)(A)) {
        using Arg = std::decay_t<A>;
        _info._ops[name] = [fn](Component& c, const Json& arg) {
            (static_cast<T&>(c).*fn)(ArgFromJson<Arg>(arg));
        };
        _info._opArgChecks[name] = [](const Json& arg) -> std::string {
            try {
                ArgFromJson<Arg>(arg);
                return {};
            } catch (const std::invalid_argument& e) {
                return e.what();
            }
        };
        return *this;
    }

private:
    template <class Arg>
    static Arg ArgFromJson(const Json& j) {
        if constexpr (std::is_same_v<Arg, std::string>) {
            if (j.is_string()) return j.get<std::string>();
            if (j.is_null()) return std::string();
            return j.dump();
        } else if constexpr (std::is_same_v<Arg, bool>) {
            if (j.is_boolean()) return j.get<bool>();
            if (j.is_number()) return j.get<double>() != 0;
            if (j.is_null()) return false;
            throw std::invalid_argument("expected true or false, found " + j.dump());
        } else if constexpr (std::is_arithmetic_v<Arg> || std::is_enum_v<Arg>) {
            if (j.is_number()) return static_cast<Arg>(j.get<double>());
            if (j.is_boolean()) return static_cast<Arg>(j.get<bool>() ? 1 : 0);
            if (j.is_null()) return Arg{};
            if (j.is_string()) {
                const std::string& s = j.get_ref<const std::string&>();
                size_t used = 0;
                double v = 0;
                try {
                    v = std::stod(s, &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                if (used > 0 && used == s.size() && std::isfinite(v)) return static_cast<Arg>(v);
            }
            throw std::invalid_argument("expected a number, found " + j.dump());
        } else {
            static_assert(sizeof(Arg) == 0, "operation argument must be a number, bool or string");
        }
    }
    TypeInfo& _info;
};

namespace detail {
std::string ShortTypeName(const char* qualified);  // "DravikGames::AudioManager" -> "AudioManager"
template <class T>
struct Registrar {
    Registrar() { TypeRegistry::Register(T::StaticType()); }
};
// The frame hook bits of a class from the types of &T::OnStart, &T::OnFrame...: a hook
// no class below Component declares keeps Component's member type. The types are
// taken where T's own members are in reach (its StaticType), as hooks may be private.
template <class Start, class PhysicsStep, class Frame, class AfterFrame>
constexpr uint8_t FrameHooksOf() {
    using Base = void (Component::*)();
    return static_cast<uint8_t>((std::is_same_v<Start, Base> ? 0 : kHookStart) |
                                (std::is_same_v<PhysicsStep, Base> ? 0 : kHookPhysicsStep) |
                                (std::is_same_v<Frame, Base> ? 0 : kHookFrame) |
                                (std::is_same_v<AfterFrame, Base> ? 0 : kHookAfterFrame));
}
template <class T>
std::unique_ptr<Component> CreateIfPossible() {
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) return nullptr;
    else return std::make_unique<T>();
}
}  // namespace detail

}  // namespace sf

#define SF_COMPONENT(T, BaseT)                                  \
public:                                                         \
    using Super = BaseT;                                        \
    static ::sf::TypeInfo& StaticType();                        \
    const ::sf::TypeInfo& Type() const override { return StaticType(); } \
private:

#define SF_CONCAT_INNER(a, b) a##b
#define SF_CONCAT(a, b) SF_CONCAT_INNER(a, b)

#define SF_DEFINE_COMPONENT_IMPL(T, DESCRIBE, REG)                                             \
    static void DESCRIBE(::sf::TypeBuilder<T>& type);                                          \
    ::sf::TypeInfo& T::StaticType() {                                                          \
        static ::sf::TypeInfo* info = [] {                                                     \
            auto* i = new ::sf::TypeInfo(::sf::detail::ShortTypeName(#T), &T::Super::StaticType(), \
                                         std::string(#T " in ") + __FILE__);                    \
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)        \
                i->_create = [] { return ::sf::detail::CreateIfPossible<T>(); };               \
            i->_frameHooks = ::sf::detail::FrameHooksOf<decltype(&T::OnStart), decltype(&T::OnPhysicsStep), \
                                                         decltype(&T::OnFrame), decltype(&T::OnAfterFrame)>(); \
            i->_cppType = &typeid(T);                                                          \
            ::sf::TypeBuilder<T> b(*i);                                                        \
            DESCRIBE(b);                                                                       \
            return i;                                                                          \
        }();                                                                                   \
        return *info;                                                                          \
    }                                                                                          \
    static ::sf::detail::Registrar<T> REG;                                                     \
    static void DESCRIBE([[maybe_unused]] ::sf::TypeBuilder<T>& type)

#define SF_DEFINE_COMPONENT(T) \
    SF_DEFINE_COMPONENT_IMPL(T, SF_CONCAT(sf_describe_, __LINE__), SF_CONCAT(sf_registrar_, __LINE__))
