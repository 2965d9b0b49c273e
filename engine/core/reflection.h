// Component types by class name, with their reflected fields and callable methods. Each component
// class has one `static void reflect(Reflector<T>&)` that lists them; the same list serves content
// loading, validation, the inspector and the scenario runner.
//
//   struct Speedometer : Component {
//       float speed = 0;
//       Ref<Entity> needle;
//       std::vector<LapRecord> laps;          // LapRecord has its own reflect (a record)
//       void Reset() { speed = 0; }
//       static void reflect(Reflector<Speedometer>& r) {
//           r.field("speed", &Speedometer::speed);
//           r.field("needle", &Speedometer::needle);
//           r.field("laps", &Speedometer::laps);
//           r.method("Reset", &Speedometer::Reset);
//       }
//   };
//   TypeRegistry::global().add<Speedometer>("Speedometer");
//
// Field kinds: bool, int32, float, text, Vec2, Vec3, Color, rotation (Quat, written as Euler
// angles), scene names, asset names, references to an entity or a component, events, lists of any
// kind, and records (plain structs with their own reflect).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/asset_name.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/run_static.h"
#include "engine/core/snapshot.h"
#include "engine/core/value.h"

namespace eyrie {

enum class FieldKind {
    Bool,
    Int,
    Float,
    Text,
    Vector2,
    Vector,
    Colour,
    Rotation,
    SceneName,
    Asset,
    EntityRef,
    ComponentRef,
    Event,
    Array,
    Record,
};

// Scalar kinds read and write as one Value; the others are walked (arrays, records) or resolved
// (references, events).
bool isScalar(FieldKind kind);

struct FieldType;

// One reflected field of a component or record: a member (with an address) or a property (a
// scalar reached through functions).
struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void*)> address;           // members: the field inside its owner
    std::function<Value(const void*)> get;         // properties
    std::function<void(void*, const Value&)> set;  // properties; null when read-only
    // Views: a list or record built from the owner on each read, never written (an animator's layers).
    std::function<Snapshot(const void*)> view;

    // The address of the field's storage inside `owner`; null for properties and views.
    void* locate(void* owner) const { return address ? address(owner) : nullptr; }
    // Scalar kinds only: the current value (rotations as Euler angles, names as texts).
    Value read(const void* owner) const;
    // Scalar kinds only; `value` already has the field's value kind. False when read-only.
    bool write(void* owner, const Value& value) const;
};

// Everything the engine knows about one C++ type that fields can have. One instance per type.
struct FieldType {
    FieldKind kind = FieldKind::Int;
    std::string name;  // "float", "LevelsData"; use typeLabel() for the full name of lists and references

    // Scalars: the Value kind they read and write as, and how.
    ValueKind valueKind = ValueKind::None;
    Value (*read)(const void*) = nullptr;
    void (*write)(void*, const Value&) = nullptr;
    AssetKind asset = AssetKind::Mesh;  // Asset fields

    // References: the target's component of the field's class (ComponentRef), and the stored target.
    std::type_index target = typeid(void);
    Component* (*pick)(const Entity&) = nullptr;
    Object* (*getRef)(const void*) = nullptr;
    void (*setRef)(void*, Object*) = nullptr;  // Entity* for EntityRef, Component* for ComponentRef

    // Arrays.
    const FieldType* element = nullptr;
    std::size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;

    // Records.
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view fieldName) const;
};

struct MethodInfo {
    std::string name;
    ValueKind argument = ValueKind::None;  // None: takes no argument
    bool sceneArgument = false;            // the text argument names a scene of the build
    std::function<void(Component&, const Value&)> call;
    // What is wrong with an argument content passes (a level button's number that is not a number),
    // or nullopt when it is fine; the content check reports it at the call. Null: any value of the
    // kind will do.
    std::function<std::optional<std::string>(const Value&)> checkArgument;
};

// A method of two or more arguments. Events and content pass one argument at most, so these are kept
// apart from `methods`: code and scenarios call them by name with every argument.
struct MultiArgumentMethodInfo {
    std::string name;
    std::vector<ValueKind> arguments;  // in order; each bool, int, float or text
    // `values` has one value per argument, each already of its argument's kind.
    std::function<void(Component&, std::span<const Value> values)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    unsigned hooks = kAllHooks;
    // How the frame loop calls the hooks of a component that `create` made (exactly this class).
    const HookCalls* calls = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    void* (*self)(Component&) = nullptr;  // the component as its own class, where fields are found
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<MultiArgumentMethodInfo> multiArgumentMethods;
    // The class's single `instance`, when it declares one; read when an event calls it.
    std::function<Component*()> instance;
    // Checks the component's fields agree with each other once content has set them (a transition
    // naming a state the machine has); each message is one problem. Null when there is nothing to check.
    std::function<void(const Component&, std::vector<std::string>&)> check;
    // Checks that need the whole file built: references resolved (a reference that must name an object)
    // and the object's other components in place. The loader runs them on the final values, a template
    // copy's after the overrides that changed it. Null when there is nothing to check.
    std::function<void(const Component&, std::vector<std::string>&)> checkBuilt;

    const FieldInfo* field(std::string_view fieldName) const;
    const MethodInfo* method(std::string_view methodName) const;
    const MultiArgumentMethodInfo* multiArgumentMethod(std::string_view methodName) const;
};

template <class T>
class Reflector;

template <class T>
concept Reflectable = requires(Reflector<T>& r) {
    T::reflect(r);
};

template <class V>
const FieldType& fieldTypeOf();

namespace detail {

template <class V>
struct IsVector : std::false_type {};
template <class V>
struct IsVector<std::vector<V>> : std::true_type {
    using Element = V;
};
template <class V>
struct IsRef : std::false_type {};
template <class V>
struct IsRef<Ref<V>> : std::true_type {
    using Target = V;
};
template <class V>
struct IsAssetName : std::false_type {};
template <AssetKind K>
struct IsAssetName<AssetName<K>> : std::true_type {
    static constexpr AssetKind kind = K;
};

template <class V>
constexpr ValueKind scalarValueKind() {
    if constexpr (std::is_same_v<V, bool>)
        return ValueKind::Bool;
    else if constexpr (std::is_same_v<V, std::int32_t>)
        return ValueKind::Int;
    else if constexpr (std::is_same_v<V, float>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, SceneName> ||
                       IsAssetName<V>::value)
        return ValueKind::Text;
    else if constexpr (std::is_same_v<V, Vec2>)
        return ValueKind::Vector2;
    else if constexpr (std::is_same_v<V, Vec3> || std::is_same_v<V, Quat>)
        return ValueKind::Vector;
    else if constexpr (std::is_same_v<V, Color>)
        return ValueKind::Colour;
    else
        return ValueKind::None;
}

template <class V>
Value readScalar(const void* p) {
    const V& v = *static_cast<const V*>(p);
    if constexpr (std::is_same_v<V, Quat>)
        return Value(eulerFromQuat(v));
    else if constexpr (std::is_same_v<V, SceneName> || IsAssetName<V>::value)
        return Value(v.name);
    else
        return Value(v);
}

template <class V>
void writeScalar(void* p, const Value& value) {
    V& v = *static_cast<V*>(p);
    if constexpr (std::is_same_v<V, Quat>)
        v = quatFromEuler(std::get<Vec3>(value));
    else if constexpr (std::is_same_v<V, SceneName> || IsAssetName<V>::value)
        v.name = std::get<std::string>(value);
    else
        v = std::get<V>(value);
}

template <class V>
FieldType makeFieldType() {
    FieldType t;
    if constexpr (scalarValueKind<V>() != ValueKind::None) {
        t.valueKind = scalarValueKind<V>();
        t.read = &readScalar<V>;
        t.write = &writeScalar<V>;
        if constexpr (std::is_same_v<V, bool>) {
            t.kind = FieldKind::Bool, t.name = "bool";
        } else if constexpr (std::is_same_v<V, std::int32_t>) {
            t.kind = FieldKind::Int, t.name = "int";
        } else if constexpr (std::is_same_v<V, float>) {
            t.kind = FieldKind::Float, t.name = "float";
        } else if constexpr (std::is_same_v<V, std::string>) {
            t.kind = FieldKind::Text, t.name = "text";
        } else if constexpr (std::is_same_v<V, SceneName>) {
            t.kind = FieldKind::SceneName, t.name = "scene name";
        } else if constexpr (IsAssetName<V>::value) {
            t.kind = FieldKind::Asset, t.asset = IsAssetName<V>::kind;
            t.name = std::string(assetKindName(t.asset)) + " name";
        } else if constexpr (std::is_same_v<V, Vec2>) {
            t.kind = FieldKind::Vector2, t.name = "Vec2";
        } else if constexpr (std::is_same_v<V, Vec3>) {
            t.kind = FieldKind::Vector, t.name = "Vec3";
        } else if constexpr (std::is_same_v<V, Quat>) {
            t.kind = FieldKind::Rotation, t.name = "rotation";
        } else {
            t.kind = FieldKind::Colour, t.name = "Color";
        }
    } else if constexpr (IsRef<V>::value) {
        using Target = typename IsRef<V>::Target;
        t.getRef = [](const void* p) -> Object* { return static_cast<const V*>(p)->get(); };
        if constexpr (std::is_same_v<Target, Entity>) {
            t.kind = FieldKind::EntityRef, t.name = "Ref<Entity>";
            t.setRef = [](void* p, Object* o) { *static_cast<V*>(p) = static_cast<Entity*>(o); };
        } else {
            static_assert(std::is_base_of_v<Component, Target>, "references name entities or components");
            t.kind = FieldKind::ComponentRef;
            t.target = typeid(Target);
            t.pick = [](const Entity& e) -> Component* { return e.get<Target>(); };
            t.setRef = [](void* p, Object* o) {
                *static_cast<V*>(p) = dynamic_cast<Target*>(static_cast<Component*>(o));
            };
        }
    } else if constexpr (std::is_same_v<V, Event>) {
        t.kind = FieldKind::Event, t.name = "event";
    } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::Element;
        t.kind = FieldKind::Array;
        t.element = &fieldTypeOf<E>();
        t.name = "list of " + t.element->name;
        t.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
        t.resize = [](void* p, std::size_t n) { static_cast<V*>(p)->resize(n); };
        t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
    } else {
        static_assert(Reflectable<V>,
                      "this field type cannot be reflected (give the struct a reflect function)");
        t.kind = FieldKind::Record;
        Reflector<V> reflector(t.fields, nullptr);
        V::reflect(reflector);
        t.name = reflector.recordName().empty() ? std::string("record") : reflector.recordName();
    }
    return t;
}

}  // namespace detail

// The descriptor of a field type, built once on first use.
template <class V>
const FieldType& fieldTypeOf() {
    static const FieldType type = detail::makeFieldType<V>();
    return type;
}

// A snapshot (snapshot.h) holding `record`: a record with its own reflect, or a list.
template <class R>
Snapshot snapshotOf(R record) {
    static_assert(Reflectable<R> || detail::IsVector<R>::value, "a snapshot holds a record or a list");
    return Snapshot{&fieldTypeOf<R>(), std::make_shared<R>(std::move(record))};
}

// How messages and the inspector name a field type: "float", "Ref<Slider>", "list of LevelsData".
// Built on use, since a referenced component class may register after the field's type was made.
std::string typeLabel(const FieldType& type);
// The component class a component reference names ("Slider"); "Component" when it is not registered.
std::string referencedComponentName(const FieldType& type);

// Lists a component's or record's fields and methods. Records use `field` (and `named`) only.
template <class T>
class Reflector {
  public:
    Reflector(std::vector<FieldInfo>& fields, ComponentType* component)
        : fields_(fields), component_(component) {}

    template <class V>
    void field(std::string name, V T::*member) {
        fields_.push_back(
            FieldInfo{std::move(name), &fieldTypeOf<V>(),
                      [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); }, nullptr,
                      nullptr, nullptr});
    }

    // A private value the class lets tests and the inspector read, never write: content and scenarios
    // cannot set it, and only scalars may be opted in.
    template <class V>
    void readOnly(std::string name, V T::*member) {
        property<V>(
            std::move(name), [member](const T& owner) { return owner.*member; }, nullptr);
    }

    // A list or record (V) built from the component on each read: what it is doing, shown as values
    // (read-only, like a property, but walked as fields are).
    template <class V>
    void view(std::string name, std::function<V(const T&)> build) {
        static_assert(detail::scalarValueKind<V>() == ValueKind::None, "scalar views are properties");
        fields_.push_back(FieldInfo{
            std::move(name), &fieldTypeOf<V>(), nullptr, nullptr, nullptr, [build](const void* owner) {
                return Snapshot{&fieldTypeOf<V>(), std::make_shared<V>(build(*static_cast<const T*>(owner)))};
            }});
    }

    // A scalar reached through functions instead of a member; `set` may be null (read-only).
    template <class V>
    void property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        static_assert(detail::scalarValueKind<V>() != ValueKind::None, "properties are scalar");
        FieldInfo info{std::move(name),
                       &fieldTypeOf<V>(),
                       nullptr,
                       [get](const void* owner) {
                           V v = get(*static_cast<const T*>(owner));
                           return detail::readScalar<V>(&v);
                       },
                       nullptr,
                       nullptr};
        if (set) {
            info.set = [set](void* owner, const Value& value) {
                V v{};
                detail::writeScalar<V>(&v, value);
                set(*static_cast<T*>(owner), std::move(v));
            };
        }
        fields_.push_back(std::move(info));
    }

    void method(std::string name, void (T::*fn)()) {
        component().methods.push_back(
            MethodInfo{std::move(name),
                       ValueKind::None,
                       false,
                       [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); },
                       {}});
    }
    template <class A>
    void method(std::string name, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        constexpr ValueKind kind = detail::scalarValueKind<Arg>();
        static_assert(kind == ValueKind::Bool || kind == ValueKind::Int || kind == ValueKind::Float ||
                          kind == ValueKind::Text,
                      "methods called by name take no argument, or one bool, int, float, text or scene name");
        component().methods.push_back(MethodInfo{std::move(name),
                                                 kind,
                                                 std::is_same_v<Arg, SceneName>,
                                                 [fn](Component& c, const Value& v) {
                                                     Arg arg{};
                                                     detail::writeScalar<Arg>(&arg, v);
                                                     (static_cast<T&>(c).*fn)(std::move(arg));
                                                 },
                                                 {}});
    }

    // A method of two or more arguments (bool, int, float or text each); one that returns a routine
    // starts it on the component, as the class's own code would.
    template <class A, class B, class... More>
    void method(std::string name, void (T::*fn)(A, B, More...)) {
        addMultiArgument<A, B, More...>(std::move(name), [fn](T& self, auto&&... args) {
            (self.*fn)(std::forward<decltype(args)>(args)...);
        });
    }
    template <class A, class B, class... More>
    void method(std::string name, Routine (T::*fn)(A, B, More...)) {
        addMultiArgument<A, B, More...>(std::move(name), [fn](T& self, auto&&... args) {
            self.startRoutine((self.*fn)(std::forward<decltype(args)>(args)...));
        });
    }

    // A method whose text argument must also pass `problem` (nullopt: fine; otherwise why not),
    // checked when content binds a call to it.
    template <class A>
    void method(std::string name, void (T::*fn)(A), std::optional<std::string> (*problem)(std::string_view)) {
        static_assert(std::is_same_v<std::remove_cvref_t<A>, std::string>,
                      "argument checks are for text arguments");
        method(name, fn);
        component().methods.back().checkArgument = [problem](const Value& v) -> std::optional<std::string> {
            const std::string* text = std::get_if<std::string>(&v);
            return text ? problem(*text) : std::nullopt;
        };
    }

    // The class-wide single instance that events may name as their target.
    void instance(RunStatic<Ref<T>>* slot) {
        component().instance = [slot]() -> Component* { return slot->get().get(); };
    }

    // The check content must pass once the fields are set (see ComponentType::check).
    void check(void (T::*fn)(std::vector<std::string>& problems) const) {
        component().check = [fn](const Component& c, std::vector<std::string>& problems) {
            (static_cast<const T&>(c).*fn)(problems);
        };
    }

    // The check content must pass once its whole file is built (see ComponentType::checkBuilt).
    void checkBuilt(void (T::*fn)(std::vector<std::string>& problems) const) {
        component().checkBuilt = [fn](const Component& c, std::vector<std::string>& problems) {
            (static_cast<const T&>(c).*fn)(problems);
        };
    }

    // A record's name, as messages show it.
    void named(std::string name) { recordName_ = std::move(name); }
    const std::string& recordName() const { return recordName_; }

  private:
    template <class... Args, class Invoke>
    void addMultiArgument(std::string name, Invoke invoke) {
        static_assert(((detail::scalarValueKind<std::remove_cvref_t<Args>>() == ValueKind::Bool ||
                        detail::scalarValueKind<std::remove_cvref_t<Args>>() == ValueKind::Int ||
                        detail::scalarValueKind<std::remove_cvref_t<Args>>() == ValueKind::Float ||
                        detail::scalarValueKind<std::remove_cvref_t<Args>>() == ValueKind::Text) &&
                       ...),
                      "methods called by name take bool, int, float or text arguments");
        component().multiArgumentMethods.push_back(MultiArgumentMethodInfo{
            std::move(name),
            {detail::scalarValueKind<std::remove_cvref_t<Args>>()...},
            [invoke](Component& c, std::span<const Value> values) {
                callWith<Args...>(static_cast<T&>(c), values, invoke, std::index_sequence_for<Args...>{});
            }});
    }
    template <class... Args, class Invoke, std::size_t... I>
    static void callWith(T& self, std::span<const Value> values, const Invoke& invoke,
                         std::index_sequence<I...>) {
        invoke(self, argumentFrom<std::remove_cvref_t<Args>>(values[I])...);
    }
    template <class Arg>
    static Arg argumentFrom(const Value& value) {
        Arg arg{};
        detail::writeScalar<Arg>(&arg, value);
        return arg;
    }

    ComponentType& component() {
        // Records have fields only; a method on a record is a programming error caught at start-up.
        if (!component_)
            throw std::logic_error("records cannot have methods or instances");
        return *component_;
    }

    std::vector<FieldInfo>& fields_;
    ComponentType* component_;
    std::string recordName_;
};

// A component's scalar field by its registered type: the value, or false when read-only.
Value readField(const Component& component, const FieldInfo& field);
bool writeField(Component& component, const FieldInfo& field, const Value& value);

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
    type->calls = &hookCallsOf<T>();
    type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    type->self = [](Component& c) -> void* { return static_cast<T*>(&c); };
    if constexpr (Reflectable<T>) {
        Reflector<T> reflector(type->fields, type.get());
        T::reflect(reflector);
    }
    return insert(std::move(type));
}

}  // namespace eyrie
