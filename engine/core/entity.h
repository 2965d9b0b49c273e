// `Entity`: a named, tagged object in a scene with a transform, components (in the order they were
// added) and children. Active in the hierarchy = its own flag and every parent's.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math.h"

namespace eyrie {

class Engine;
struct ComponentType;

class Entity : public Object {
  public:
    // Entities are made by the Engine (createEntity, makeDetached) so that they belong to a run.
    Entity(Engine& engine, std::string name);
    ~Entity() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs onCreate (first time) and onActivate at once, in component order, for this
    // entity and every descendant that becomes active; deactivation runs onDeactivate.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Entity* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Entity>>& children() const { return children_; }
    // The child at `index` in order, active or not; null past the last one.
    Entity* child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    // Moves this entity under `parent` (null: a root of its scene); keepWorld keeps the world pose.
    void setParent(Entity* parent, bool keepWorld = true);
    // A descendant by relative path ("Panel/Button"); inactive ones included.
    Entity* findChild(std::string_view path) const;
    // The path from the root: "Canvas/Panel/Button".
    std::string path() const;
    Entity& root();

    template <class T>
    T& add();
    // Adds a component of a registered type by name; null when the name is unknown.
    Component* addByName(std::string_view typeName);
    // Adds an already made component (its type information is looked up by its dynamic type).
    Component& addComponent(std::unique_ptr<Component> component, const ComponentType* type, unsigned hooks);

    template <class T>
    T* get() const;
    template <class T>
    std::vector<T*> getAll() const;
    Component* getByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Engine& engine() const { return *engine_; }
    // True once destroy was requested: gone from lookups, removed at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }
    // Part of the running scenes (false while detached, e.g. a template copy being configured).
    bool live() const { return live_; }
    bool keptAcrossLoads() const { return kept_; }

  private:
    friend class Engine;

    // `calls` must be those of the component's exact class (or the virtual ones).
    Component& attach(std::unique_ptr<Component> component, const ComponentType* type, unsigned hooks,
                      const HookCalls& calls);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;
    bool kept_ = false;
    bool destroyRequested_ = false;
    bool tornDown_ = false;  // removed this frame; its owner lets go of it when the batch is done
    Transform transform_;
    Entity* parent_ = nullptr;
    std::vector<std::unique_ptr<Entity>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T& Entity::add() {
    auto component = std::make_unique<T>();
    T& ref = *component;
    attach(std::move(component), nullptr, hooksOf<T>(), hookCallsOf<T>());
    return ref;
}

template <class T>
T* Entity::get() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Entity::getAll() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) {
            out.push_back(t);
        }
    }
    return out;
}

}  // namespace eyrie
