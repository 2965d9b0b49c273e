// Writing JSON values into reflected fields: the kinds, the checks and the messages. References and
// event targets are only recorded here; they are resolved once the whole object tree exists.
// Internal to the content loader.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_problem.h"
#include "engine/content/json.h"
#include "engine/core.h"

namespace eyrie::content {

// Where a value sits in its file: a chain of keys and indices on the stack, turned into text
// ("objects[2].components[0].fields.speed") only when a problem is reported, so reading sound content
// builds no path texts. A path must not outlive the one it was made from.
struct JsonPath {
    const JsonPath* parent = nullptr;
    std::string_view key;  // a member's key; empty for an element
    int index = -1;        // an element's index; -1 for a member

    JsonPath child(std::string_view memberKey) const { return JsonPath{this, memberKey, -1}; }
    JsonPath element(std::size_t i) const { return JsonPath{this, {}, static_cast<int>(i)}; }
    std::string text() const;
};

// The path from `root` to `target` (a value inside it), found by walking the document; for messages
// about values whose path was not kept (references, resolved after the tree is built).
std::string pathTo(const json::Value& root, const json::Value* target);

// A colour as content writes it: "#RRGGBB" or "#RRGGBBAA", or [r, g, b] / [r, g, b, a] from 0 to 1.
std::optional<Color> readColour(const json::Value& v);

// A reference to an object or component, waiting for its tree. Everything it points at lives as
// long as the file's document and the objects being built.
struct PendingRef {
    void* storage = nullptr;             // the Ref<Entity> or Ref<T> to fill
    const FieldType* type = nullptr;     // EntityRef or ComponentRef
    const json::Value* value = nullptr;  // the path text in the document: "Canvas/Panel"
    std::string_view requiredComponent;  // event targets: the component the call runs on
};

struct ReadContext {
    const Engine& engine;  // the build list and the asset catalogue
    const std::string& file;
    std::vector<ContentProblem>& problems;
    std::vector<PendingRef>& pending;

    void report(const json::Value& value, const JsonPath& where, std::string message) const;
    void report(json::Position position, const JsonPath& where, std::string message) const;
};

// Reads `value` into the field storage of the given type.
void readValue(const FieldType& type, void* storage, const json::Value& value, const JsonPath& where,
               ReadContext& context);

// Reads a JSON object of field values into a component or record. `owner` names it in messages.
void readFields(const std::vector<FieldInfo>& fields, void* self, const json::Value& object,
                const std::string& owner, const JsonPath& where, ReadContext& context);

// "a number (float)": what a field of the type expects, for messages.
std::string expectation(const FieldType& type);

// The keys an object of some kind may have.
using Keys = std::initializer_list<std::string_view>;

// Reports every key of `v` that is not one of `keys`, at the key; `what` names the kind ("an object").
void checkKeys(const json::Value& v, Keys keys, const char* what, const JsonPath& where,
               const std::string& file, std::vector<ContentProblem>& problems);

// "a, b, c", or "none" for no names.
template <class Names>
std::string listOrNone(const Names& names) {
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : ", ") + std::string(name);
    return out.empty() ? "none" : out;
}

// Checks a scene name against the build list; a message when it is not there.
std::optional<std::string> sceneProblem(const Engine& engine, const std::string& scene);

}  // namespace eyrie::content
