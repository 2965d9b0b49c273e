/*
 * Makes copies of templates during play. loadTemplate only checks the name against the run's
 * catalog; the file is not built until instantiate asks the ContentLibrary for a detached copy,
 * logs the problems it reports and hands the copy to the engine.
 */
#include "engine/content/templates.h"

#include "engine/content/content_library.h"

namespace eyrie {

namespace {

// A detached copy, or null after logging why.
std::unique_ptr<Entity> makeCopy(Engine& engine, const TemplateAsset& source) {
    ContentLibrary* library = ContentLibrary::of(engine);
    if (source.empty()) {
        engine.log().write("instantiate: no template given");
        return nullptr;
    }
    if (!library) {
        engine.log().write("instantiate: no content is loaded, so template \"" + source.name +
                           "\" cannot be copied");
        return nullptr;
    }
    std::vector<ContentProblem> problems;
    auto copy = library->buildTemplate(source.name, engine, problems);
    for (const auto& text : problemTexts(problems))
        engine.log().write("instantiate: " + text);
    return copy;
}

}  // namespace

TemplateAsset loadTemplate(std::string_view path) {
    Engine& engine = Engine::current();
    if (engine.assets().has(AssetKind::Template, path))
        return TemplateAsset{std::string(path)};
    engine.log().write("loadTemplate: no template \"" + std::string(path) + "\" under resources/");
    return {};
}

Entity* instantiate(const TemplateAsset& source, const Vec3& position, const Quat& rotation) {
    Engine& engine = Engine::current();
    auto copy = makeCopy(engine, source);
    if (!copy)
        return nullptr;
    // Replaces the root's own position and rotation while the copy is still detached, so it enters
    // the scene already in place.
    copy->transform().setPosition(position);
    copy->transform().setRotation(rotation);
    // The engine takes ownership; the caller gets a plain pointer.
    return &engine.adopt(std::move(copy));
}

Entity* instantiate(const TemplateAsset& source, Entity& parent) {
    // The parent's engine is used, so this does not depend on Engine::current().
    Engine& engine = parent.engine();
    auto copy = makeCopy(engine, source);
    if (!copy)
        return nullptr;
    return &engine.adopt(std::move(copy), &parent, false);
}

}  // namespace eyrie
