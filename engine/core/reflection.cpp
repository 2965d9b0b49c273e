/*
 * Looks up registered component types and reads or writes their fields as Value without knowing
 * the C++ class. The registry owns the types and finds them by name or by type index; a type's
 * fields then work on the address its self function gives for a component. A lookup that finds
 * nothing returns null, and a component without type information reads as an empty Value and
 * refuses writes.
 */
#include "engine/core/reflection.h"

#include <algorithm>

namespace eyrie {

bool isScalar(FieldKind kind) {
    switch (kind) {
        case FieldKind::EntityRef:
        case FieldKind::ComponentRef:
        case FieldKind::Event:
        case FieldKind::Array:
        case FieldKind::Record:
            return false;
        default:
            return true;
    }
}

Value FieldInfo::read(const void* owner) const {
    // The getter goes first here, while write tries the storage first. A field without a getter
    // needs address as soon as its type has read.
    if (get)
        return get(owner);
    return type->read ? type->read(address(const_cast<void*>(owner))) : Value{};
}

bool FieldInfo::write(void* owner, const Value& value) const {
    if (address && type->write) {
        type->write(address(owner), value);
        return true;
    }
    // A property has no storage to write to, so it goes through its setter. The result is false
    // when neither way exists, as for a property with only a getter.
    if (set) {
        set(owner, value);
        return true;
    }
    return false;
}

Value readField(const Component& component, const FieldInfo& field) {
    auto& c = const_cast<Component&>(component);
    return c.type() ? field.read(c.type()->self(c)) : Value{};
}

bool writeField(Component& component, const FieldInfo& field, const Value& value) {
    return component.type() && field.write(component.type()->self(component), value);
}

const FieldInfo* FieldType::field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName)
            return &f;
    }
    return nullptr;
}

std::string typeLabel(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Array:
            return "list of " + typeLabel(*type.element);
        case FieldKind::ComponentRef:
            return "Ref<" + referencedComponentName(type) + ">";
        default:
            return type.name;
    }
}

std::string referencedComponentName(const FieldType& type) {
    const ComponentType* target = TypeRegistry::global().find(type.target);
    // A target that is not registered still gets a label, Ref<Component>.
    return target ? target->name : std::string("Component");
}

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName)
            return &f;
    }
    return nullptr;
}

const MethodInfo* ComponentType::method(std::string_view methodName) const {
    for (const auto& m : methods) {
        if (m.name == methodName)
            return &m;
    }
    return nullptr;
}

const MultiArgumentMethodInfo* ComponentType::multiArgumentMethod(std::string_view methodName) const {
    for (const auto& m : multiArgumentMethods) {
        if (m.name == methodName)
            return &m;
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    // Made on the first call, so it is ready even for code that runs before main.
    static TypeRegistry registry;
    return registry;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (const auto& t : types_)
        out.push_back(t.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

const ComponentType& TypeRegistry::insert(std::unique_ptr<ComponentType> type) {
    const ComponentType& ref = *type;
    // Moving the unique_ptr does not move the type, so the stored pointers stay good. A repeated
    // name now leads to the newer type, while types_ still owns the older one.
    byName_[ref.name] = &ref;
    byType_.emplace(ref.type, &ref);
    types_.push_back(std::move(type));
    return ref;
}

}  // namespace eyrie
