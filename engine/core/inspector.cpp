/*
 * Turns the live state of components and engine systems into plain trees of strings. inspect and
 * inspectSystems hand a type's field list and the address of its data to inspectFields, which
 * finds each field's storage and passes it to inspectStorage; that one formats by kind and goes
 * back to inspectFields for records. Results hold copied text, so they show the moment of the call
 * and stay valid when the entity changes.
 */
#include "engine/core/inspector.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace eyrie {

namespace {

// Texts in double quotes, with the escapes a scenario would write, so a label shows on one line.
void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        // The backslash has to be escaped as well as the quote, or a text holding a backslash and
        // an n would read like a line break.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

std::string formatScalar(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string out;
        out.reserve(text->size() + 2);
        appendQuoted(out, *text);
        return out;
    }
    return formatValue(value);
}

std::string countOf(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
}

// The kind decides the cast, so it must match what target really is. A component is shown by its
// entity's path, without saying which component it is.
std::string pathOf(FieldKind kind, const Object* target) {
    if (!target)
        return "null";
    if (kind == FieldKind::EntityRef)
        return static_cast<const Entity*>(target)->path();
    return static_cast<const Component*>(target)->entity().path();
}

// "Canvas/Menu:MainMenuScript.PlayBtn(3)", "AudioScript.instance.PlayClickSound".
std::string describeCall(const BoundCall& call) {
    std::string out;
    if (!call.instanceOf.empty()) {
        out = call.instanceOf + ".instance";
    } else {
        // The path from content wins even when the target is gone, so a broken call still shows
        // what it was meant for. Without one, a destroyed target reads as "null".
        out = !call.targetPath.empty() ? call.targetPath : call.target ? call.target->path() : "null";
        if (!call.component.empty())
            out += ":" + call.component;
    }
    out += "." + call.method;
    if (!std::holds_alternative<std::monostate>(call.argument))
        out += "(" + formatScalar(call.argument) + ")";
    return out;
}

// Declared ahead because the two functions call each other: a list of records goes from
// inspectStorage to itself per element, then to inspectFields.
InspectedField inspectStorage(std::string name, const FieldType& type, void* storage);

std::vector<InspectedField> inspectFields(const std::vector<FieldInfo>& fields, void* owner) {
    std::vector<InspectedField> out;
    out.reserve(fields.size());
    for (const FieldInfo& field : fields) {
        // Real storage is preferred. A view's temporary lives to the end of its push_back
        // statement, which is long enough because inspectStorage copies what it reads into
        // strings.
        if (void* storage = field.locate(owner))
            out.push_back(inspectStorage(field.name, *field.type, storage));
        else if (field.view)  // a list or record built for this look
            out.push_back(inspectStorage(field.name, *field.type, field.view(owner).storage()));
        else  // a property: a scalar reached through its functions
            out.push_back(
                InspectedField{field.name, typeLabel(*field.type), formatScalar(field.read(owner)), {}});
    }
    return out;
}

InspectedField inspectStorage(std::string name, const FieldType& type, void* storage) {
    InspectedField out{std::move(name), typeLabel(type), {}, {}};
    switch (type.kind) {
        case FieldKind::EntityRef:
        case FieldKind::ComponentRef:
            out.value = pathOf(type.kind, type.getRef(storage));
            break;
        case FieldKind::Event: {
            const auto& calls = static_cast<const Event*>(storage)->calls;
            out.value = countOf(calls.size(), " call", " calls");
            out.children.reserve(calls.size());
            for (std::size_t i = 0; i < calls.size(); ++i)
                out.children.push_back(
                    InspectedField{"[" + std::to_string(i) + "]", "call", describeCall(calls[i]), {}});
            break;
        }
        case FieldKind::Array: {
            const std::size_t size = type.size(storage);
            out.value = countOf(size, " item", " items");
            out.children.reserve(size);
            for (std::size_t i = 0; i < size; ++i)
                out.children.push_back(
                    inspectStorage("[" + std::to_string(i) + "]", *type.element, type.at(storage, i)));
            break;
        }
        case FieldKind::Record:
            out.children = inspectFields(type.fields, storage);
            break;
        // What is left are the kinds isScalar accepts; a new kind that is not a scalar needs its
        // own case here.
        default:
            out.value = formatScalar(type.read(storage));
            break;
    }
    return out;
}

}  // namespace

std::vector<InspectedComponent> inspect(const Entity& entity) {
    std::vector<InspectedComponent> out;
    out.reserve(entity.components().size());
    for (const auto& component : entity.components()) {
        const ComponentType* type = component->type();
        // Without type information there is no field list to walk, so only the enabled flag is
        // reported.
        if (!type) {
            out.push_back(InspectedComponent{"(unregistered)", component->enabled(), {}});
            continue;
        }
        out.push_back(InspectedComponent{type->name, component->enabled(),
                                         inspectFields(type->fields, type->self(*component))});
    }
    return out;
}

std::vector<InspectedComponent> inspectSystems(const Engine& engine) {
    std::vector<InspectedComponent> out;
    for (const std::string& name : engine.systemStateNames()) {
        // The snapshot stays in a local so that its storage outlives the formatting; a system that
        // gives none is skipped.
        const Snapshot state = engine.systemState(name);
        if (state)
            out.push_back(InspectedComponent{name, true, inspectFields(state.type->fields, state.storage())});
    }
    return out;
}

}  // namespace eyrie
