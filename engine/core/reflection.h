// Component types by class name, with their reflected fields and callable methods. Each component
// class has one `static void reflect(Reflector<T>&)` that lists them; the same list serves content
// loading, validation, the inspector and the scenario runner.
//
//   struct Speedometer : Component {
//       float speed = 0;
//       void Reset() { speed = 0; }
//       static void reflect(Reflector<Speedometer>& r) { r.field("speed", &Speedometer::speed);
//       r.method("Reset", &Speedometer::Reset); }
//   };
//   TypeRegistry::global().add<Speedometer>("Speedometer");
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value.h"

namespace eyrie {

struct FieldInfo {
    std::string name;
    ValueKind kind = ValueKind::None;
    std::function<Value(const Component&)> get;
    std::function<void(Component&, const Value&)> set;  // the value already has `kind`
};

struct MethodInfo {
    std::string name;
    ValueKind argument = ValueKind::None;  // None: takes no argument
    std::function<void(Component&, const Value&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    unsigned hooks = kAllHooks;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view fieldName) const;
    const MethodInfo* method(std::string_view methodName) const;
};

template <class T>
class Reflector {
  public:
    explicit Reflector(ComponentType& type) : type_(type) {}

    template <class V>
    void field(std::string name, V T::*member) {
        constexpr ValueKind kind = kindFor<V>();
        static_assert(kind != ValueKind::None, "this field kind cannot be reflected");
        type_.fields.push_back(FieldInfo{
            std::move(name), kind,
            [member](const Component& c) { return Value(static_cast<const T&>(c).*member); },
            [member](Component& c, const Value& v) { static_cast<T&>(c).*member = std::get<V>(v); }});
    }

    // A value reached through functions instead of a member.
    template <class V>
    void property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        constexpr ValueKind kind = kindFor<V>();
        type_.fields.push_back(FieldInfo{
            std::move(name), kind, [get](const Component& c) { return Value(get(static_cast<const T&>(c))); },
            [set](Component& c, const Value& v) {
                if (set)
                    set(static_cast<T&>(c), std::get<V>(v));
            }});
    }

    void method(std::string name, void (T::*fn)()) {
        type_.methods.push_back(MethodInfo{std::move(name), ValueKind::None,
                                           [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
    }
    template <class A>
    void method(std::string name, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        constexpr ValueKind kind = kindFor<Arg>();
        static_assert(kind != ValueKind::None, "this argument kind cannot be passed by name");
        type_.methods.push_back(MethodInfo{std::move(name), kind, [fn](Component& c, const Value& v) {
                                               (static_cast<T&>(c).*fn)(std::get<Arg>(v));
                                           }});
    }

  private:
    template <class V>
    static constexpr ValueKind kindFor() {
        if constexpr (std::is_same_v<V, bool>)
            return ValueKind::Bool;
        else if constexpr (std::is_same_v<V, std::int32_t>)
            return ValueKind::Int;
        else if constexpr (std::is_same_v<V, float>)
            return ValueKind::Float;
        else if constexpr (std::is_same_v<V, std::string>)
            return ValueKind::Text;
        else if constexpr (std::is_same_v<V, Vec3>)
            return ValueKind::Vector;
        else if constexpr (std::is_same_v<V, Color>)
            return ValueKind::Colour;
        else
            return ValueKind::None;
    }

    ComponentType& type_;
};

template <class T>
concept Reflectable = requires(Reflector<T>& r) {
    T::reflect(r);
};

class TypeRegistry {
  public:
    // The types are code, so one registry serves every run in the process.
    static TypeRegistry& global();

    template <class T>
    const ComponentType& add(std::string name);
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    std::vector<const ComponentType*> all() const;  // sorted by name

  private:
    const ComponentType& insert(std::unique_ptr<ComponentType> type);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, const ComponentType*> byName_;
    std::unordered_map<std::type_index, const ComponentType*> byType_;
};

template <class T>
const ComponentType& TypeRegistry::add(std::string name) {
    if (const ComponentType* existing = find(name)) {
        return *existing;
    }
    auto type = std::make_unique<ComponentType>();
    type->name = std::move(name);
    type->type = typeid(T);
    type->hooks = hooksOf<T>();
    type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (Reflectable<T>) {
        Reflector<T> reflector(*type);
        T::reflect(reflector);
    }
    return insert(std::move(type));
}

}  // namespace eyrie
