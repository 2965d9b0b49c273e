#include "engine/core/reflection.h"

#include <algorithm>

namespace eyrie {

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

TypeRegistry& TypeRegistry::global() {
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
    byName_[ref.name] = &ref;
    byType_.emplace(ref.type, &ref);
    types_.push_back(std::move(type));
    return ref;
}

}  // namespace eyrie
