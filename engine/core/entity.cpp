/*
 * Adding a component by name or ready-made ends in attach, which fills in the component's links
 * before the engine is told of it. Activation and reparenting go straight to the engine, while
 * lookups walk the child and component lists here and skip whatever has a destroy requested.
 */
#include "engine/core/entity.h"

#include <typeindex>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace eyrie {

Entity::Entity(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Entity::~Entity() = default;

void Entity::setActive(bool active) {
    engine_->setEntityActive(*this, active);
}

void Entity::setParent(Entity* parent, bool keepWorld) {
    engine_->reparent(*this, parent, keepWorld);
}

// Takes one name per pass: "Panel/Button" finds "Panel" here, then "Button" under it. An empty
// path gives this entity. The first match at each level is final, so a later sibling of the same
// name is not tried when the rest fails.
Entity* Entity::findChild(std::string_view path) const {
    const Entity* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Entity* next = nullptr;
        for (const auto& child : at->children_) {
            if (!child->destroyRequested_ && child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Entity*>(at);
}

std::string Entity::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Entity& Entity::root() {
    Entity* at = this;
    while (at->parent_)
        at = at->parent_;
    return *at;
}

Component* Entity::addByName(std::string_view typeName) {
    const ComponentType* type = TypeRegistry::global().find(typeName);
    if (!type)
        return nullptr;
    return &addComponent(type->create(), type, type->hooks);
}

Component& Entity::addComponent(std::unique_ptr<Component> component, const ComponentType* type,
                                unsigned hooks) {
    // The type's direct calls fit only a component made as exactly that class (not a subclass of it).
    const Component& made = *component;
    // typeid on the reference gives the dynamic type, so a subclass passed with its base's type
    // falls back to the virtual calls.
    const bool exact = type && type->calls && type->type == std::type_index(typeid(made));
    const HookCalls& calls = exact ? *type->calls : virtualHookCalls();
    return attach(std::move(component), type, hooks, calls);
}

// Keeps only the address of `calls`, so that table must outlive the component.
Component& Entity::attach(std::unique_ptr<Component> component, const ComponentType* type, unsigned hooks,
                          const HookCalls& calls) {
    // Stays valid after the move below, which hands over the pointer and leaves the object in
    // place.
    Component& ref = *component;
    ref.entity_ = this;
    ref.type_ = type ? type : TypeRegistry::global().find(typeid(ref));
    ref.hooks_ = hooks;
    ref.calls_ = &calls;
    components_.push_back(std::move(component));
    engine_->attachComponent(*this, ref);
    return ref;
}

Component* Entity::getByTypeName(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (!c->destroyRequested_ && c->typeName() == typeName)
            return c.get();
    }
    return nullptr;
}

}  // namespace eyrie
