/*
 * Serves scenes and templates from a content folder and reports mistakes in it as ContentProblem
 * entries. open() reads build.json into the scene list, start scene and settings; attach() hands
 * the library to the engine and installs it as the scene source. buildScene() and buildTemplate()
 * then run an ObjectBuilder with the library itself as the source of templates. Scene and template
 * files go through document(), which parses each once and keeps the outcome, good or bad.
 */
#include "engine/content/content_library.h"
#include "engine/content/field_reader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace eyrie {

using content::inQuotes;

namespace {

// Template paths are plain relative names: no "..", no absolute paths, no backslashes, so a name in
// content can never reach outside resources/.
bool safeTemplatePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Running up to start == size() lets a trailing slash show up as an empty last part: "a/" is
    // refused, while "a/b" ends the loop with start at 4.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

// Used by buildSceneText() when the caller gives no source; each lookup fails with a reason and
// adds no problem itself.
class NoTemplates : public content::TemplateSource {
  public:
    const json::Value* templateDocument(const std::string& path, std::string&, std::string& reason,
                                        std::vector<ContentProblem>&) override {
        reason = "no template " + inQuotes(path) + " (templates are not available here)";
        return nullptr;
    }
};

}  // namespace

// Each failure adds exactly one problem, under the name shownAs, and gives no value. Position {0,
// 0} is used when there is no place in the text to point at.
std::optional<json::Value> parseContentFile(const std::filesystem::path& path, const std::string& shownAs,
                                            std::vector<ContentProblem>& problems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(ContentProblem{shownAs, {0, 0}, "", "cannot be read"});
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = json::parse(text.str());
    if (auto* error = std::get_if<json::ParseError>(&parsed)) {
        problems.push_back(ContentProblem{shownAs, error->position, "", error->message});
        return std::nullopt;
    }
    return std::move(std::get<json::Value>(parsed));
}

// A library is returned even on failure, with an empty scene list if build.json cannot be read, so
// callers must look at problems to know whether it is usable.
std::unique_ptr<ContentLibrary> ContentLibrary::open(const std::filesystem::path& folder,
                                                     std::vector<ContentProblem>& problems) {
    std::unique_ptr<ContentLibrary> library(new ContentLibrary(folder));
    const std::string file = "build.json";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        problems.push_back(ContentProblem{folder.string(), {0, 0}, "", "is not a content folder"});
        return library;
    }
    if (auto build = parseContentFile(folder / file, file, problems))
        library->readBuild(*build, file, problems);
    return library;
}

// Keeps valid entries and reports the others, so one run can show several mistakes. The scenes are
// read first because the start scene is looked up among them.
void ContentLibrary::readBuild(const json::Value& build, const std::string& file,
                               std::vector<ContentProblem>& problems) {
    auto report = [&](const json::Value& v, const std::string& where, std::string message) {
        problems.push_back(ContentProblem{file, v.position(), where, std::move(message)});
    };
    if (!build.isObject()) {
        report(build, "", "expected {\"scenes\": [...], \"start\": ..., \"settings\": {...}}");
        return;
    }
    content::checkKeys(build, {"scenes", "start", "settings"}, "the build", content::JsonPath{}, file,
                       problems);
    const json::Value* scenes = build.find("scenes");
    if (!scenes || !scenes->isArray() || scenes->items().empty()) {
        report(scenes ? *scenes : build, "scenes", "expected a list of scene names");
    } else {
        for (std::size_t i = 0; i < scenes->items().size(); ++i) {
            const json::Value& name = scenes->items()[i];
            const std::string where = "scenes[" + std::to_string(i) + "]";
            // The name is later placed between "scenes/" and ".json", so a slash is refused on top
            // of the path rules.
            if (!name.isString() || !safeTemplatePath(name.asString()) ||
                name.asString().find('/') != std::string::npos) {
                report(name, where, "expected a scene name, found " + json::describe(name));
            } else if (std::find(scenes_.begin(), scenes_.end(), name.asString()) != scenes_.end()) {
                report(name, where, "scene " + inQuotes(name.asString()) + " is listed twice");
            } else {
                scenes_.push_back(name.asString());
            }
        }
    }
    const json::Value* start = build.find("start");
    if (!start || !start->isString()) {
        report(start ? *start : build, "start", "expected the name of the scene the game starts with");
    } else if (std::find(scenes_.begin(), scenes_.end(), start->asString()) == scenes_.end()) {
        report(*start, "start", "scene " + inQuotes(start->asString()) + " is not in the build");
    } else {
        start_ = start->asString();
    }
    if (const json::Value* settings = build.find("settings")) {
        if (!settings->isObject())
            report(*settings, "settings", "expected an object of texts");
        for (const auto& m : settings->members()) {
            if (m.value.isString())
                settings_[m.key] = m.value.asString();
            else
                report(m.value, "settings." + m.key, "expected a text, found " + json::describe(m.value));
        }
    }
}

// A missing setting and one set to an empty text look the same to the caller.
std::string ContentLibrary::setting(std::string_view key) const {
    auto it = settings_.find(key);
    return it == settings_.end() ? std::string() : it->second;
}

// Ownership passes to the engine in the first line, so only the reference is used after it. The
// scene source keeps a bare pointer, so the library must stay alive as long as the engine may call
// it.
ContentLibrary& ContentLibrary::attach(Engine& engine, std::unique_ptr<ContentLibrary> library) {
    ContentLibrary& content = engine.addSystem(std::move(library));
    // An empty list, as left by a failed open(), does not replace the engine's build list.
    if (!content.scenes_.empty())
        engine.setBuildList(content.scenes_);
    for (const std::string& path : content.templatePaths())
        engine.assets().add(AssetKind::Template, path);
    ContentLibrary* self = &content;
    engine.setSceneSource([self](std::string_view scene, Engine& e,
                                 std::vector<std::unique_ptr<Entity>>& roots,
                                 std::vector<std::string>& errors) {
        std::vector<ContentProblem> problems;
        const bool built = self->buildScene(scene, e, roots, problems);
        for (auto& text : problemTexts(problems))
            errors.push_back(std::move(text));
        return built;
    });
    return content;
}

ContentLibrary* ContentLibrary::of(const Engine& engine) {
    return engine.system<ContentLibrary>();
}

// Failures are cached too, so a broken file is parsed once and later changes on disk are not seen.
// templateDocument() hands out pointers into the entries, so they must not be moved or dropped
// while one is in use.
const ContentLibrary::Document& ContentLibrary::document(const std::string& relative) {
    auto it = documents_.find(relative);
    if (it != documents_.end())
        return it->second;
    Document doc;
    doc.file = relative;
    doc.value = parseContentFile(folder_ / relative, relative, doc.problems);
    return documents_.emplace(relative, std::move(doc)).first->second;
}

// Only fills the cache; problems stay in the documents until buildScene() asks for them. Templates
// are not loaded here.
void ContentLibrary::preload() {
    for (const std::string& scene : scenes_)
        document("scenes/" + scene + ".json");
}

bool ContentLibrary::buildScene(std::string_view scene, Engine& engine,
                                std::vector<std::unique_ptr<Entity>>& roots,
                                std::vector<ContentProblem>& problems) {
    const std::string name(scene);
    // Scenes outside the build list are refused even if their file exists, which also keeps
    // unchecked names out of the path built below.
    if (std::find(scenes_.begin(), scenes_.end(), name) == scenes_.end()) {
        problems.push_back(ContentProblem{
            "build.json", {0, 0}, "scenes", "scene " + inQuotes(name) + " is not in the build"});
        return false;
    }
    const Document& doc = document("scenes/" + name + ".json");
    if (!doc.value) {
        // Copied, not moved, as the cached document must report the same problems at the next
        // request.
        problems.insert(problems.end(), doc.problems.begin(), doc.problems.end());
        return false;
    }
    content::ObjectBuilder builder(engine, *this, problems);
    return builder.buildScene(*doc.value, doc.file, roots);
}

// Builds from text in memory, bypassing the build list and the document cache; file is the name
// shown when parsing fails.
bool ContentLibrary::buildSceneText(const std::string& file, std::string_view text, Engine& engine,
                                    std::vector<std::unique_ptr<Entity>>& roots,
                                    std::vector<ContentProblem>& problems,
                                    content::TemplateSource* templates) {
    auto parsed = json::parse(text);
    if (auto* error = std::get_if<json::ParseError>(&parsed)) {
        problems.push_back(ContentProblem{file, error->position, "", error->message});
        return false;
    }
    NoTemplates none;
    content::ObjectBuilder builder(engine, templates ? *templates : none, problems);
    return builder.buildScene(std::get<json::Value>(parsed), file, roots);
}

std::unique_ptr<Entity> ContentLibrary::buildTemplate(std::string_view path, Engine& engine,
                                                      std::vector<ContentProblem>& problems) {
    content::ObjectBuilder builder(engine, *this, problems);
    return builder.buildTemplate(std::string(path));
}

// Reports a failure in two ways: reason says why this use of the template failed, while problems
// gets the faults inside the template's own file.
const json::Value* ContentLibrary::templateDocument(const std::string& path, std::string& file,
                                                    std::string& reason,
                                                    std::vector<ContentProblem>& problems) {
    if (!safeTemplatePath(path)) {
        reason = "expected a template path such as \"Prefab/PopUptextparent\", found " + inQuotes(path);
        return nullptr;
    }
    std::error_code error;
    // Checked before document(), which would otherwise cache the missing file as a failure and
    // hide one added later.
    if (!std::filesystem::is_regular_file(folder_ / "resources" / (path + ".json"), error)) {
        reason = "no template " + inQuotes(path) + " (looked for resources/" + path + ".json)";
        return nullptr;
    }
    const Document& doc = document("resources/" + path + ".json");
    file = doc.file;
    if (!doc.value) {
        problems.insert(problems.end(), doc.problems.begin(), doc.problems.end());
        reason = "template " + inQuotes(path) + " cannot be loaded";
        return nullptr;
    }
    return &*doc.value;
}

// Lists names in the form templateDocument() takes: resources/Prefab/Door.json becomes
// Prefab/Door. Without a resources folder the list is empty, and an error while advancing ends the
// search with the names found so far.
std::vector<std::string> ContentLibrary::templatePaths() const {
    std::vector<std::string> paths;
    const std::filesystem::path root = folder_ / "resources";
    std::error_code error;
    if (!std::filesystem::is_directory(root, error))
        return paths;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".json") {
            std::string relative =
                std::filesystem::relative(it->path(), root).replace_extension().generic_string();
            paths.push_back(std::move(relative));
        }
    }
    // Directory order is unspecified; sorting gives assets and problems the same order on each
    // system.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Builds the listed scenes and the templates only to collect problems; the results are ignored
// because problems holds the reasons. One scene's entities are destroyed before the next is built.
std::vector<ContentProblem> ContentLibrary::checkAll(Engine& engine) {
    std::vector<ContentProblem> problems;
    for (const std::string& scene : scenes_) {
        std::vector<std::unique_ptr<Entity>> roots;
        buildScene(scene, engine, roots, problems);
    }
    for (const std::string& path : templatePaths()) {
        buildTemplate(path, engine, problems);
    }
    return problems;
}

}  // namespace eyrie
