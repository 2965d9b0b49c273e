/*
 * Turns parsed scene and template documents into trees of detached entities and collects a problem
 * for what is wrong in them. Both public routes lead to buildObject, which calls itself for
 * children and goes through copyTemplate for copies. Each file read gets its own Scope, holding
 * its name, document and pending references, so a problem names the file it sits in. Building,
 * resolving references and running the built checks happen in that order, because each step needs
 * the one before it to be complete. A build that added a problem hands nothing to its caller.
 */
#include "engine/content/object_builder.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace eyrie::content {

namespace {

// The braced list's array lives as long as the Keys object it initialises, so these
// namespace-scope lists stay valid for the whole run. "overrides" is accepted here even without
// "template"; buildObject reports that case with a clearer message.
const Keys kObjectKeys = {"name",  "tag",        "active",   "position", "rotation",
                          "scale", "components", "children", "template", "overrides"};
// There is no "children" here: an override changes objects of the copy but cannot add any.
// applyOverrides relies on this when it lists the children only once.
const Keys kOverrideKeys = {"path",     "name",  "tag",        "active",       "position",
                            "rotation", "scale", "components", "addComponents"};
const Keys kComponentKeys = {"type", "enabled", "fields"};

// Names to objects under each parent (and among the tops), built on first use, so resolving a
// file's references costs one hash lookup per path part however many objects there are.
class PathIndex {
  public:
    // Keeps a reference to the list, not a copy, so the list must outlive the index.
    explicit PathIndex(const std::vector<Entity*>& tops) : tops_(tops) {}

    // The count lets a caller tell a name that is not there (0) from one that several siblings
    // share (2 or more).
    struct Match {
        Entity* first = nullptr;
        int count = 0;
    };
    // A null parent means the tops. The map of a parent is filled on the first question about it
    // and never refreshed, and its keys are views of names, so an index must not be used after
    // objects are renamed or moved.
    Match find(const Entity* parent, std::string_view name) {
        auto& names = index_[parent];
        // An empty map stands for "not built yet". A parent without children is therefore looked
        // at again on each call, which costs nothing as there is nothing to add.
        if (names.empty()) {
            if (parent) {
                for (const auto& child : parent->children())
                    add(names, child.get());
            } else {
                for (Entity* top : tops_)
                    add(names, top);
            }
        }
        auto it = names.find(name);
        return it == names.end() ? Match{} : it->second;
    }

  private:
    // Siblings may share a name: the first one is kept and the count goes on rising. Two objects
    // named "Door" give one entry with count 2, which findByContentPath refuses as ambiguous.
    static void add(std::unordered_map<std::string_view, Match>& names, Entity* e) {
        Match& m = names[e->name()];
        if (!m.first)
            m.first = e;
        ++m.count;
    }

    const std::vector<Entity*>& tops_;
    std::unordered_map<const Entity*, std::unordered_map<std::string_view, Match>> index_;
};

// Walks down one name per turn, starting among the tops. For "Canvas/Panel" the first slash is at
// 6, so "Canvas" is looked up with a null parent; then start is 7, no slash follows, and "Panel"
// is looked up under Canvas and returned. On failure it returns null and sets the message, which
// the caller reports at its own place.
Entity* findByContentPath(PathIndex& index, const std::string& path, std::string& message) {
    Entity* current = nullptr;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // For the last part slash is npos, and npos - start is still far longer than the text, so
        // substr stops at its end. After a trailing slash start equals the length, which substr
        // allows: "Canvas/" ends in an empty part and is refused, as is an empty path.
        const std::string_view part = std::string_view(path).substr(start, slash - start);
        if (part.empty()) {
            message = "the path " + inQuotes(path) + " has an empty part";
            return nullptr;
        }
        const PathIndex::Match match = index.find(current, part);
        if (match.count == 0) {
            message = "no object at " + inQuotes(path);
            return nullptr;
        }
        if (match.count > 1) {
            message = "the path " + inQuotes(path) + " is ambiguous: " + std::to_string(match.count) +
                      " objects are named " + inQuotes(std::string(part)) + " there";
            return nullptr;
        }
        current = match.first;
        if (slash == std::string::npos)
            return current;
        start = slash + 1;
    }
}

}  // namespace

ObjectBuilder::ObjectBuilder(Engine& engine, TemplateSource& templates, std::vector<ContentProblem>& problems)
    : engine_(engine), templates_(templates), problems_(problems) {}

void ObjectBuilder::report(Scope& scope, const json::Value& v, const JsonPath& where, std::string message) {
    report(scope, v.position(), where, std::move(message));
}

// The file name comes from the scope and the line from the caller, so the scope must be that of
// the file the position was read from. copyTemplate has two scopes at hand and has to choose
// between them.
void ObjectBuilder::report(Scope& scope, json::Position at, const JsonPath& where, std::string message) {
    scope.context(*this).report(at, where, std::move(message));
}

// Goes on past a faulty object so that one load reports as much as it can, then gives the objects
// to `roots` only if nothing was reported. On false `roots` is untouched and the objects built so
// far are destroyed.
bool ObjectBuilder::buildScene(const json::Value& document, const std::string& file,
                               std::vector<std::unique_ptr<Entity>>& roots) {
    // The list may already hold problems from earlier work, so success is judged by whether it
    // grew, not by whether it is empty.
    const std::size_t before = problems_.size();
    Scope scope{file, document, {}};
    const JsonPath top;
    if (!document.isObject()) {
        report(scope, document, top,
               "expected a scene {\"objects\": [...]}, found " + json::describe(document));
        return false;
    }
    checkKeys(document, {"objects"}, "a scene", top, file, problems_);
    const json::Value* objects = document.find("objects");
    if (!objects || !objects->isArray()) {
        report(scope, objects ? *objects : document, objects ? top.child("objects") : top,
               objects ? "expected a list of objects, found " + json::describe(*objects)
                       : "a scene needs \"objects\": a list of objects");
        return false;
    }
    std::vector<std::unique_ptr<Entity>> built;
    const JsonPath list = top.child("objects");
    for (std::size_t i = 0; i < objects->items().size(); ++i) {
        if (auto e = buildObject(objects->items()[i], list.element(i), scope))
            built.push_back(std::move(e));
    }
    // References wait until the last object is built, so an object may refer to one further down
    // the list. An object that failed to build is not among the tops, so a reference to it is
    // reported too.
    std::vector<Entity*> tops;
    tops.reserve(built.size());
    for (auto& e : built)
        tops.push_back(e.get());
    resolve(scope, tops);
    // Runs after resolve so that the checks see references already filled in.
    checkBuilt(before);
    if (problems_.size() != before)
        return false;
    for (auto& e : built)
        roots.push_back(std::move(e));
    return true;
}

std::unique_ptr<Entity> ObjectBuilder::buildTemplate(const std::string& path) {
    const std::size_t before = problems_.size();
    // A copy asked for by name (during play, or by the content check) has no place in a file to point
    // at: problems are reported in the template's own file.
    const std::string file = "resources/" + path + ".json";
    json::Value name = json::Value::string(path, {0, 0});
    Scope scope{file, name, {}};
    auto copy = copyTemplate(name, JsonPath{}, scope);
    checkBuilt(before);
    if (problems_.size() != before)
        return nullptr;
    return copy;
}

// Problems with the name itself, such as a cycle or a template that cannot be had, go to `outer`,
// the file that asked. Problems inside the template go to a scope of its own, which also keeps its
// references apart from those of the asking file.
std::unique_ptr<Entity> ObjectBuilder::copyTemplate(const json::Value& name, const JsonPath& where,
                                                    Scope& outer) {
    const std::string& path = name.asString();
    // The stack holds the templates being built at this moment. If a includes b and b includes a,
    // it holds a, b when a is asked for again, and the message shows a -> b -> a. Using one
    // template twice side by side is fine, as the first use has been popped by then.
    if (std::find(templateStack_.begin(), templateStack_.end(), path) != templateStack_.end()) {
        std::string chain;
        for (const auto& t : templateStack_)
            chain += t + " -> ";
        report(outer, name, where, "template " + inQuotes(path) + " includes itself (" + chain + path + ")");
        return nullptr;
    }
    std::string file, reason;
    const std::size_t before = problems_.size();
    const json::Value* document = templates_.templateDocument(path, file, reason, problems_);
    if (!document) {
        // A broken template file already said what is wrong with it; a copy by name adds nothing.
        if (problems_.size() == before || name.position().line > 0)
            report(outer, name, where, reason);
        return nullptr;
    }
    Scope scope{file, *document, {}};
    const JsonPath top;
    if (!document->isObject() || !document->find("object")) {
        report(scope, *document, top,
               "expected a template {\"object\": {...}}, found " + json::describe(*document));
        return nullptr;
    }
    checkKeys(*document, {"object"}, "a template", top, file, problems_);
    // Push and pop must enclose buildObject with no return in between; a path left on the stack
    // would make the next use of this template look like a cycle.
    templateStack_.push_back(path);
    auto root = buildObject(*document->find("object"), top.child("object"), scope);
    templateStack_.pop_back();
    // This happens before the asking object applies its own name or overrides, so paths in a
    // template use the names written in that template, starting with its top object:
    // "Door/Handle", not "Handle".
    if (root)
        resolve(scope, {root.get()});  // a copy's references point into the copy
    return root;
}

// Leaves `name` as it was when it returns false. A slash is refused because findByContentPath
// would split the name there and never find the object.
bool ObjectBuilder::nameOf(const json::Value& v, const JsonPath& where, Scope& scope, std::string& name) {
    if (!v.isString() || v.asString().empty()) {
        report(scope, v, where, "expected a name (a non-empty text), found " + json::describe(v));
        return false;
    }
    if (v.asString().find('/') != std::string::npos) {
        report(scope, v, where, "a name cannot hold '/' (paths use it between names)");
        return false;
    }
    name = v.asString();
    return true;
}

// Returns null, always after a problem was reported, only when there is no object to work on: not
// a JSON object, no usable name, or a template that failed. Later mistakes are reported while the
// object is still built, so its other parts are checked as well.
std::unique_ptr<Entity> ObjectBuilder::buildObject(const json::Value& v, const JsonPath& where,
                                                   Scope& scope) {
    if (!v.isObject()) {
        report(scope, v, where, "expected an object {\"name\": ...}, found " + json::describe(v));
        return nullptr;
    }
    checkKeys(v, kObjectKeys, "an object", where, scope.file, problems_);
    const json::Value* templateName = v.find("template");
    std::unique_ptr<Entity> entity;
    if (templateName) {
        if (!templateName->isString() || templateName->asString().empty()) {
            report(scope, *templateName, where.child("template"),
                   "expected a template path, found " + json::describe(*templateName));
            return nullptr;
        }
        entity = copyTemplate(*templateName, where.child("template"), scope);
        if (!entity)
            return nullptr;
    } else {
        const json::Value* name = v.find("name");
        std::string text;
        if (!name) {
            report(scope, v, where, "an object needs a \"name\"");
            return nullptr;
        }
        // The name is checked here because makeDetached needs it at once. applyCommon reads it
        // again: for a new object that sets the same text, while for a template copy it is the
        // renaming.
        if (!nameOf(*name, where.child("name"), scope, text))
            return nullptr;
        entity = engine_.makeDetached(text);
        if (const json::Value* overrides = v.find("overrides"))
            report(scope, *overrides, where.child("overrides"),
                   "\"overrides\" belong to a copy of a \"template\"");
    }
    applyCommon(*entity, v, where, scope);
    if (const json::Value* components = v.find("components"))
        addComponents(*entity, *components, where, scope);
    if (const json::Value* children = v.find("children"))
        addChildren(*entity, *children, where, scope);
    // Overrides come last, so their paths are looked up after this entry's own name, components
    // and children have been applied to the copy.
    if (const json::Value* overrides = v.find("overrides"); overrides && templateName)
        applyOverrides(*entity, *overrides, templateName->asString(), where, scope);
    return entity;
}

// name, tag, active and the local transform.
void ObjectBuilder::applyCommon(Entity& entity, const json::Value& v, const JsonPath& where, Scope& scope) {
    // A key that is absent leaves the entity as it is. That lets the same code serve new objects,
    // template copies and overrides, where an entry with only "position" keeps the template's
    // rotation and scale.
    ReadContext context = scope.context(*this);
    if (const json::Value* name = v.find("name")) {
        std::string text;
        if (nameOf(*name, where.child("name"), scope, text))
            entity.setName(text);
    }
    if (const json::Value* tag = v.find("tag")) {
        std::string text;
        readValue(fieldTypeOf<std::string>(), &text, *tag, where.child("tag"), context);
        // An empty result leaves the present tag alone, so "tag": "" in an override does not
        // remove the tag of the template.
        if (!text.empty())
            entity.setTag(text);
    }
    if (const json::Value* active = v.find("active")) {
        bool flag = entity.activeSelf();
        readValue(fieldTypeOf<bool>(), &flag, *active, where.child("active"), context);
        entity.setActive(flag);
    }
    Transform& t = entity.transform();
    if (const json::Value* position = v.find("position")) {
        Vec3 p = t.localPosition();
        readValue(fieldTypeOf<Vec3>(), &p, *position, where.child("position"), context);
        t.setLocalPosition(p);
    }
    if (const json::Value* rotation = v.find("rotation")) {
        Quat q = t.localRotation();
        readValue(fieldTypeOf<Quat>(), &q, *rotation, where.child("rotation"), context);
        t.setLocalRotation(q);
    }
    if (const json::Value* scale = v.find("scale")) {
        Vec3 s = t.localScale();
        // One number is a uniform scale: 2 becomes Vec3(2). Anything else is read as a vector,
        // starting from the present scale.
        if (scale->isNumber()) {
            float uniform = 1;
            readValue(fieldTypeOf<float>(), &uniform, *scale, where.child("scale"), context);
            s = Vec3(uniform);
        } else {
            readValue(fieldTypeOf<Vec3>(), &s, *scale, where.child("scale"), context);
        }
        t.setLocalScale(s);
    }
}

// The checked "type" of a component entry; null after reporting what is wrong with the entry.
const json::Value* ObjectBuilder::componentType(const json::Value& entry, const JsonPath& at, Scope& scope) {
    if (!entry.isObject()) {
        report(scope, entry, at,
               "expected a component {\"type\": ..., \"fields\": {...}}, found " + json::describe(entry));
        return nullptr;
    }
    checkKeys(entry, kComponentKeys, "a component", at, scope.file, problems_);
    const json::Value* typeName = entry.find("type");
    if (!typeName || !typeName->isString()) {
        report(scope, typeName ? *typeName : entry, typeName ? at.child("type") : at,
               typeName ? "expected a component type name, found " + json::describe(*typeName)
                        : "a component needs a \"type\"");
        return nullptr;
    }
    return typeName;
}

// An entry's "enabled" and "fields", on a new component or one a template copy already has.
void ObjectBuilder::applyComponent(Component& component, const json::Value& entry, const JsonPath& at,
                                   Scope& scope) {
    ReadContext context = scope.context(*this);
    // The component must have a type. addComponents passes one in when it creates the component,
    // and overrideComponents turns away components without one.
    const ComponentType& type = *component.type();
    if (const json::Value* enabled = entry.find("enabled")) {
        bool flag = component.enabled();
        readValue(fieldTypeOf<bool>(), &flag, *enabled, at.child("enabled"), context);
        component.setEnabled(flag);
    }
    if (const json::Value* fields = entry.find("fields")) {
        if (!fields->isObject()) {
            report(scope, *fields, at.child("fields"),
                   "expected an object of field values, found " + json::describe(*fields));
            // Leaves before the type's check, which would otherwise judge values that were never
            // read.
            return;
        }
        readFields(type.fields, type.self(component), *fields, type.name, at.child("fields"), context);
    }
    // Runs for every entry applied, so a component in a template is checked with the template's
    // values and again after an override; an override cannot excuse bad values in the template.
    // References read from this entry are not filled in yet, so rules about them belong in
    // checkBuilt.
    if (type.check) {
        std::vector<std::string> problems;
        type.check(component, problems);
        for (std::string& message : problems)
            report(scope, entry, at, type.name + ": " + std::move(message));
    }
    if (type.checkBuilt)
        noteBuiltCheck(component, entry, at, scope);
}

// Keeps one check per component however many entries touched it, placed at the latest entry. If a
// template sets up a component and a scene overrides it, the check runs once, on the final values,
// and a problem points at the scene's override.
void ObjectBuilder::noteBuiltCheck(Component& component, const json::Value& entry, const JsonPath& at,
                                   Scope& scope) {
    // The path is turned into text now because the JsonPath chain lives on the stack and is gone
    // when the check runs. The message stays empty until then.
    ContentProblem where{scope.file, entry.position(), at.text(), {}};
    // The size before the push is the index the new check will get, so map and list stay in step.
    // If the component is already known, try_emplace changes nothing and returns its old index.
    const auto [it, added] = builtCheckIndex_.try_emplace(&component, builtChecks_.size());
    if (added)
        builtChecks_.push_back(BuiltCheck{&component, std::move(where)});
    else
        builtChecks_[it->second].at = std::move(where);
}

void ObjectBuilder::checkBuilt(std::size_t problemsBefore) {
    // Both containers are emptied before the early return, because after a failure the caller
    // destroys the components they point at. A pointer left behind could match a new component at
    // the same address in a later build.
    std::vector<BuiltCheck> noted = std::move(builtChecks_);
    builtChecks_.clear();
    builtCheckIndex_.clear();
    // Built checks may count on a complete tree, so they are skipped once anything has been
    // reported. The problems they find themselves do not stop the checks that follow.
    if (problems_.size() != problemsBefore)
        return;
    for (const BuiltCheck& check : noted) {
        const ComponentType& type = *check.component->type();
        std::vector<std::string> messages;
        type.checkBuilt(*check.component, messages);
        for (std::string& message : messages) {
            // Copied rather than moved, since one component may give several messages for the same
            // place.
            ContentProblem problem = check.at;
            problem.message = type.name + ": " + std::move(message);
            problems_.push_back(std::move(problem));
        }
    }
}

// Calls `visit` for the entries that have a text as "type"; others are reported and skipped. `key`
// only names the list in paths, "components" or "addComponents". The path given to `visit` lives
// for that call alone, so it must not be kept.
void ObjectBuilder::eachComponent(const json::Value& list, const JsonPath& where, Scope& scope,
                                  std::string_view key, const ComponentVisit& visit) {
    const JsonPath components = where.child(key);
    if (!list.isArray()) {
        report(scope, list, components, "expected a list of components, found " + json::describe(list));
        return;
    }
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        const json::Value& entry = list.items()[i];
        const JsonPath at = components.element(i);
        if (const json::Value* typeName = componentType(entry, at, scope))
            visit(entry, at, *typeName);
    }
}

void ObjectBuilder::addComponents(Entity& entity, const json::Value& list, const JsonPath& where,
                                  Scope& scope, std::string_view key) {
    eachComponent(list, where, scope, key,
                  [&](const json::Value& entry, const JsonPath& at, const json::Value& typeName) {
                      const ComponentType* type = TypeRegistry::global().find(typeName.asString());
                      if (!type) {
                          report(scope, typeName, at.child("type"),
                                 "unknown component " + inQuotes(typeName.asString()));
                          return;
                      }
                      // The component is attached before its fields are read. Pending references
                      // hold addresses inside it, so it must stay where it is until resolve has
                      // filled them. Two entries of one type add two components.
                      applyComponent(entity.addComponent(type->create(), type, type->hooks), entry, at,
                                     scope);
                  });
}

void ObjectBuilder::addChildren(Entity& entity, const json::Value& list, const JsonPath& where,
                                Scope& scope) {
    if (!list.isArray()) {
        report(scope, list, where.child("children"),
               "expected a list of objects, found " + json::describe(list));
        return;
    }
    const JsonPath children = where.child("children");
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        // The child comes back with its own children already adopted, so the tree is joined from
        // the bottom up. A null child was already reported and is left out.
        if (auto child = buildObject(list.items()[i], children.element(i), scope))
            engine_.adopt(std::move(child), &entity);
    }
}

void ObjectBuilder::applyOverrides(Entity& root, const json::Value& list, const std::string& templatePath,
                                   const JsonPath& where, Scope& scope) {
    if (!list.isArray()) {
        report(scope, list, where.child("overrides"),
               "expected a list of overrides, found " + json::describe(list));
        return;
    }
    const JsonPath overrides = where.child("overrides");
    std::vector<Entity*> children;  // override paths start below the copy's top object
    // For a copy of Door, the path "Frame/Handle" starts at Door's child Frame; the top object's
    // own name is not part of it, unlike in references. The list can be shared by the whole loop
    // because no override adds or removes children.
    for (const auto& child : root.children())
        children.push_back(child.get());
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        const json::Value& entry = list.items()[i];
        const JsonPath at = overrides.element(i);
        if (!entry.isObject()) {
            report(scope, entry, at,
                   "expected an override {\"path\": ..., ...}, found " + json::describe(entry));
            continue;
        }
        checkKeys(entry, kOverrideKeys, "an override", at, scope.file, problems_);
        const json::Value* path = entry.find("path");
        // A path that is absent is an error, while "" is a valid choice of the top object, so the
        // two are told apart here.
        if (!path || !path->isString()) {
            report(scope, path ? *path : entry, path ? at.child("path") : at,
                   "an override needs a \"path\" inside the copy (\"\" for its top object)");
            continue;
        }
        Entity* target = &root;
        if (!path->asString().empty()) {
            // Indexed afresh for each override: the one before may have renamed objects.
            PathIndex inside(children);
            std::string message;
            target = findByContentPath(inside, path->asString(), message);
            if (!target) {
                report(scope, *path, at.child("path"),
                       "in the copy of " + inQuotes(templatePath) + ": " + message);
                continue;
            }
        }
        // A new name counts at once: if this entry renames Lamp to Torch, later overrides in the
        // list must say "Torch", and so must references in this file, which are resolved
        // afterwards.
        applyCommon(*target, entry, at, scope);
        if (const json::Value* components = entry.find("components"))
            overrideComponents(*target, *components, at, scope);
        // New components on an object inside the copy: a scene gives one copy what the others lack.
        if (const json::Value* added = entry.find("addComponents"))
            addComponents(*target, *added, at, scope, "addComponents");
    }
}

// Field values for components the copy already has (the first of each type).
void ObjectBuilder::overrideComponents(Entity& target, const json::Value& list, const JsonPath& where,
                                       Scope& scope) {
    eachComponent(list, where, scope, "components",
                  [&](const json::Value& entry, const JsonPath& at, const json::Value& typeName) {
                      Component* component = target.getByTypeName(typeName.asString());
                      // A component without a type is treated as not there, because applyComponent
                      // reads its type without testing it.
                      if (!component || !component->type()) {
                          report(scope, typeName, at.child("type"),
                                 "the object " + inQuotes(target.name()) + " has no " + typeName.asString() +
                                     " to override");
                          return;
                      }
                      // References among these values go into the scope of the file with the
                      // override, so their paths start at that file's top objects, not at the
                      // copy's.
                      applyComponent(*component, entry, at, scope);
                  });
}

// Fills the references noted for one file. A single index serves the whole loop because names no
// longer change at this point. A reference that fails is left unfilled and reported, which makes
// the build as a whole fail.
void ObjectBuilder::resolve(Scope& scope, const std::vector<Entity*>& tops) {
    PathIndex index(tops);
    auto fail = [&](const PendingRef& ref, std::string message) {
        // The JsonPath of the value is long gone, so its place is found again by searching the
        // document.
        problems_.push_back(ContentProblem{scope.file, ref.value->position(),
                                           pathTo(scope.document, ref.value), std::move(message)});
    };
    for (const PendingRef& ref : scope.pending) {
        const std::string& path = ref.value->asString();
        std::string message;
        Entity* target = findByContentPath(index, path, message);
        if (!target) {
            fail(ref, message);
            continue;
        }
        // The path names an object in either case. A component reference then takes the component
        // that `pick` finds on it, while an object reference stores the object itself.
        if (ref.type->kind == FieldKind::ComponentRef) {
            Component* component = ref.type->pick(*target);
            if (!component) {
                fail(ref,
                     "the object at " + inQuotes(path) + " has no " + referencedComponentName(*ref.type));
                continue;
            }
            ref.type->setRef(ref.storage, component);
            continue;
        }
        // Only event targets set requiredComponent. The object is still what gets stored; the test
        // makes sure that the component the call runs on is there.
        if (!ref.requiredComponent.empty() && !target->getByTypeName(ref.requiredComponent)) {
            fail(ref, "the object at " + inQuotes(path) + " has no " + std::string(ref.requiredComponent));
            continue;
        }
        ref.type->setRef(ref.storage, target);
    }
    // The noted addresses have served their purpose, so resolving this scope again would not write
    // through them a second time.
    scope.pending.clear();
}

}  // namespace eyrie::content
