/*
 * Turns a scenario expression into a Place that can be read and perhaps set, and does the
 * arithmetic and comparisons on the values. `resolve` first puts kept values in for their `$`
 * names, then builds the place for a component, the store, the clock, the scene or an engine
 * system. For components and systems a Walk follows the members through the reflection one at a
 * time, moving a Stand from spot to spot. Those places keep the path instead of the address and
 * walk it again on each use, because lists and references can change between frames. `evaluate`
 * works out formulas from terms, `compare` decides a check and `assign` converts a value and sets
 * it. What fails comes back as a Problem with an expected and a found text, worded for the
 * script's reader.
 */
#include "app/scenario/expressions.h"
#include "app/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/animation.h"
#include "engine/render/camera.h"
#include "engine/ui.h"

namespace eyrie::app::scenario {

namespace {

// ---------------------------------------------------------------- engine parts

// What an engine part is read on: an object, and the component the expression reached it through
// (null after an entity reference, where the expression names the object itself).
struct Subject {
    // The engine parts use this without a test, so it has to be set even when the subject is a
    // component.
    Entity* entity = nullptr;
    Component* component = nullptr;
};

bool onComponents(const Subject& s) {
    return s.component != nullptr;
}
bool onObjects(const Subject& s) {
    return s.component == nullptr;
}

// What the engine itself exposes through an object and its transform, whatever the component's own
// reflected fields (a reflected field of the same name comes first). Parts that only some components
// have (a label's text, a slider's value, a group's alpha, a sound's isPlaying) are added here with
// `appliesTo`.
struct EnginePart {
    std::string_view name;
    // Also the kind a written value is converted to before `set` is called, which is why the
    // setters can use `std::get` without testing.
    ValueKind kind;
    bool (*appliesTo)(const Subject&);  // null: every component and object
    // Called only on a subject that `appliesTo` accepted; the animator and live count parts rely
    // on that when they use their cast.
    Value (*get)(const Subject&);
    void (*set)(const Subject&, const Value&);  // null: read-only
};

// Serves both `rotation` and `euler`, two names for the same angles.
Value eulerOf(const Subject& s) {
    return Value(s.entity->transform().euler());
}
void setEulerOf(const Subject& s, const Value& v) {
    s.entity->transform().setEuler(std::get<Vec3>(v));
}

// The parts an object lends from its components: a label's or a 3D text's `text`, a slider's
// `value`, a group's `alpha`, a source's or an animation's `isPlaying`.
constexpr std::string_view kLentParts[] = {"text", "value", "alpha", "isPlaying"};

// On an object: the first component whose registered type has a scalar field of that name.
std::pair<Component*, const FieldInfo*> fieldOnObject(const Entity& entity, std::string_view name) {
    // Goes in component order and passes over components without a registered type. A field of the
    // right name that is not scalar does not end the search, so a later component can still lend
    // its own. The two pointers returned are both set or both null.
    for (const auto& c : entity.components()) {
        const ComponentType* type = c->type();
        const FieldInfo* field = type ? type->field(name) : nullptr;
        if (field && isScalar(field->type->kind))
            return {c.get(), field};
    }
    return {nullptr, nullptr};
}

// The cast of a null component gives null, so this also works for a subject that is an object.
Animator* animatorOf(const Subject& s) {
    return dynamic_cast<Animator*>(s.component);
}
bool onAnimators(const Subject& s) {
    return animatorOf(s) != nullptr;
}
// Trails and particle bursts: the points or particles alive now.
bool hasLiveCount(const Subject& s) {
    return dynamic_cast<TrailRenderer*>(s.component) || dynamic_cast<ParticleBurst*>(s.component);
}
// `hasLiveCount` must hold first: whatever is not a trail is taken for a particle burst without a
// further check.
Value liveCount(const Subject& s) {
    const std::size_t n = dynamic_cast<TrailRenderer*>(s.component)
                              ? static_cast<TrailRenderer*>(s.component)->points().size()
                              : static_cast<ParticleBurst*>(s.component)->particles().size();
    return Value(static_cast<std::int32_t>(n));
}

// Built on the first call and unchanged afterwards, so the pointers to its parts that a PartSpot
// holds stay valid. Reading and writing need not mirror each other: `active` reads the state in
// the hierarchy but goes through `setActive`, so a value just set may read back differently, and
// `state` reads the current state's name but is set by calling `Play`.
const std::vector<EnginePart>& engineParts() {
    static const std::vector<EnginePart> parts = {
        {"active", ValueKind::Bool, nullptr,
         [](const Subject& s) { return Value(s.entity->activeInHierarchy()); },
         [](const Subject& s, const Value& v) { s.entity->setActive(std::get<bool>(v)); }},
        {"enabled", ValueKind::Bool, onComponents,
         [](const Subject& s) { return Value(s.component->enabled()); },
         [](const Subject& s, const Value& v) { s.component->setEnabled(std::get<bool>(v)); }},
        {"position", ValueKind::Vector, nullptr,
         [](const Subject& s) { return Value(s.entity->transform().position()); },
         [](const Subject& s, const Value& v) { s.entity->transform().setPosition(std::get<Vec3>(v)); }},
        {"rotation", ValueKind::Vector, nullptr, eulerOf, setEulerOf},
        {"euler", ValueKind::Vector, nullptr, eulerOf, setEulerOf},
        {"scale", ValueKind::Vector, nullptr,
         [](const Subject& s) { return Value(s.entity->transform().localScale()); },
         [](const Subject& s, const Value& v) { s.entity->transform().setLocalScale(std::get<Vec3>(v)); }},
        {"name", ValueKind::Text, onObjects, [](const Subject& s) { return Value(s.entity->name()); },
         [](const Subject& s, const Value& v) { s.entity->setName(std::get<std::string>(v)); }},
        {"tag", ValueKind::Text, onObjects, [](const Subject& s) { return Value(s.entity->tag()); },
         [](const Subject& s, const Value& v) { s.entity->setTag(std::get<std::string>(v)); }},
        {"state", ValueKind::Text, onAnimators,
         [](const Subject& s) { return Value(animatorOf(s)->currentState()); },
         [](const Subject& s, const Value& v) { animatorOf(s)->Play(std::get<std::string>(v)); }},
        {"inTransition", ValueKind::Bool, onAnimators,
         [](const Subject& s) { return Value(animatorOf(s)->inTransition()); }, nullptr},
        {"live", ValueKind::Int, hasLiveCount, liveCount, nullptr},
    };
    return parts;
}

// The part called `name` that applies to the subject; every applying name is added to `names`.
const EnginePart* findPart(const Subject& subject, std::string_view name, std::vector<std::string>& names) {
    // The loop goes on after a match, so `names` is complete either way and can be used in a
    // message. The first part of a given name wins.
    const EnginePart* found = nullptr;
    for (const EnginePart& part : engineParts()) {
        if (part.appliesTo && !part.appliesTo(subject))
            continue;
        if (part.name == name && !found)
            found = &part;
        names.emplace_back(part.name);
    }
    return found;
}

// "a list of LevelsData", "an event".
std::string withArticle(const std::string& label) {
    // Goes by the first letter alone, so "event" gives "an event" and "list of X" gives "a list of
    // X".
    const bool vowel =
        !label.empty() && std::string_view("aeiouAEIOU").find(label.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + label;
}

// Only 1 takes the singular: "0 items", "1 item", "2 items".
std::string countOf(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// ---------------------------------------------------------------- walking the reflection

// Where a walk stands: on a component or an object between members (an expression may also end on a
// component it found on a referenced object), or on what an expression reads and writes.
struct FieldSpot {  // a field of a component or record (members and properties)
    // The address the field's own functions expect: what the type's `self` gives for a component,
    // or the storage of a record. It is not a Component pointer to cast back.
    void* owner;
    const FieldInfo* field;
};
struct ElementSpot {  // an element of a list
    // A raw address, which goes stale when the list moves its elements. The same spot also stands
    // for a view or a system's state, both being a storage with a type.
    void* storage;
    const FieldType* type;
};
struct PartSpot {
    Subject subject;
    const EnginePart* part;
};
struct CountSpot {  // list.count
    // The size at the time of the walk; a new walk is needed to see the list grow.
    std::size_t count;
};
struct ParametersSpot {  // an animator's `param`, before the parameter's name
    Animator* animator;
};
struct ParameterSpot {  // one of an animator's parameters, read and written as it plays
    Animator* animator;
    // Kept by name, so reads and writes go through the animator's own calls rather than a pointer
    // into its parameter list.
    std::string name;
};
using Stand = std::variant<Component*, Entity*, FieldSpot, ElementSpot, PartSpot, CountSpot, ParametersSpot,
                           ParameterSpot>;

// Where a walk ended. It points into live objects and lists, so it is for use at once: places keep
// the path and walk again instead of holding one of these.
struct Reached {
    Stand stand;
    int part = -1;  // x, y, z of a vector or r, g, b, a of a colour: one number of the scalar stood on
    // The views the walk went through (built for this walk), kept alive while it is read; anything
    // reached through one is read-only.
    std::vector<std::shared_ptr<void>> views;
};

// The field type at a field or list element; null elsewhere (engine parts have only a value kind).
const FieldType* typeAt(const Stand& stand) {
    if (const auto* f = std::get_if<FieldSpot>(&stand))
        return f->field->type;
    if (const auto* e = std::get_if<ElementSpot>(&stand))
        return e->type;
    return nullptr;
}

// Gives an address for the same two spots as `typeAt` gives a type. It is asked only where the
// type is a reference, list, record or event; scalar fields are read through the field's own
// `read`, which does not need an address here.
void* storageAt(const Stand& stand) {
    if (const auto* f = std::get_if<FieldSpot>(&stand))
        return f->field->locate(f->owner);
    if (const auto* e = std::get_if<ElementSpot>(&stand))
        return e->storage;
    return nullptr;
}

// The Value kind a stand reads and writes as; None for components, references, lists, records, events.
ValueKind scalarKind(const Reached& at) {
    // Tested before the type: standing on `.x` of a vector field, the type would still say vector,
    // while the thing read and written is one float.
    if (at.part >= 0)
        return ValueKind::Float;
    if (const FieldType* type = typeAt(at.stand))
        return isScalar(type->kind) ? type->valueKind : ValueKind::None;
    if (const auto* p = std::get_if<PartSpot>(&at.stand))
        return p->part->kind;
    if (std::holds_alternative<CountSpot>(at.stand))
        return ValueKind::Int;
    if (std::holds_alternative<ParameterSpot>(at.stand))
        return ValueKind::Bool;
    return ValueKind::None;
}

// Reads the value stood on without regard to `part`. Components, objects and an animator's `param`
// have no value of their own and give an empty one.
Value readWhole(const Stand& stand) {
    if (const auto* f = std::get_if<FieldSpot>(&stand))
        return f->field->read(f->owner);
    if (const auto* e = std::get_if<ElementSpot>(&stand))
        return e->type->read(e->storage);
    if (const auto* p = std::get_if<PartSpot>(&stand))
        return p->part->get(p->subject);
    if (const auto* c = std::get_if<CountSpot>(&stand)) {
        // A count beyond the 32-bit range is capped at 2147483647 rather than wrapping to a
        // negative number.
        const auto limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
        return Value(static_cast<std::int32_t>(std::min(c->count, limit)));
    }
    if (const auto* p = std::get_if<ParameterSpot>(&stand))
        return Value(p->animator->GetBool(p->name));
    return Value{};
}

// The names of the numbers of a vector-like value, in order: "xyz", "xy", "rgba"; empty for others.
std::string_view partNames(const Value& value) {
    // A letter's position here is the index `numberOf` takes, so the order matters: in "rgba", `g`
    // is 1 and `a` is 3.
    if (std::holds_alternative<Vec3>(value))
        return "xyz";
    if (std::holds_alternative<Vec2>(value))
        return "xy";
    if (std::holds_alternative<Color>(value))
        return "rgba";
    return {};
}

// Returns a reference into `value`, so assigning to it changes that copy and nothing in the
// engine. The index must be below the length of `partNames` for the value, and a value that is
// neither a vector nor a colour makes `std::get` throw.
float& numberOf(Value& value, int index) {
    if (auto* v = std::get_if<Vec3>(&value))
        return (*v)[index];
    if (auto* v = std::get_if<Vec2>(&value))
        return (*v)[index];
    Color& c = std::get<Color>(value);
    // Puts the four named members in the order of "rgba" so that they can be picked by index.
    float* parts[] = {&c.r, &c.g, &c.b, &c.a};
    return *parts[index];
}

Value readScalar(const Reached& at) {
    Value whole = readWhole(at.stand);
    // An empty value is handed back as it is, since asking it for a number would throw.
    if (at.part < 0 || std::holds_alternative<std::monostate>(whole))
        return whole;
    return Value(numberOf(whole, at.part));
}

// Returns false when the stand has nothing to write to: a component, an object, a count, an
// animator's `param` or a part without a setter.
bool writeWhole(const Stand& stand, const Value& value) {
    if (const auto* f = std::get_if<FieldSpot>(&stand))
        return f->field->write(f->owner, value);
    if (const auto* e = std::get_if<ElementSpot>(&stand)) {
        e->type->write(e->storage, value);
        return true;
    }
    if (const auto* p = std::get_if<PartSpot>(&stand); p && p->part->set) {
        p->part->set(p->subject, value);
        return true;
    }
    if (const auto* p = std::get_if<ParameterSpot>(&stand)) {
        // Relies on the value having been converted to a bool, the kind `scalarKind` gives for a
        // parameter.
        p->animator->SetBool(p->name, std::get<bool>(value));
        return true;
    }
    return false;
}

// `value` already has the stand's scalar kind.
bool writeScalar(const Reached& at, const Value& value) {
    if (at.part < 0)
        return writeWhole(at.stand, value);
    // One number is written by reading the whole, changing it and writing the whole back, because
    // properties and engine parts have setters for whole values only. Setting `.y` to 5 on (1, 2,
    // 3) writes (1, 5, 3).
    Value whole = readWhole(at.stand);
    numberOf(whole, at.part) = std::get<float>(value);
    return writeWhole(at.stand, whole);
}

bool writable(const Reached& at) {
    // A view is built for one walk, so a write through it would change that short-lived copy and
    // not the component.
    if (!at.views.empty())
        return false;
    if (const auto* f = std::get_if<FieldSpot>(&at.stand))
        return f->field->address || f->field->set;
    if (const auto* p = std::get_if<PartSpot>(&at.stand))
        return p->part->set != nullptr;
    return std::holds_alternative<ElementSpot>(at.stand) || std::holds_alternative<ParameterSpot>(at.stand);
}

// For a component reference this is the path of the object the component sits on. The type has to
// be one of the two reference kinds.
std::string pathOf(const FieldType& type, const void* storage) {
    const Object* target = type.getRef(storage);
    if (!target)
        return "null";
    if (type.kind == FieldKind::EntityRef)
        return static_cast<const Entity*>(target)->path();
    return static_cast<const Component*>(target)->entity().path();
}

// "an object", "a Slider": what a reference names.
std::string targetName(const FieldType& type) {
    if (type.kind == FieldKind::EntityRef)
        return "an object";
    return "a " + referencedComponentName(type);
}

// How a reference, list, event or record reads: the target's path or "null", "3 items", "2 calls",
// and a record's fields in braces.
std::string summary(const FieldType& type, void* storage) {
    // Calls itself for a record's fields, so a record with a number `a` and a list `b` reads like
    // "{a: 2, b: 3 items}". Lists are only counted here, which keeps nested data short;
    // `joinedItems` is the one that spells them out.
    switch (type.kind) {
        case FieldKind::EntityRef:
        case FieldKind::ComponentRef:
            return pathOf(type, storage);
        case FieldKind::Array:
            return countOf(type.size(storage), "item", "items");
        case FieldKind::Event:
            return countOf(static_cast<const Event*>(storage)->calls.size(), "call", "calls");
        case FieldKind::Record: {
            std::string out = "{";
            for (const FieldInfo& field : type.fields) {
                // The text starts with the brace, so a length above 1 means a field is there
                // already and needs a comma after it.
                if (out.size() > 1)
                    out += ", ";
                out += field.name + ": ";
                // Scalars are read through the field, views have to be built, and the rest is read
                // where it lies. A view built here lives until its statement ends, long enough for
                // the nested call to read it.
                if (isScalar(field.type->kind))
                    out += describeValue(field.read(storage));
                else if (field.view)
                    out += summary(*field.type, field.view(storage).storage());
                else
                    out += summary(*field.type, field.locate(storage));
            }
            return out + "}";
        }
        default:
            return describeValue(type.read(storage));
    }
}

// A list of a system's state read whole: its items joined by "; " (texts as they are), so that
// `contains` finds one of them.
std::string joinedItems(const FieldType& type, void* storage) {
    // The texts `a` and `b` give "a; b". Items of other kinds go through `summary`, so a list
    // inside the list shows only its count.
    std::string out;
    const std::size_t size = type.size(storage);
    for (std::size_t i = 0; i < size; ++i) {
        void* element = type.at(storage, i);
        const FieldType& item = *type.element;
        if (i > 0)
            out += "; ";
        out +=
            item.kind == FieldKind::Text ? std::get<std::string>(item.read(element)) : summary(item, element);
    }
    return out;
}

// `joinLists`: the walk reads a system's state, whose lists read as their items.
Value readAny(const Reached& at, bool joinLists = false) {
    // Scalars come first and keep their kind; whatever follows is turned into a text. A path that
    // ends on a component or reference reads as the object's path, which lets a script compare it
    // with a text.
    if (scalarKind(at) != ValueKind::None)
        return readScalar(at);
    if (const FieldType* type = typeAt(at.stand); joinLists && type && type->kind == FieldKind::Array)
        return Value(joinedItems(*type, storageAt(at.stand)));
    if (auto* const* c = std::get_if<Component*>(&at.stand))
        return Value((*c)->entity().path());
    if (auto* const* e = std::get_if<Entity*>(&at.stand))
        return Value((*e)->path());
    if (const auto* p = std::get_if<ParametersSpot>(&at.stand))
        return Value(countOf(p->animator->parameters.size(), "parameter", "parameters"));
    // Only fields and elements that are not scalar get this far, so `typeAt` is not null: the
    // other stands either have a scalar kind or were handled above.
    return Value(summary(*typeAt(at.stand), storageAt(at.stand)));
}

// Why a stand that is not a scalar cannot be set, as the found part of the Problem.
std::string notSettable(const Reached& at, const std::string& text) {
    // Called for stands whose scalar kind is None. With fields, elements and `param` told apart,
    // what has no type is a component; in the switch, what is not a list, record or event is a
    // reference.
    const FieldType* type = typeAt(at.stand);
    if (std::holds_alternative<ParametersSpot>(at.stand))
        return text + " is an animator's parameters; set one of them (" + text + ".NAME)";
    if (!type)
        return text + " is a component; set its fields";
    const std::string is = text + " is " + withArticle(typeLabel(*type));
    switch (type->kind) {
        case FieldKind::Array:
            return is + (isScalar(type->element->kind) ? "; set its elements (" + text + "[0])"
                                                       : "; set its elements' fields");
        case FieldKind::Record:
            return is + "; set its fields";
        case FieldKind::Event:
            return is + "; events are not set (call the methods they name)";
        default:
            return is + "; references are not set (set the fields of what they name)";
    }
}

// Follows an expression's members from a root. `at_` is the place reached and `head_` the path so
// far as the script would write it, which the messages quote. Both change along the way, so a Walk
// is good for one call of `through`.
class Walk {
  public:
    Walk(Component& root, std::string head) : at_{&root, -1, {}}, head_(std::move(head)) {}
    // From a record already reached: a system's state.
    Walk(Reached start, std::string head) : at_(std::move(start)), head_(std::move(head)) {}

    // For members written `.items[2].x` this calls `step("items")`, `element(2)` and `step("x")`.
    // `head_` grows only after a step has succeeded, so a Problem names the last place that was
    // reached. The result is a copy that shares ownership of the views, so it can outlive the
    // Walk.
    std::variant<Reached, Problem> through(const std::vector<Member>& members) {
        for (const Member& member : members) {
            if (auto problem = step(member.name))
                return *problem;
            head_ += "." + member.name;
            for (std::size_t index : member.indices) {
                if (auto problem = element(index))
                    return *problem;
                head_ += "[" + std::to_string(index) + "]";
            }
        }
        return at_;
    }

  private:
    using Outcome = std::optional<Problem>;

    Outcome step(const std::string& name) {
        // A single number has no members, so this ends in a Problem; it is tested first because
        // the stand below still describes the whole vector.
        if (at_.part >= 0)
            return numberPart(name);
        // Has to come before the stand is examined: after a reference the name belongs to the
        // target, and `follow` moves the stand there. A path that ends on a reference does not
        // reach this, so the reference itself is read.
        if (auto problem = follow())
            return *problem;
        if (auto* const* c = std::get_if<Component*>(&at_.stand))
            return componentMember(**c, name);
        if (auto* const* e = std::get_if<Entity*>(&at_.stand))
            return objectMember(**e, name);
        if (const auto* p = std::get_if<ParametersSpot>(&at_.stand))
            return parameter(*p->animator, name);
        const FieldType* type = typeAt(at_.stand);
        if (type && type->kind == FieldKind::Record)
            return recordMember(*type, name);
        if (type && type->kind == FieldKind::Array) {
            // The names `count` and `last` belong to the list and not to its elements; an
            // element's fields need an index or `last` first.
            void* storage = storageAt(at_.stand);
            const std::size_t size = type->size(storage);
            if (name == "count") {
                at_.stand = CountSpot{size};
                return std::nullopt;
            }
            if (name == "last") {
                // Tested before the subtraction below, which would wrap to a huge index for an
                // empty list.
                if (size == 0)
                    return Problem{"an item in " + head_ + " for " + head_ + ".last",
                                   head_ + " has no items"};
                at_.stand = ElementSpot{type->at(storage, size - 1), type->element};
                return std::nullopt;
            }
            return Problem{"count, last or an index [0] after " + head_,
                           quote(name) + " (" + head_ + " is " + withArticle(typeLabel(*type)) + ")"};
        }
        if (type && type->kind == FieldKind::Event) {
            return Problem{"a field " + name + " on " + head_, head_ + " is an event; it has no fields"};
        }
        // What is left is a value: a scalar field, an engine part, a count or a parameter. Vectors
        // and colours offer their letters, and the others get a Problem that tells what they are.
        return numberPart(name);
    }

    // A view is built now and walked as the list or record it is.
    void enterField(void* owner, const FieldInfo* field) {
        // An ordinary field is stood on by owner and field, so it can still be written later.
        if (!field->view) {
            at_.stand = FieldSpot{owner, field};
            return;
        }
        const Snapshot snapshot = field->view(owner);
        // Keeping the snapshot's value here holds its storage alive, as the new stand points into
        // it. Earlier views are kept as well, since a later one may lead back into them. A list
        // that is not empty also makes the result read-only.
        at_.views.push_back(snapshot.value);
        at_.stand = ElementSpot{snapshot.storage(), snapshot.type};
    }

    // A reference is followed into its target before its member is looked up.
    Outcome follow() {
        // One hop is enough, because the target is an object or a component and not another
        // reference. Stands of other kinds are left as they are.
        const FieldType* type = typeAt(at_.stand);
        if (!type || (type->kind != FieldKind::EntityRef && type->kind != FieldKind::ComponentRef))
            return std::nullopt;
        Object* target = type->getRef(storageAt(at_.stand));
        if (!target)
            return Problem{head_ + " to name " + targetName(*type), head_ + " is empty (null)"};
        // The type's kind tells which class the target really is, and so which of the two casts is
        // the right one.
        if (type->kind == FieldKind::EntityRef)
            at_.stand = static_cast<Entity*>(target);
        else
            at_.stand = static_cast<Component*>(target);
        return std::nullopt;
    }

    // Looks for a reflected field first, then an engine part and last the animator's `param`. The
    // order decides who wins when names clash, so a component's own `position` field hides the
    // transform's.
    Outcome componentMember(Component& component, const std::string& name) {
        const ComponentType* type = component.type();
        if (const FieldInfo* field = type ? type->field(name) : nullptr) {
            enterField(type->self(component), field);
            return std::nullopt;
        }
        const Subject subject{&component.entity(), &component};
        std::vector<std::string> parts;
        if (const EnginePart* part = findPart(subject, name, parts)) {
            at_.stand = PartSpot{subject, part};
            return std::nullopt;
        }
        // `param` is no engine part, since it has no value kind; it only leads on to a parameter's
        // name. It is added to the listed parts so that the message offers it.
        if (Animator* animator = animatorOf(subject)) {
            if (name == "param") {
                at_.stand = ParametersSpot{animator};
                return std::nullopt;
            }
            parts.emplace_back("param");
        }
        std::vector<std::string> fields;
        if (type) {
            for (const auto& f : type->fields)
                fields.push_back(f.name);
        }
        return Problem{"a field " + name + " on " + head_,
                       "its fields: " + (fields.empty() ? std::string("none") : join(fields)) +
                           "; engine parts: " + join(parts)};
    }

    // After an entity reference: an engine part of the object, or one of its components by type name.
    Outcome objectMember(Entity& entity, const std::string& name) {
        // With a null component the subject offers the parts of objects, `name` and `tag` among
        // them, and not `enabled`, which belongs to components.
        const Subject subject{&entity, nullptr};
        std::vector<std::string> parts;
        if (const EnginePart* part = findPart(subject, name, parts)) {
            at_.stand = PartSpot{subject, part};
            return std::nullopt;
        }
        // Besides finding the field, the loop notes which lent parts this object really has, so
        // the message below does not offer a `text` where no component has one.
        for (std::string_view lent : kLentParts) {
            auto [component, field] = fieldOnObject(entity, lent);
            if (component && lent == name) {
                // The type cannot be null here, as the field was found through it.
                at_.stand = FieldSpot{component->type()->self(*component), field};
                return std::nullopt;
            }
            if (component)
                parts.emplace_back(lent);
        }
        // Tried last, so an engine part or a lent part wins over a component type of the same
        // name. The next member is then looked up on that component.
        if (Component* component = entity.getByTypeName(name)) {
            at_.stand = component;
            return std::nullopt;
        }
        std::vector<std::string> components;
        for (const auto& c : entity.components())
            components.emplace_back(c->typeName());
        return Problem{"an engine part or a component " + name + " on " + head_ + " (" + entity.path() + ")",
                       "engine parts: " + join(parts) + "; its components: " +
                           (components.empty() ? std::string("none") : join(components))};
    }

    // Names must match exactly. The stand keeps the name and the animator, and the value is asked
    // for when the place is read.
    Outcome parameter(Animator& animator, const std::string& name) {
        std::vector<std::string> names;
        for (const AnimatorParameter& p : animator.parameters) {
            if (p.name == name) {
                at_.stand = ParameterSpot{&animator, name};
                return std::nullopt;
            }
            names.push_back(p.name);
        }
        return Problem{
            "a parameter " + name + " on " + head_,
            names.empty() ? std::string("the animator has no parameters") : "its parameters: " + join(names)};
    }

    Outcome recordMember(const FieldType& type, const std::string& name) {
        if (const FieldInfo* field = type.field(name)) {
            // The record's own address is taken from the current stand before `enterField` moves
            // the stand on to the field.
            enterField(storageAt(at_.stand), field);
            return std::nullopt;
        }
        std::vector<std::string> fields;
        for (const auto& f : type.fields)
            fields.push_back(f.name);
        return Problem{"a field " + name + " on " + head_ + " (" + withArticle(type.name) + ")",
                       "its fields: " + (fields.empty() ? std::string("none") : join(fields))};
    }

    // x, y, z of a vector and r, g, b, a of a colour, read and written through the whole value.
    Outcome numberPart(const std::string& name) {
        // The value is read just to learn its kind and thus which letters it offers. Once a number
        // has been picked no letters are left, so `.position.x.y` fails here.
        const Value value = readScalar(at_);
        const std::string_view names = at_.part >= 0 ? std::string_view{} : partNames(value);
        if (names.empty())
            return Problem{"a vector or colour before ." + name, head_ + " is " + describeWithKind(value)};
        // Only names of one letter can match; a pair such as `xy` is refused even though both
        // letters exist.
        const auto index = name.size() == 1 ? names.find(name.front()) : std::string_view::npos;
        if (index == std::string_view::npos) {
            // Builds the list of letters for the message: "x or y", "x, y or z" or "r, g, b or a".
            // The separator goes before each letter, and the last one gets " or ".
            std::string choices;
            for (std::size_t i = 0; i < names.size(); ++i)
                choices += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
            return Problem{choices + " after " + head_, quote(name)};
        }
        at_.part = static_cast<int>(index);
        return std::nullopt;
    }

    Outcome element(std::size_t index) {
        // Unlike a member, an index does not follow a reference, so one placed right after a
        // reference fails as not being a list.
        const FieldType* type = at_.part < 0 ? typeAt(at_.stand) : nullptr;
        if (!type || type->kind != FieldKind::Array) {
            // Says what is there instead: the type's label for a field or element, the value with
            // its kind for a scalar such as an engine part, and a component otherwise.
            const std::string what = type                                 ? withArticle(typeLabel(*type))
                                     : scalarKind(at_) != ValueKind::None ? describeWithKind(readScalar(at_))
                                                                          : std::string("a component");
            return Problem{"a list before [" + std::to_string(index) + "]", head_ + " is " + what};
        }
        void* storage = storageAt(at_.stand);
        const std::size_t size = type->size(storage);
        // Checked before the element's address is asked for. A list of 3 items takes the indices 0
        // to 2.
        if (index >= size) {
            return Problem{"an index below the size of " + head_,
                           "[" + std::to_string(index) + "]; " + head_ + " has " +
                               (size == 0 ? std::string("no items") : countOf(size, "item", "items"))};
        }
        // The element may be a list itself, in which case the next index is looked up in it.
        at_.stand = ElementSpot{type->at(storage, index), type->element};
        return std::nullopt;
    }

    Reached at_;
    std::string head_;
};

// A component expression keeps its root and members, and walks them again on every read and write: a
// list may have grown (moving its elements) and a reference may name another object since.
struct ComponentPath {
    // Must be tested for null before `walk()`, which uses it directly; both functions of the place
    // do so.
    Ref<Component> root;
    std::string head;  // "Type" or "Type@Object/Path"
    std::vector<Member> members;

    std::variant<Reached, Problem> walk() const { return Walk(*root, head).through(members); }
};

// Builds the place for a walked expression. `first` supplies the kind, whether it can be set and
// the message if not, and is then dropped; the two functions share the stored path and walk it
// again.
Place componentPlace(Component& root, const Expression& expression, const Reached& first) {
    auto path = std::make_shared<const ComponentPath>(
        ComponentPath{Ref<Component>(root), expression.name + (expression.path ? "@" + *expression.path : ""),
                      expression.members});
    const ValueKind kind = scalarKind(first);
    // If the root is gone, or the path no longer leads anywhere, the read gives an empty value
    // instead of a Problem. The kind asked for is ignored, as a field has its own.
    Place place{[path](ValueKind) {
                    if (!path->root)
                        return Value{};
                    auto at = path->walk();
                    return std::holds_alternative<Reached>(at) ? readAny(std::get<Reached>(at)) : Value{};
                },
                nullptr, kind};
    // These get a setter that only returns the prepared Problem. With no setter at all, `assign`
    // would just say read-only and could not tell which part to set.
    if (kind == ValueKind::None) {
        // Components, references, lists, records and events: say what to set instead.
        place.set = [problem = Problem{"something that can be set", notSettable(first, expression.text)}](
                        const Value&) -> std::optional<Problem> { return problem; };
    } else if (writable(first)) {
        // A scalar that is not writable keeps the null setter, and `assign` turns that into the
        // read-only message. The value arriving here has already been converted to the place's
        // kind.
        place.set = [path](const Value& v) -> std::optional<Problem> {
            if (!path->root)
                return std::nullopt;
            auto at = path->walk();
            if (auto* problem = std::get_if<Problem>(&at))
                return *problem;
            writeScalar(std::get<Reached>(at), v);
            return std::nullopt;
        };
    }
    return place;
}

// ---------------------------------------------------------------- store, time and scene

Place storePlace(Engine& engine, const std::string& key) {
    Engine* e = &engine;
    auto get = [e, key](ValueKind wanted) {
        // The kind is asked on each read, because the game may store a key, or change what it
        // holds, between two uses of the same place.
        switch (e->store().kind(key)) {
            case ProgressStore::Kind::Text:
                return Value(e->store().getText(key));
            case ProgressStore::Kind::Integer:
                return Value(e->store().getInt(key));
            case ProgressStore::Kind::Absent:
                break;
        }
        // An absent key reads as an empty text where a text is wanted and as 0 otherwise, so a
        // check works before anything was saved.
        return wanted == ValueKind::Text ? Value(std::string()) : Value(std::int32_t{0});
    };
    // The place has the kind None, so `assign` hands the value over unconverted and this function
    // chooses: a text is stored as a text, and anything else has to convert to a whole number or
    // the line fails.
    auto set = [e, key](const Value& v) -> std::optional<Problem> {
        if (const auto* text = std::get_if<std::string>(&v)) {
            e->store().setText(key, *text);
            return std::nullopt;
        }
        if (const auto whole = convertValue(v, ValueKind::Int)) {
            e->store().setInt(key, std::get<std::int32_t>(*whole));
            return std::nullopt;
        }
        return Problem{"a whole number or a text for store." + key, describeWithKind(v)};
    };
    return Place{get, set, ValueKind::None};
}

// The missing setter is what makes `assign` report the place as read-only.
Place readOnly(std::function<Value()> get) {
    return Place{[get = std::move(get)](ValueKind) { return get(); }, nullptr, ValueKind::None};
}

Place timePlace(Engine& engine, const std::string& member) {
    Clock* clock = &engine.clock();
    // The one member of the clock that can be set. Its place is of the kind Float, so whole
    // numbers are converted by `assign` before the setter sees them.
    if (member == "scale") {
        return Place{[clock](ValueKind) { return Value(clock->timeScale()); },
                     [clock](const Value& v) -> std::optional<Problem> {
                         // The clock would quietly clamp a scale out of its range; a line says so.
                         const float scale = std::get<float>(v);
                         // Written as the negation of the valid range so that a NaN is refused
                         // too: both comparisons are false for it, while a test for below 0 or
                         // above the limit would let it through.
                         if (!(scale >= 0 && scale <= Clock::kMaxTimeScale))
                             return Problem{"a time scale from 0 to " + formatNumber(Clock::kMaxTimeScale),
                                            describeValue(v)};
                         clock->setTimeScale(scale);
                         return std::nullopt;
                     },
                     ValueKind::Float};
    }
    if (member == "frame") {
        // The frame count is wider than a script's whole number, so it stops at 2147483647 instead
        // of wrapping.
        return readOnly([clock] {
            const auto frames =
                std::min<std::uint64_t>(clock->frameCount(), std::numeric_limits<std::int32_t>::max());
            return Value(static_cast<std::int32_t>(frames));
        });
    }
    if (member == "game")
        return readOnly([clock] { return Value(static_cast<float>(clock->time())); });
    return readOnly([clock] { return Value(static_cast<float>(clock->realTime())); });
}

Place scenePlace(Engine& engine, const std::string& member) {
    // A pointer is captured, not the scene's data, so the name and index are those of the active
    // scene when the place is read.
    Engine* e = &engine;
    if (member == "name")
        return readOnly([e] { return Value(e->activeSceneName()); });
    return readOnly([e] { return Value(static_cast<std::int32_t>(e->activeSceneIndex())); });
}

bool isNumber(const Value& v) {
    return std::holds_alternative<std::int32_t>(v) || std::holds_alternative<float>(v);
}

// Only for values that pass `isNumber`; any other kind makes `std::get` throw.
double toNumber(const Value& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v))
        return *i;
    return std::get<float>(v);
}

// A difference of exactly the tolerance still counts as equal. A NaN is near nothing, itself
// included, so `==` fails and `!=` holds for it.
bool near(double a, double b) {
    return std::fabs(a - b) <= kTolerance;
}

// The tolerance is applied in each operator so that they agree with one another: a number that
// counts as equal is neither less nor greater, while `<=` and `>=` accept it. With b at 1, a value
// half the tolerance above it passes `==` and `>=` but not `>`.
bool compareNumbers(double a, Op op, double b) {
    switch (op) {
        case Op::Equal:
            return near(a, b);
        case Op::NotEqual:
            return !near(a, b);
        case Op::Less:
            return a < b - kTolerance;
        case Op::LessOrEqual:
            return a <= b + kTolerance;
        case Op::Greater:
            return a > b + kTolerance;
        case Op::GreaterOrEqual:
            return a >= b - kTolerance;
        // The text operators give false here, but `compare` turns them down for numbers before
        // calling.
        case Op::Contains:
        case Op::Lacks:
            break;
    }
    return false;
}

// Both values must be of the same kind, which `compare` has checked; otherwise `std::get` throws.
// Each number gets the tolerance by itself, and what is not a vector is taken for a colour, alpha
// included.
bool sameVector(const Value& a, const Value& b) {
    if (const auto* u = std::get_if<Vec3>(&a)) {
        const Vec3& v = std::get<Vec3>(b);
        return near(u->x, v.x) && near(u->y, v.y) && near(u->z, v.z);
    }
    if (const auto* u = std::get_if<Vec2>(&a)) {
        const Vec2& v = std::get<Vec2>(b);
        return near(u->x, v.x) && near(u->y, v.y);
    }
    const Color& c = std::get<Color>(a);
    const Color& d = std::get<Color>(b);
    return near(c.r, d.r) && near(c.g, d.g) && near(c.b, d.b) && near(c.a, d.a);
}

// ---------------------------------------------------------------- the engine systems' state

// The roots that read an engine system's state (its stateName), and what a line says when the run
// has no such system.
struct SystemRoot {
    std::string_view name;
    std::string_view what;
    std::string_view none;
};
constexpr SystemRoot kSystemRoots[] = {
    {"audio", "the mixer", "a run without audio"},
    {"ads", "the simulated ad networks", "a run without them"},
};

const SystemRoot& systemRoot(std::string_view name) {
    for (const SystemRoot& root : kSystemRoots) {
        if (root.name == name)
            return root;
    }
    return kSystemRoots[0];
}

// The state is built afresh by its system and walked on every read, as the inspector shows it.
std::variant<Value, Problem> readSystem(Engine& engine, const std::string& name,
                                        const std::vector<Member>& members, ValueKind* kind) {
    // This local snapshot keeps the state alive while it is walked and read. The result is a value
    // of its own, so nothing points into the state once the function returns.
    const Snapshot state = engine.systemState(name);
    if (!state) {
        const SystemRoot& root = systemRoot(name);
        return Problem{std::string(root.what), std::string(root.none)};
    }
    // The system's name alone has no value to give, so the message lists the fields that could
    // follow it.
    if (members.empty()) {
        std::vector<std::string> fields;
        fields.reserve(state.type->fields.size());
        for (const FieldInfo& field : state.type->fields)
            fields.push_back(field.name);
        return Problem{"a field after " + name, "nothing (its fields: " + join(fields) + ")"};
    }
    // The state is entered as if it were an element of a record type, which lets the ordinary walk
    // look up its fields.
    auto reached = Walk(Reached{ElementSpot{state.storage(), state.type}, -1, {}}, name).through(members);
    if (auto* problem = std::get_if<Problem>(&reached))
        return *problem;
    const Reached& at = std::get<Reached>(reached);
    // Only the first read asks for the kind. Lists, records and references are given as Text,
    // because `readAny` turns them into one.
    if (kind) {
        const ValueKind scalar = scalarKind(at);
        *kind = scalar == ValueKind::None ? ValueKind::Text : scalar;
    }
    return readAny(at, true);
}

// The first read serves to report a line's mistakes at once and to learn the kind; its value is
// dropped. Later reads that fail give an empty value, and there is no setter.
std::variant<Place, Problem> systemPlace(Engine& engine, const Expression& expression) {
    ValueKind kind = ValueKind::None;
    auto first = readSystem(engine, expression.name, expression.members, &kind);
    if (auto* problem = std::get_if<Problem>(&first))
        return *problem;
    Engine* e = &engine;
    // The name and members are copied into the function, since the expression passed in is a local
    // of `resolve` and is gone by the time the place is read.
    return Place{[e, name = expression.name, members = expression.members](ValueKind) {
                     auto value = readSystem(*e, name, members, nullptr);
                     return std::holds_alternative<Value>(value) ? std::get<Value>(std::move(value))
                                                                 : Value{};
                 },
                 nullptr, kind};
}

// ---------------------------------------------------------------- formulas

std::variant<Value, Problem> countOfTerm(Engine& engine, const Term& term) {
    // An unquoted name that is a registered type counts components. Any other name counts objects
    // of that name, and quoting forces this even when a type is called the same.
    if (!term.quoted && TypeRegistry::global().find(term.name))
        return Value(static_cast<std::int32_t>(engine.findByTypeName(term.name, term.all).size()));
    std::int32_t n = 0;
    engine.forEachEntity(
        [&](Entity& entity) {
            // Objects already due to be destroyed are left out, so the count drops as soon as the
            // destruction has been requested.
            if (entity.name() == term.name && !entity.destroyRequested())
                ++n;
        },
        term.all);
    return Value(n);
}

// An object on the canvas is where its rectangle's centre is; any other object is projected through
// the main camera (z: its distance in front of the camera).
std::variant<Value, Problem> screenPointOf(Engine& engine, const Memory& memory, const Term& term) {
    // Kept values in the path are put in first, so a formula can ask for a different object each
    // time it is worked out.
    auto path = bindPath(term.name, &memory);
    if (auto* problem = std::get_if<Problem>(&path))
        return *problem;
    const std::string& at = std::get<std::string>(path);
    auto found = objectAt(engine, at);
    if (auto* why = std::get_if<std::string>(&found))
        return Problem{"an object at " + at + " for screen.of", *why};
    Entity& entity = *std::get<Entity*>(found);
    // Only a rectangle that has been laid out has a place on the screen; before that, the object
    // is projected like any other.
    if (const auto* rect = entity.get<UiRect>(); rect && rect->laidOut()) {
        const Vec2 centre = rect->screenRect().centre();
        return Value(Vec3(centre.x, centre.y, 0));
    }
    const Camera* camera = Camera::main(engine);
    if (!camera)
        return Problem{"a main camera to project " + term.name + " onto the screen",
                       "no active camera tagged MainCamera"};
    return Value(camera->worldToScreenPoint(entity.transform().position()));
}

std::variant<Value, Problem> termValue(Engine& engine, const Memory& memory, const Term& term,
                                       ValueKind wanted) {
    std::variant<Value, Problem> value;
    // Literals, reads and counts return from the switch directly. Kept values and screen points
    // break out of it, because they may be followed by a letter that picks one of their numbers.
    switch (term.kind) {
        case Term::Kind::Literal:
            return term.literal;
        case Term::Kind::Read: {
            auto place = resolve(engine, term.expression, &memory);
            if (auto* problem = std::get_if<Problem>(&place))
                return *problem;
            // The place is read now and thrown away; a formula works on plain values from here on.
            return std::get<Place>(place).get(wanted);
        }
        case Term::Kind::Count:
            return countOfTerm(engine, term);
        case Term::Kind::Kept:
            value = lookupKept(memory, term.name);
            break;
        case Term::Kind::ScreenPoint:
            value = screenPointOf(engine, memory, term);
            break;
    }
    if (term.part < 0 || std::holds_alternative<Problem>(value))
        return value;
    Value whole = std::get<Value>(value);
    const std::string_view names = partNames(whole);
    // `part` is an index into "xyz". Asking for z, index 2, of a value with two numbers fails
    // here, and so does any letter after a plain number, which has none.
    if (names.size() <= static_cast<std::size_t>(term.part))
        return Problem{"a vector before ." + std::string(1, "xyz"[term.part]),
                       term.text + " is " + describeWithKind(whole)};
    return Value(numberOf(whole, term.part));
}

// a OP b for numbers (whole numbers stay whole for + - *) and vectors (+ - with a vector of the same
// size, * / by a number).
std::variant<Value, Problem> combine(const Value& a, char op, const Value& b) {
    // The checks go from two numbers to two vectors of one size, then to a vector with a number.
    // Pairs that fit none of these, such as a text with a number, end in the Problem at the
    // bottom.
    if (isNumber(a) && isNumber(b)) {
        if (op == '/' && toNumber(b) == 0)
            return Problem{"a divisor other than 0", describeValue(a) + " / " + describeValue(b)};
        const auto* x = std::get_if<std::int32_t>(&a);
        const auto* y = std::get_if<std::int32_t>(&b);
        // Division is left out, so 7 / 2 gives 3.5 and even 6 / 2 gives a float.
        if (x && y && op != '/') {
            // Multiplying by `1LL` moves the sum to 64 bits, where no result of two 32-bit numbers
            // overflows. 2147483647 + 1 gives 2147483648, which fails the range test below and
            // goes on as a float instead.
            const long long r = op == '+' ? 1LL * *x + *y : op == '-' ? 1LL * *x - *y : 1LL * *x * *y;
            if (r >= INT32_MIN && r <= INT32_MAX)
                return Value(static_cast<std::int32_t>(r));
        }
        // Worked out as doubles, so a result too large for a float can still be seen and refused
        // before the cast.
        const double u = toNumber(a), v = toNumber(b);
        const double r = op == '+' ? u + v : op == '-' ? u - v : op == '*' ? u * v : u / v;
        // A result no number of the engine can hold fails rather than going on as infinity.
        if (!std::isfinite(r) || std::fabs(r) > std::numeric_limits<float>::max())
            return Problem{"a result from -3.4e38 to 3.4e38",
                           describeValue(a) + " " + op + " " + describeValue(b)};
        return Value(static_cast<float>(r));
    }
    const bool vectors =
        kindOf(a) == kindOf(b) && (kindOf(a) == ValueKind::Vector || kindOf(a) == ValueKind::Vector2);
    if (vectors && (op == '+' || op == '-')) {
        // Copies, because `numberOf` needs a value it can write to; `sum` then becomes the result.
        Value sum = a;
        Value other = b;
        for (std::size_t i = 0; i < partNames(sum).size(); ++i) {
            const int k = static_cast<int>(i);
            const double u = numberOf(sum, k), v = numberOf(other, k);
            const double part = op == '+' ? u + v : u - v;
            if (std::fabs(part) > std::numeric_limits<float>::max())
                return Problem{"a result from -3.4e38 to 3.4e38",
                               describeValue(a) + " " + op + " " + describeValue(b)};
            numberOf(sum, k) = static_cast<float>(part);
        }
        return sum;
    }
    // A vector on the left goes with a number on the right, while a number on the left needs `*`,
    // as dividing by a vector has no meaning here. A vector plus a number also passes this choice
    // but is stopped by the operator test below.
    const Value* vector = !partNames(a).empty() && isNumber(b)                ? &a
                          : !partNames(b).empty() && isNumber(a) && op == '*' ? &b
                                                                              : nullptr;
    // Colours have part names as well, so they have to be excluded by kind.
    if (vector && kindOf(*vector) != ValueKind::Colour && (op == '*' || op == '/')) {
        // The address tells which operand was the vector; the other one is the factor.
        const double factor = toNumber(vector == &a ? b : a);
        if (op == '/' && factor == 0)
            return Problem{"a divisor other than 0", describeValue(a) + " / " + describeValue(b)};
        // Division becomes multiplication by the inverse: (2, 4, 6) / 2 uses 0.5 and gives (1, 2,
        // 3).
        const float f = static_cast<float>(op == '*' ? factor : 1.0 / factor);
        Value scaled = *vector;
        for (std::size_t i = 0; i < partNames(scaled).size(); ++i) {
            const double part = static_cast<double>(numberOf(scaled, static_cast<int>(i))) * f;
            // The inverse of a very small divisor can be infinite, and infinity times 0 is a NaN,
            // which is why this tests for finite as well as for size.
            if (!std::isfinite(part) || std::fabs(part) > std::numeric_limits<float>::max())
                return Problem{"a result from -3.4e38 to 3.4e38",
                               describeValue(a) + " " + op + " " + describeValue(b)};
            numberOf(scaled, static_cast<int>(i)) = static_cast<float>(part);
        }
        return scaled;
    }
    return Problem{"numbers, or vectors with numbers, around " + std::string(1, op),
                   describeWithKind(a) + " " + op + " " + describeWithKind(b)};
}

}  // namespace

std::string describeWithKind(const Value& value) {
    return describeValue(value) + " (" + kindName(kindOf(value)) + ")";
}

// Returns the object, or a text for the found part of a Problem. The engine's own lookup is tried
// first; the walk below is there to explain a miss. With `A/B/C` and no B, it says there is no B
// under A and lists A's children.
std::variant<Entity*, std::string> objectAt(Engine& engine, const std::string& path) {
    if (Entity* entity = engine.findByPath(path))
        return entity;
    // Walk the path as far as it goes, then name what is there instead.
    std::vector<Entity*> level = engine.roots();
    // The part of the path already matched, for the message: empty at the roots, then `A`, then
    // `A/B`.
    std::string under;
    std::string_view rest = path;
    while (true) {
        const auto slash = rest.find('/');
        // Without a further slash `slash` is `npos`, and `substr` then gives the whole rest, the
        // last name of the path.
        const std::string_view name = rest.substr(0, slash);
        Entity* next = nullptr;
        std::vector<std::string> names;
        // The first object of that name is the one followed, and siblings of the same name are not
        // tried later. The names are gathered on the way for the message.
        for (Entity* e : level) {
            if (!next && e->name() == name)
                next = e;
            names.push_back(e->name());
        }
        if (next && slash == std::string_view::npos)
            return next;
        if (!next) {
            const std::string where = under.empty() ? std::string("in the loaded scenes") : "under " + under;
            if (names.empty())
                return "no " + quote(name) + " " + where + ", which " +
                       (under.empty() ? "are empty" : "has no children");
            // Long lists are cut: 20 names show the first 12 and then "... (20 in all)".
            std::vector<std::string> shown(names.begin(),
                                           names.begin() + std::min<std::ptrdiff_t>(std::ssize(names), 12));
            if (shown.size() < names.size())
                shown.push_back("... (" + std::to_string(names.size()) + " in all)");
            return "no " + quote(name) + " " + where + "; " +
                   (under.empty() ? "the roots: " : "its children: ") + join(shown);
        }
        if (!under.empty())
            under += '/';
        under += name;
        level.clear();
        for (const auto& child : next->children())
            level.push_back(child.get());
        // There is a slash at this point, since the last name has either been returned or reported
        // above.
        rest.remove_prefix(slash + 1);
    }
}

// With a path the component must be on that object. Without one its type must occur exactly once
// in the loaded scenes, so that a script does not depend on which of several was found first.
std::variant<Component*, Problem> findTarget(Engine& engine, const Expression& expression) {
    const std::string& type = expression.name;
    if (expression.path) {
        const std::string& path = *expression.path;
        auto found = objectAt(engine, path);
        if (auto* why = std::get_if<std::string>(&found))
            return Problem{"an object at " + path, *why};
        Entity* entity = std::get<Entity*>(found);
        if (Component* component = entity->getByTypeName(type))
            return component;
        std::vector<std::string> names;
        names.reserve(entity->components().size());
        for (const auto& c : entity->components())
            names.emplace_back(c->typeName());
        return Problem{"a " + type + " on " + path,
                       names.empty() ? std::string("no components") : "its components: " + join(names)};
    }
    const std::vector<Component*> all = engine.findByTypeName(type, true);
    if (all.empty()) {
        // A misspelt type and a type that merely has no component at the moment get different
        // messages.
        if (!TypeRegistry::global().find(type))
            return Problem{"a component type named " + type, "no such type"};
        return Problem{"one " + type + " in the loaded scenes", "none"};
    }
    if (all.size() > 1) {
        std::vector<std::string> paths;
        paths.reserve(all.size());
        for (Component* c : all)
            paths.push_back(c->entity().path());
        // Lists where the candidates are and how to name one, as the fix belongs in the script.
        return Problem{
            "one " + type + " in the loaded scenes",
            std::to_string(all.size()) + ", at " + join(paths) + " (pick one with " + type + "@Object/Path)"};
    }
    return all.front();
}

// Looked up with `find`, so asking for a missing name leaves the memory as it was. The names kept
// so far go into the message.
std::variant<Value, Problem> lookupKept(const Memory& memory, const std::string& name) {
    const auto it = memory.kept.find(name);
    if (it != memory.kept.end())
        return it->second;
    std::vector<std::string> names;
    for (const auto& [kept, value] : memory.kept)
        names.push_back("$" + kept);
    return Problem{"a value kept as $" + name + " (let " + name + " ...)",
                   names.empty() ? std::string("no value kept yet") : "the kept values: " + join(names)};
}

namespace {

// A kept value for a path or an index, where a line may run before anything was kept.
std::variant<Value, Problem> keptValue(const Memory* memory, const std::string& name) {
    if (!memory)
        return Problem{"a value kept as $" + name, "no value kept yet"};
    return lookupKept(*memory, name);
}

}  // namespace

// Puts kept values into an object path: with `i` kept as 3, `Row$i/Cell` becomes `Row3/Cell`. A
// text that is put in is not searched again, so a `$` inside it stays as it is.
std::variant<std::string, Problem> bindPath(const std::string& path, const Memory* memory) {
    if (path.find('$') == std::string::npos)
        return path;
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        std::size_t end = i + 1;
        // Takes as many name characters as follow, so `$ab` means the name `ab` and not `a` with a
        // `b` after it. For a character other than `$` the loop does not run at all.
        while (path[i] == '$' && end < path.size() && isNameChar(path[end]))
            ++end;
        if (path[i] != '$' || end == i + 1) {  // a $ not followed by a name stays as written
            out += path[i++];
            continue;
        }
        const std::string name = path.substr(i + 1, end - i - 1);
        auto kept = keptValue(memory, name);
        if (auto* problem = std::get_if<Problem>(&kept))
            return *problem;
        const Value& value = std::get<Value>(kept);
        // A text goes in as it is, and other values must convert to a whole number; a vector, for
        // instance, has no form that could be part of a name.
        if (const auto* text = std::get_if<std::string>(&value)) {
            out += *text;
        } else if (const auto whole = convertValue(value, ValueKind::Int)) {
            out += std::to_string(std::get<std::int32_t>(*whole));
        } else {
            return Problem{"a whole number or a text for $" + name + " in the path " + path,
                           describeWithKind(value)};
        }
        // Goes on after the name just replaced; the other branch moves by one character.
        i = end;
    }
    return out;
}

std::variant<Expression, Problem> bindKept(const Expression& expression, const Memory* memory) {
    // Works on a copy, so the expression as written keeps its `$` names and can be bound again
    // when the kept values have changed.
    Expression bound = expression;
    if (bound.path) {
        auto path = bindPath(*bound.path, memory);
        if (auto* problem = std::get_if<Problem>(&path))
            return *problem;
        bound.path = std::get<std::string>(std::move(path));
    }
    for (Member& member : bound.members) {
        for (std::size_t k = 0; k < member.keptIndices.size(); ++k) {
            const std::string& name = member.keptIndices[k];
            // An empty name marks an index written as a number, which is already in `indices`. The
            // two lists run in step, position by position.
            if (name.empty())
                continue;
            auto kept = keptValue(memory, name);
            if (auto* problem = std::get_if<Problem>(&kept))
                return *problem;
            const Value& value = std::get<Value>(kept);
            const auto whole = convertValue(value, ValueKind::Int);
            // A negative number is refused before the cast below, which would turn -1 into an
            // enormous index.
            if (!whole || std::get<std::int32_t>(*whole) < 0)
                return Problem{"a whole number 0 or more for [$" + name + "] after " + member.name,
                               describeWithKind(value)};
            member.indices[k] = static_cast<std::size_t>(std::get<std::int32_t>(*whole));
        }
        member.keptIndices.clear();  // bound: the messages show the numbers
    }
    return bound;
}

// Binding comes first, so the place that is built holds plain names and numbers. Changing a kept
// value later does not move a place already made.
std::variant<Place, Problem> resolve(Engine& engine, const Expression& written, const Memory* memory) {
    auto bound = bindKept(written, memory);
    if (auto* problem = std::get_if<Problem>(&bound))
        return *problem;
    const Expression& expression = std::get<Expression>(bound);
    switch (expression.root) {
        case Expression::Root::System:
            return systemPlace(engine, expression);
        case Expression::Root::Store:
            return storePlace(engine, expression.name);
        case Expression::Root::Time:
            return timePlace(engine, expression.name);
        case Expression::Root::Scene:
            return scenePlace(engine, expression.name);
        // Components need a target and a walk, and are dealt with after the switch.
        case Expression::Root::Component:
            break;
    }
    auto target = findTarget(engine, expression);
    if (auto* problem = std::get_if<Problem>(&target))
        return *problem;
    Component& component = *std::get<Component*>(target);
    // Walked once now for the line's problems and the place's kind, then again on every use.
    auto reached = Walk(component, expression.name + (expression.path ? "@" + *expression.path : ""))
                       .through(expression.members);
    if (auto* problem = std::get_if<Problem>(&reached))
        return *problem;
    return componentPlace(component, expression, std::get<Reached>(reached));
}

// Works in two passes to give `*` and `/` precedence. For 2 + 3 * 4 - 1 the first pass folds 3 * 4
// and leaves the values 2, 12, 1 with the operators + and -; the second goes from left to right
// through 14 to 13. The first failing term or step ends it.
std::variant<Value, Problem> evaluate(Engine& engine, const Memory& memory, const Formula& formula,
                                      ValueKind wanted) {
    std::vector<Value> values;
    std::vector<char> ops;
    for (std::size_t i = 0; i < formula.terms.size(); ++i) {
        // The wanted kind is passed on only when the formula is a single term. Within a sum it
        // would describe the result and not each term, so an absent store key then reads as 0.
        auto value =
            termValue(engine, memory, formula.terms[i], formula.terms.size() == 1 ? wanted : ValueKind::None);
        if (auto* problem = std::get_if<Problem>(&value))
            return *problem;
        // * and / bind first: fold them into the value before.
        if (i > 0 && (formula.ops[i - 1] == '*' || formula.ops[i - 1] == '/')) {
            // `ops[i - 1]` stands between the terms i - 1 and i. Folding at once makes chains run
            // from the left: 8 / 2 / 2 gives 2.
            auto product = combine(values.back(), formula.ops[i - 1], std::get<Value>(value));
            if (auto* problem = std::get_if<Problem>(&product))
                return *problem;
            values.back() = std::get<Value>(std::move(product));
            continue;
        }
        if (i > 0)
            ops.push_back(formula.ops[i - 1]);
        values.push_back(std::get<Value>(std::move(value)));
    }
    // A formula must have at least one term, or there is no first value to take.
    Value result = values.front();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        // There is one more value than there are operators, because each one pushed came with a
        // value; so `i + 1` stays in range.
        auto sum = combine(result, ops[i], values[i + 1]);
        if (auto* problem = std::get_if<Problem>(&sum))
            return *problem;
        result = std::get<Value>(std::move(sum));
    }
    return result;
}

// The wanted value decides how to compare. Whole numbers and floats mix freely, while other kinds
// must match exactly, and a comparison that makes no sense for the kind is a Problem rather than
// false.
std::variant<bool, Problem> compare(const Value& found, Op op, const Value& wanted) {
    const bool ordering = op != Op::Equal && op != Op::NotEqual;
    if (isNumber(wanted)) {
        if (!isNumber(found))
            return Problem{"comparing with a number", describeWithKind(found)};
        if (op == Op::Contains || op == Op::Lacks)
            return Problem{"contains and lacks compare texts", describeValue(found)};
        return compareNumbers(toNumber(found), op, toNumber(wanted));
    }
    if (kindOf(found) != kindOf(wanted)) {
        return Problem{std::string("comparing with ") + kindName(kindOf(wanted)), describeWithKind(found)};
    }
    if (const auto* text = std::get_if<std::string>(&found)) {
        const std::string& other = std::get<std::string>(wanted);
        // Texts are matched as they are, case included, and have no order, so `<` and its
        // relatives fall to the default.
        switch (op) {
            case Op::Equal:
                return *text == other;
            case Op::NotEqual:
                return *text != other;
            case Op::Contains:
                return text->find(other) != std::string::npos;
            case Op::Lacks:
                return text->find(other) == std::string::npos;
            default:
                return Problem{"texts compare with ==, !=, contains and lacks", describeValue(found)};
        }
    }
    // `ordering` is true for whatever is not `==` or `!=`, so this also stops `contains` and
    // `lacks` on bools, vectors and colours.
    if (ordering) {
        return Problem{std::string(kindName(kindOf(found))) + " compares only with == and !=",
                       describeValue(found)};
    }
    // Bools compare exactly; vectors and colours get the tolerance on each number.
    const bool same = std::holds_alternative<bool>(found) ? found == wanted : sameVector(found, wanted);
    return op == Op::Equal ? same : !same;
}

std::optional<Problem> assign(const Place& place, const Expression& expression, const Value& value) {
    if (!place.set)
        return Problem{"something that can be set", expression.text + " is read-only"};
    // A place of the kind None judges the value itself: the store picks between a text and a whole
    // number, and lists or references answer with their prepared Problem.
    if (place.kind == ValueKind::None)
        return place.set(value);
    // Converted here, once for the places with a fixed kind, so their setters can take the value
    // out without testing it.
    const auto converted = convertValue(value, place.kind);
    if (!converted) {
        return Problem{std::string(kindName(place.kind)) + " for " + expression.text,
                       describeWithKind(value)};
    }
    return place.set(*converted);
}

}  // namespace eyrie::app::scenario
