/*
 * Builds a run's content in a fixed order and then reports on it. setUpScenes opens the folder's
 * library, hands it to the engine, lets the modules read their files, preloads and returns the
 * start scene's name. The library then lives with the engine, so contentProblems and checkContent
 * find it again through the engine alone and depend on setUpScenes having run first.
 * contentProblems gathers findings from several checks into one list, and checkContent prints that
 * list and turns it into a pass or fail.
 */
#include "app/scenes.h"

#include "app/engine_modules.h"
#include "game/frontend/MainMenuScript.h"
#include "game/services/MedaitionSetting.h"

namespace eyrie::app {

std::filesystem::path installedContentFolder() {
    return EYRIE_CONTENT_DIR;
}

std::string setUpScenes(Engine& engine, const std::filesystem::path& folder,
                        std::vector<std::string>& errors) {
    std::vector<ContentProblem> problems;
    auto library = ContentLibrary::open(folder, problems);
    // A non-empty problem list is the failure signal here. Returning now leaves the engine with no
    // content attached, whereas a failure further down returns with the library already attached.
    if (!problems.empty()) {
        errors = problemTexts(problems);
        return {};
    }
    // The local pointer is moved from here, so everything below goes through the returned
    // reference.
    ContentLibrary& content = ContentLibrary::attach(engine, std::move(library));
    // Scenes name sounds and clips, so the modules' files are read before any scene is built.
    if (!loadModuleContent(engine, folder, problems)) {
        errors = problemTexts(problems);
        return {};
    }
    content.preload();
    return content.startScene();
}

std::vector<std::string> contentProblems(Engine& engine) {
    ContentLibrary* library = ContentLibrary::of(engine);
    if (!library)
        return {"eyrie: no content is attached"};
    std::vector<ContentProblem> found = library->checkAll(engine);
    checkModuleContent(engine, found);
    // Both settings checks yield plain strings, so each is wrapped as a ContentProblem against
    // build.json to come out in the same form as the scene and module problems.
    for (std::string& message : game::MedaitionSetting::CheckForms(library->settings()))
        found.push_back(ContentProblem{"build.json", {}, "settings", std::move(message)});
    for (std::string& message : game::MainMenuScript::CheckLinks(*library))
        found.push_back(ContentProblem{"build.json", {}, "settings", std::move(message)});
    return problemTexts(found);
}

bool checkContent(Engine& engine, std::ostream& out, std::ostream& err) {
    ContentLibrary* library = ContentLibrary::of(engine);
    // Stops before the library is dereferenced for the counts below.
    if (!library) {
        err << "eyrie: no content is attached\n";
        return false;
    }
    const std::vector<std::string> problems = contentProblems(engine);
    for (const std::string& line : problems)
        err << line << '\n';
    const std::size_t scenes = library->scenes().size();
    const std::size_t templates = library->templatePaths().size();
    // One scene and three templates read "1 scene and 3 templates"; both outcomes below reuse this
    // text.
    const std::string checked = std::to_string(scenes) + (scenes == 1 ? " scene" : " scenes") + " and " +
                                std::to_string(templates) + (templates == 1 ? " template" : " templates");
    if (!problems.empty()) {
        err << "eyrie: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
            << checked << " of " << library->folder().string() << '\n';
        return false;
    }
    out << "eyrie: content is sound: " << checked << " of " << library->folder().string() << '\n';
    return true;
}

}  // namespace eyrie::app
