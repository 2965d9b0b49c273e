/*
 * Turns JSON values into field values of reflected objects and reports whatever does not fit,
 * without stopping at the first problem. Control goes down by recursion: readFields matches an
 * object's keys to fields and hands each value to readValue, which converts scalars on the spot
 * and passes references, events, arrays and records to their own readers; a record leads back to
 * readFields. A ReadContext travels along with the engine to check names against, the list of
 * problems and the list of pending references. References and call targets are queued there rather
 * than resolved here, so the storage and the JSON values they point at must stay in place until
 * that list has been worked through.
 */
#include "engine/content/field_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace eyrie::content {

namespace {

// The tail of an "expected ..." message; callers append it directly, so it brings its own comma.
std::string found(const json::Value& value) {
    return ", found " + json::describe(value);
}

// Empty for anything that is not a number or that a float cannot hold.
std::optional<float> readFloat(const json::Value& v) {
    if (!v.isNumber())
        return std::nullopt;
    const double d = v.asNumber();
    // The range is checked before the cast because converting a double beyond the float range is
    // undefined behaviour: 1e39 is a fine double but exceeds the float maximum of about 3.4e38, so
    // it is refused.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(d);
}

// [x, y, ...] with exactly `n` numbers (at most 4).
std::optional<std::array<float, 4>> readNumbers(const json::Value& v, std::size_t n) {
    // The length must match exactly, so a missing or surplus coordinate is refused instead of
    // being filled in or dropped. Callers may not ask for more than 4, the size of the array
    // below.
    if (!v.isArray() || v.items().size() != n)
        return std::nullopt;
    std::array<float, 4> out{};
    for (std::size_t i = 0; i < n; ++i) {
        auto f = readFloat(v.items()[i]);
        if (!f)
            return std::nullopt;
        out[i] = *f;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The scalar a JSON value stands for, in the field type's value kind; empty when it does not fit.
std::optional<Value> readScalarValue(const FieldType& type, const json::Value& v) {
    switch (type.kind) {
        case FieldKind::Bool:
            if (v.isBool())
                return Value(v.asBool());
            return std::nullopt;
        case FieldKind::Int:
            // The range test comes before the narrowing cast, so 3000000000, above the limit of
            // 2147483647, is refused and not wrapped to a negative number.
            if (v.isInteger() && v.asInteger() >= std::numeric_limits<std::int32_t>::min() &&
                v.asInteger() <= std::numeric_limits<std::int32_t>::max())
                return Value(static_cast<std::int32_t>(v.asInteger()));
            return std::nullopt;
        case FieldKind::Float:
            if (auto f = readFloat(v))
                return Value(*f);
            return std::nullopt;
        case FieldKind::Text:
        case FieldKind::SceneName:
        case FieldKind::Asset:
            if (v.isString())
                return Value(v.asString());
            // For a scene or an asset null means "none" and is stored as an empty name, which
            // checkName then lets pass. A plain text has no such meaning, so null is refused
            // there.
            if (v.isNull() && type.kind != FieldKind::Text)
                return Value(std::string());
            return std::nullopt;
        case FieldKind::Vector2:
            if (auto n = readNumbers(v, 2))
                return Value(Vec2((*n)[0], (*n)[1]));
            return std::nullopt;
        case FieldKind::Vector:
        case FieldKind::Rotation:
            if (auto n = readNumbers(v, 3))
                return Value(Vec3((*n)[0], (*n)[1], (*n)[2]));
            return std::nullopt;
        case FieldKind::Colour:
            if (auto c = readColour(v))
                return Value(*c);
            return std::nullopt;
        // References, events, arrays and records have no scalar form. readFields relies on this
        // empty result to refuse them for properties, which it can only write as scalars.
        default:
            return std::nullopt;
    }
}

// Names that content refers to must exist: assets in the run's catalogue, scenes in the build.
void checkName(const FieldType& type, const std::string& name, const json::Value& v, const JsonPath& where,
               ReadContext& context) {
    // An empty name stands for "none", written as null or as an empty text, so there is nothing to
    // look up.
    if (name.empty())
        return;
    if (type.kind == FieldKind::SceneName) {
        if (auto problem = sceneProblem(context.engine, name))
            context.report(v, where, *problem);
    } else if (type.kind == FieldKind::Asset) {
        if (!context.engine.assets().has(type.asset, name))
            context.report(v, where,
                           std::string("unknown ") + assetKindName(type.asset) + " " + inQuotes(name));
    }
}

// Queues a named reference instead of setting it. Null takes effect at once and also has to cancel
// a queued entry for the same storage, or that older reference would still be waiting to be
// resolved over it.
void readReference(const FieldType& type, void* storage, const json::Value& v, const JsonPath& where,
                   ReadContext& context) {
    if (v.isNull()) {
        // None, also over what a template's copy or an earlier entry of this file set.
        std::erase_if(context.pending, [storage](const PendingRef& ref) { return ref.storage == storage; });
        type.setRef(storage, nullptr);
        return;
    }
    if (!v.isString() || v.asString().empty()) {
        context.report(v, where, "expected " + expectation(type) + found(v));
        return;
    }
    // The entry keeps addresses, not copies: the field's storage, its type and the JSON value. The
    // last part, a component name, is filled only for the targets of calls.
    context.pending.push_back(PendingRef{storage, &type, &v, {}});
}

void readCall(BoundCall& call, const json::Value& v, const JsonPath& where, ReadContext& context);

void readEvent(void* storage, const json::Value& v, const JsonPath& where, ReadContext& context) {
    if (!v.isArray()) {
        context.report(v, where, "expected a list of calls" + found(v));
        return;
    }
    auto& event = *static_cast<Event*>(storage);
    // The list gets its final size before any call is read, because readCall queues the address of
    // a call's target; growing the vector call by call could move the earlier ones and leave those
    // addresses dangling.
    event.calls.resize(v.items().size());
    for (std::size_t i = 0; i < v.items().size(); ++i)
        readCall(event.calls[i], v.items()[i], where.element(i), context);
}

// The argument a call passes, checked against what the method takes.
void readArgument(BoundCall& call, ValueKind wanted, bool scene, const json::Value* argument,
                  const json::Value& v, const JsonPath& where, ReadContext& context,
                  const MethodInfo* method = nullptr) {
    const std::string callee =
        (call.component.empty() ? call.instanceOf : call.component) + "." + call.method;
    // A method without a parameter is settled here: a given argument is a problem, and a missing
    // one is right.
    if (wanted == ValueKind::None) {
        if (argument)
            context.report(*argument, where.child("argument"), callee + " takes no argument");
        return;
    }
    if (!argument) {
        context.report(v, where, callee + " takes " + kindName(wanted) + " argument");
        return;
    }
    std::optional<Value> value;
    // The JSON kind must match the wanted kind, with no conversion between them: a text "5" does
    // not serve as a number, nor 1 as a bool. A wanted kind that has no branch here leaves the
    // value empty and is reported below.
    if (wanted == ValueKind::Bool && argument->isBool())
        value = Value(argument->asBool());
    else if (wanted == ValueKind::Int && argument->isInteger() &&
             argument->asInteger() >= std::numeric_limits<std::int32_t>::min() &&
             argument->asInteger() <= std::numeric_limits<std::int32_t>::max())
        value = Value(static_cast<std::int32_t>(argument->asInteger()));
    else if (wanted == ValueKind::Float && readFloat(*argument))
        value = Value(*readFloat(*argument));
    else if (wanted == ValueKind::Text && argument->isString())
        value = Value(argument->asString());
    if (!value) {
        context.report(*argument, where.child("argument"),
                       callee + " takes " + kindName(wanted) + found(*argument));
        return;
    }
    // The scene check reads the value as a text, so a method may be marked as taking a scene only
    // if its argument kind is Text; with another kind std::get would throw.
    if (scene) {
        if (auto problem = sceneProblem(context.engine, std::get<std::string>(*value)))
            context.report(*argument, where.child("argument"), *problem);
    }
    if (method && method->checkArgument) {
        if (auto problem = method->checkArgument(*value))
            context.report(*argument, where.child("argument"), callee + ": " + *problem);
    }
    // Reached even when the scene check or the method's own check has reported a problem; only a
    // missing argument, an unwanted one or one of the wrong kind leaves the call's argument
    // untouched.
    call.argument = *value;
}

// Null means either that the key is absent or that its value is not a text, and only the second
// has been reported. A caller that requires the key must look it up again to tell the two apart,
// as readCall does for "method" and "target".
const json::Value* textMember(const json::Value& v, const char* key, const JsonPath& where,
                              ReadContext& context) {
    const json::Value* member = v.find(key);
    if (member && !member->isString()) {
        context.report(*member, where.child(key), "expected a text" + found(*member));
        return nullptr;
    }
    return member;
}

// The method a call names on a registered class (its "component" or its "instance"); null after
// reporting why there is none.
const MethodInfo* registeredMethod(const json::Value& typeName, const json::Value& method,
                                   const JsonPath& where, bool asInstance, ReadContext& context) {
    const char* key = asInstance ? "instance" : "component";
    const std::string& name = typeName.asString();
    const ComponentType* type = TypeRegistry::global().find(name);
    if (!type) {
        context.report(typeName, where.child(key), "unknown component " + inQuotes(name));
        return nullptr;
    }
    // An "instance" call names a class and no object, which works only for a class registered with
    // a single instance.
    if (asInstance && !type->instance) {
        context.report(typeName, where.child(key), name + " has no single instance");
        return nullptr;
    }
    const MethodInfo* info = type->method(method.asString());
    if (info)
        return info;
    // A method that exists but takes several arguments gets a message of its own, since "has no
    // method" would send the content's author looking for a spelling mistake.
    if (const MultiArgumentMethodInfo* several = type->multiArgumentMethod(method.asString()))
        context.report(method, where.child("method"),
                       name + "." + several->name + " takes " + std::to_string(several->arguments.size()) +
                           " arguments; a bound call passes one at most");
    else
        context.report(method, where.child("method"), name + " has no method " + inQuotes(method.asString()));
    return nullptr;
}

// Fills one bound call in one of three forms: "instance" with a method, "target" with "component"
// and a method, or "target" alone for one of the object's own methods. The method is checked
// against the registry while reading, whereas the target object is only queued. Each early return
// follows a report, made here or in a helper.
void readCall(BoundCall& call, const json::Value& v, const JsonPath& where, ReadContext& context) {
    if (!v.isObject()) {
        context.report(v, where,
                       "expected a call {\"target\", \"component\", \"method\", \"argument\"}" + found(v));
        return;
    }
    // Unknown keys are reported but do not end the reading, so a misspelt key and a wrong value in
    // the same call both show up in one pass.
    checkKeys(v, {"target", "component", "instance", "method", "argument"}, "a call", where, context.file,
              context.problems);
    const json::Value* target = textMember(v, "target", where, context);
    const json::Value* component = textMember(v, "component", where, context);
    const json::Value* instance = textMember(v, "instance", where, context);
    const json::Value* method = textMember(v, "method", where, context);
    const json::Value* argument = v.find("argument");
    if (!method) {
        // Reports only when the key is absent; a "method" that is not a text was already reported
        // by textMember and would otherwise appear twice.
        if (!v.find("method"))
            context.report(v, where, "a call needs a \"method\"");
        return;
    }
    call.method = method->asString();
    if (instance && (target || component)) {
        context.report(*instance, where.child("instance"),
                       "a call names either an \"instance\" or a \"target\" and its \"component\"");
        return;
    }
    // Nothing is queued for this form: the class name kept in the call takes the place of a target
    // path.
    if (instance) {
        call.instanceOf = instance->asString();
        if (const MethodInfo* info = registeredMethod(*instance, *method, where, true, context))
            readArgument(call, info->argument, info->sceneArgument, argument, v, where, context, info);
        return;
    }
    if (!target) {
        if (!v.find("target"))
            context.report(v, where, "a call needs a \"target\" (or an \"instance\")");
        return;
    }
    call.targetPath = target->asString();
    if (component) {
        call.component = component->asString();
        const MethodInfo* info = registeredMethod(*component, *method, where, false, context);
        if (!info)
            return;
        readArgument(call, info->argument, info->sceneArgument, argument, v, where, context, info);
    } else {
        // Without a "component" the method is sought among those every object has. These carry no
        // scene flag and no MethodInfo, so readArgument checks only the kind of their argument.
        const EntityMethod* info = findEntityMethod(call.method);
        if (!info) {
            std::vector<std::string> names;
            for (const auto& m : entityMethods())
                names.emplace_back(m.name);
            context.report(*method, where.child("method"),
                           "an object has no method " + inQuotes(call.method) +
                               " (name a \"component\"; an object's own: " + listOrNone(names) + ")");
            return;
        }
        readArgument(call, info->argument, false, argument, v, where, context);
    }
    // Queued only once the method is known to exist, though a faulty argument does not prevent it.
    // The component name goes along with the target and is empty for an object's own method.
    context.pending.push_back(PendingRef{&call.target, &fieldTypeOf<Ref<Entity>>(), target, call.component});
}

void readArray(const FieldType& type, void* storage, const json::Value& v, const JsonPath& where,
               ReadContext& context) {
    if (!v.isArray()) {
        context.report(v, where, "expected " + expectation(type) + found(v));
        return;
    }
    const auto& items = v.items();
    // The size is set before any element's address is taken, as in readEvent: elements may queue
    // references to their own storage, which must not move afterwards. The array ends up exactly
    // as long as the list in the file.
    type.resize(storage, items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        readValue(*type.element, type.at(storage, i), items[i], where.element(i), context);
}

}  // namespace

// Accepts "#RRGGBB", "#RRGGBBAA" or a list of three or four numbers; without an alpha part the
// colour is opaque. Hex pairs are scaled to 0..1, while listed numbers are taken as they stand,
// with no scaling or clamping.
std::optional<Color> readColour(const json::Value& v) {
    if (v.isString()) {
        const std::string& s = v.asString();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return std::nullopt;
        float parts[4] = {1, 1, 1, 1};
        // Takes two digits per channel: in "#FF8000" the pairs start at 1, 3 and 5 and give
        // 255/255 = 1, 128/255 = about 0.502 and 0, while the fourth part keeps its initial 1. The
        // length check above guarantees that a second digit exists and that k stays below 4.
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{parts[0], parts[1], parts[2], parts[3]};
    }
    if (auto rgb = readNumbers(v, 3))
        return Color{(*rgb)[0], (*rgb)[1], (*rgb)[2], 1.0f};
    if (auto rgba = readNumbers(v, 4))
        return Color{(*rgba)[0], (*rgba)[1], (*rgba)[2], (*rgba)[3]};
    return std::nullopt;
}

void ReadContext::report(const json::Value& value, const JsonPath& where, std::string message) const {
    report(value.position(), where, std::move(message));
}

// Takes a bare position so that a problem can point at a key instead of its value, as readFields
// does for an unknown field. The path becomes text here, while the chain of JsonPath nodes is
// still alive.
void ReadContext::report(json::Position position, const JsonPath& where, std::string message) const {
    problems.push_back(ContentProblem{file, position, where.text(), std::move(message)});
}

// A path is a chain of nodes linked to their parents, so it is collected from the leaf up and
// written in reverse. The nodes "objects", 2, "fields" and "speed" give objects[2].fields.speed.
// The links are plain pointers: a node must not outlive its parents.
std::string JsonPath::text() const {
    std::vector<const JsonPath*> chain;
    for (const JsonPath* p = this; p; p = p->parent)
        chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonPath& p = **it;
        // An index of 0 or more marks a list element; otherwise the node is a key. The root has
        // neither and adds nothing, which is why the dot below is written only after earlier text.
        if (p.index >= 0) {
            out += "[" + std::to_string(p.index) + "]";
        } else if (!p.key.empty()) {
            if (!out.empty())
                out += ".";
            out += p.key;
        }
    }
    return out;
}

namespace {
bool findPath(const json::Value& v, const json::Value* target, const JsonPath& at, std::string& out) {
    // Compares addresses, not contents, so that of two equal values in a document the right one is
    // found. The target must therefore lie inside this very tree; a copy of it never matches.
    if (&v == target) {
        out = at.text();
        return true;
    }
    for (std::size_t i = 0; i < v.items().size(); ++i) {
        if (findPath(v.items()[i], target, at.element(i), out))
            return true;
    }
    for (const auto& m : v.members()) {
        if (findPath(m.value, target, at.child(m.key), out))
            return true;
    }
    return false;
}
}  // namespace

// Searches the whole tree depth first, which suits error messages better than frequent use. The
// result is empty both when the target is the root itself and when it is not in the tree.
std::string pathTo(const json::Value& root, const json::Value* target) {
    std::string out;
    findPath(root, target, JsonPath{}, out);
    return out;
}

// Reports each unknown key at the key's own position and changes nothing; `what` names the owner
// in the message, as in "a call has".
void checkKeys(const json::Value& v, Keys keys, const char* what, const JsonPath& where,
               const std::string& file, std::vector<ContentProblem>& problems) {
    for (const auto& m : v.members()) {
        if (std::find(keys.begin(), keys.end(), std::string_view(m.key)) == keys.end()) {
            problems.push_back(ContentProblem{
                file, m.keyPosition, where.child(m.key).text(),
                "unknown key " + inQuotes(m.key) + " (" + what + " has " + listOrNone(keys) + ")"});
        }
    }
}

// Shared by scene fields and scene arguments of calls, so both give the same message. An empty
// result means the scene is in the build.
std::optional<std::string> sceneProblem(const Engine& engine, const std::string& scene) {
    if (engine.buildIndexOf(scene) >= 0)
        return std::nullopt;
    return "scene " + inQuotes(scene) +
           " is not in the build (the build has: " + listOrNone(engine.buildList()) + ")";
}

// The wording follows "expected " in messages, so each phrase brings its own article. The switch
// has no default, which lets a compiler warn when a new kind is added without a phrase; the return
// after it covers values outside the enumeration.
std::string expectation(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Int:
            return "a whole number (32-bit)";
        case FieldKind::Float:
            return "a number";
        case FieldKind::Text:
            return "a text";
        case FieldKind::SceneName:
            return "a scene name";
        case FieldKind::Asset:
            return std::string("a ") + assetKindName(type.asset) + " name";
        case FieldKind::Vector2:
            return "[x, y]";
        case FieldKind::Vector:
            return "[x, y, z]";
        case FieldKind::Rotation:
            return "Euler angles [pitch, yaw, roll]";
        case FieldKind::Colour:
            return "a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
        case FieldKind::EntityRef:
            return "an object path or null";
        case FieldKind::ComponentRef:
            return "the path of an object with a " + referencedComponentName(type) + ", or null";
        case FieldKind::Event:
            return "a list of calls";
        case FieldKind::Array:
            return "a list (" + typeLabel(type) + ")";
        case FieldKind::Record:
            return "an object (" + type.name + ")";
    }
    return "a value";
}

// The storage must be of the type that `type` describes, since it is written through an untyped
// pointer. A scalar of the wrong kind is reported and leaves the storage as it was.
void readValue(const FieldType& type, void* storage, const json::Value& v, const JsonPath& where,
               ReadContext& context) {
    if (isScalar(type.kind)) {
        auto value = readScalarValue(type, v);
        if (!value) {
            context.report(v, where, "expected " + expectation(type) + found(v));
            return;
        }
        // Both kinds are read as a string, so the std::get holds. An unknown name is reported but
        // still written below; the entry in the problem list is what marks the failure.
        if (type.kind == FieldKind::SceneName || type.kind == FieldKind::Asset)
            checkName(type, std::get<std::string>(*value), v, where, context);
        type.write(storage, *value);
        return;
    }
    switch (type.kind) {
        case FieldKind::EntityRef:
        case FieldKind::ComponentRef:
            readReference(type, storage, v, where, context);
            return;
        case FieldKind::Event:
            readEvent(storage, v, where, context);
            return;
        case FieldKind::Array:
            readArray(type, storage, v, where, context);
            return;
        case FieldKind::Record:
            if (!v.isObject()) {
                context.report(v, where, "expected " + expectation(type) + found(v));
                return;
            }
            readFields(type.fields, storage, v, type.name, where, context);
            return;
        default:
            return;
    }
}

// Walks the keys of the file, not the fields, so a field the file leaves out keeps the value it
// already has, be it a default or one from a template. A faulty entry is reported and skipped, and
// the rest are still read.
void readFields(const std::vector<FieldInfo>& fields, void* self, const json::Value& object,
                const std::string& owner, const JsonPath& where, ReadContext& context) {
    for (const json::Member& member : object.members()) {
        const JsonPath at = where.child(member.key);
        const FieldInfo* field = nullptr;
        // The search goes on after a match, so if two fields share a name, the later one in the
        // list is used.
        for (const auto& f : fields) {
            if (f.name == member.key)
                field = &f;
        }
        if (!field) {
            std::vector<std::string> names;
            names.reserve(fields.size());
            for (const auto& f : fields)
                names.push_back(f.name);
            context.report(
                member.keyPosition, at,
                owner + " has no field " + inQuotes(member.key) + " (its fields: " + listOrNone(names) + ")");
            continue;
        }
        // A field with storage is read in place and may be of any kind. A null from locate marks a
        // property, which has no address to write to or to queue a reference for.
        if (void* storage = field->locate(self)) {
            readValue(*field->type, storage, member.value, at, context);
            continue;
        }
        // A property: a scalar written through its setter.
        if (!field->set) {
            context.report(member.value, at, owner + "." + field->name + " is read-only");
            continue;
        }
        auto value = readScalarValue(*field->type, member.value);
        if (!value) {
            context.report(member.value, at, "expected " + expectation(*field->type) + found(member.value));
            continue;
        }
        // The setter runs at once, in the order of the keys in the file and before queued
        // references are resolved, so it cannot count on fields further down or on referenced
        // objects being set.
        field->set(self, *value);
    }
}

}  // namespace eyrie::content
