// Builds detached entity trees from scene and template documents: objects, components and their
// fields, template copies with their overrides, then references resolved inside their file's
// scope. Internal to the content loader; ContentLibrary is the public face.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/content_problem.h"
#include "engine/content/field_reader.h"
#include "engine/content/json.h"
#include "engine/core.h"

namespace eyrie::content {

// Parsed template files, by resources path ("Prefab/PopUptextparent").
class TemplateSource {
  public:
    virtual ~TemplateSource() = default;
    // The template's document and its file name as messages show it; null with `reason` when it cannot
    // be had (its own problems, such as broken JSON, are added to `problems`).
    virtual const json::Value* templateDocument(const std::string& path, std::string& file,
                                                std::string& reason,
                                                std::vector<ContentProblem>& problems) = 0;
};

class ObjectBuilder {
  public:
    ObjectBuilder(Engine& engine, TemplateSource& templates, std::vector<ContentProblem>& problems);

    // The top objects of a scene document ({"objects": [...]}); false when anything was wrong.
    bool buildScene(const json::Value& document, const std::string& file,
                    std::vector<std::unique_ptr<Entity>>& roots);
    // A fresh copy of a template; null when anything was wrong.
    std::unique_ptr<Entity> buildTemplate(const std::string& path);

  private:
    struct Scope {
        const std::string& file;
        const json::Value& document;  // for the paths of references that do not resolve
        std::vector<PendingRef> pending;
        ReadContext context(ObjectBuilder& b) { return ReadContext{b.engine_, file, b.problems_, pending}; }
    };

    std::unique_ptr<Entity> buildObject(const json::Value& v, const JsonPath& where, Scope& scope);
    std::unique_ptr<Entity> copyTemplate(const json::Value& name, const JsonPath& where, Scope& scope);
    void applyCommon(Entity& entity, const json::Value& v, const JsonPath& where, Scope& scope);
    // Each well-formed entry of a list of components under `key` ("components", "addComponents"),
    // with its "type" value.
    using ComponentVisit =
        std::function<void(const json::Value& entry, const JsonPath& at, const json::Value& typeName)>;
    void eachComponent(const json::Value& list, const JsonPath& where, Scope& scope, std::string_view key,
                       const ComponentVisit& visit);
    const json::Value* componentType(const json::Value& entry, const JsonPath& at, Scope& scope);
    void applyComponent(Component& component, const json::Value& entry, const JsonPath& at, Scope& scope);
    void addComponents(Entity& entity, const json::Value& list, const JsonPath& where, Scope& scope,
                       std::string_view key = "components");
    void addChildren(Entity& entity, const json::Value& list, const JsonPath& where, Scope& scope);
    void applyOverrides(Entity& root, const json::Value& list, const std::string& templatePath,
                        const JsonPath& where, Scope& scope);
    void overrideComponents(Entity& target, const json::Value& list, const JsonPath& where, Scope& scope);
    void resolve(Scope& scope, const std::vector<Entity*>& tops);
    // Notes a component with a check on the built file, at the entry that gave it values last.
    void noteBuiltCheck(Component& component, const json::Value& entry, const JsonPath& at, Scope& scope);
    // Runs the noted checks once the build is done and every reference resolved; only when nothing
    // else was wrong (after a problem, parts of the build may already be gone).
    void checkBuilt(std::size_t problemsBefore);
    bool nameOf(const json::Value& v, const JsonPath& where, Scope& scope, std::string& name);
    void report(Scope& scope, const json::Value& v, const JsonPath& where, std::string message);
    void report(Scope& scope, json::Position at, const JsonPath& where, std::string message);

    Engine& engine_;
    TemplateSource& templates_;
    std::vector<ContentProblem>& problems_;
    std::vector<std::string> templateStack_;  // the templates being copied, outermost first
    struct BuiltCheck {
        Component* component;
        ContentProblem at;  // the component's entry that set its values last (no message yet)
    };
    std::vector<BuiltCheck> builtChecks_;                                // in the order first noted
    std::unordered_map<const Component*, std::size_t> builtCheckIndex_;  // each one's place in the list
};

}  // namespace eyrie::content
