// The game's content folder: content/build.json (the scene list, the start scene, the build
// settings), scenes/<Name>.json and templates under resources/. Attached to an engine it becomes
// the source of every scene and template copy.
//
//   std::vector<ContentProblem> problems;
//   auto library = ContentLibrary::open("content", problems);
//   ContentLibrary& content = ContentLibrary::attach(engine, std::move(library));
//   engine.loadSceneNow(content.startScene());
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_problem.h"
#include "engine/content/json.h"
#include "engine/content/object_builder.h"
#include "engine/core.h"

namespace eyrie {

class ContentLibrary : public EngineSystem, private content::TemplateSource {
  public:
    // Reads <folder>/build.json. Problems are added to `problems`; the library holds what could be read.
    static std::unique_ptr<ContentLibrary> open(const std::filesystem::path& folder,
                                                std::vector<ContentProblem>& problems);
    // Makes the library the engine's content: the build list, the scene source, the template names
    // in the asset catalogue and template copies during play.
    static ContentLibrary& attach(Engine& engine, std::unique_ptr<ContentLibrary> library);
    static ContentLibrary* of(const Engine& engine);

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<std::string>& scenes() const { return scenes_; }
    const std::string& startScene() const { return start_; }
    // Build settings: the application identifier, outbound links, ad identifiers.
    const std::map<std::string, std::string, std::less<>>& settings() const { return settings_; }
    std::string setting(std::string_view key) const;  // "" when absent

    // Reads and parses every scene file of the build now, so that loading a scene during play only
    // builds it. A file's problems are kept for when its scene is loaded or checked.
    void preload();

    // A scene of the build as detached roots; false with problems (nothing is built then).
    bool buildScene(std::string_view scene, Engine& engine, std::vector<std::unique_ptr<Entity>>& roots,
                    std::vector<ContentProblem>& problems);
    // A scene document given as text, reported under `file` (tests and the fuzzer use it).
    static bool buildSceneText(const std::string& file, std::string_view text, Engine& engine,
                               std::vector<std::unique_ptr<Entity>>& roots,
                               std::vector<ContentProblem>& problems,
                               content::TemplateSource* templates = nullptr);
    // A fresh detached copy of a template ("Prefab/PopUptextparent"); null with problems.
    std::unique_ptr<Entity> buildTemplate(std::string_view path, Engine& engine,
                                          std::vector<ContentProblem>& problems);
    // Every template under resources/, as paths without ".json", sorted.
    std::vector<std::string> templatePaths() const;

    // Loads every scene of the build and every template, resolving every reference and bound call.
    // The engine must have this library attached (for the build list and assets).
    std::vector<ContentProblem> checkAll(Engine& engine);

  private:
    struct Document {
        std::string file;  // relative to the folder, as messages show it
        std::optional<json::Value> value;
        std::vector<ContentProblem> problems;  // reading or parsing
    };

    explicit ContentLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void readBuild(const json::Value& build, const std::string& file, std::vector<ContentProblem>& problems);
    const Document& document(const std::string& relative);
    const json::Value* templateDocument(const std::string& path, std::string& file, std::string& reason,
                                        std::vector<ContentProblem>& problems) override;

    std::filesystem::path folder_;
    std::vector<std::string> scenes_;
    std::string start_;
    std::map<std::string, std::string, std::less<>> settings_;
    std::map<std::string, Document, std::less<>> documents_;  // read once, by relative file name
};

// Reads a content file's text as a parsed document; a problem when it cannot be read or parsed.
std::optional<json::Value> parseContentFile(const std::filesystem::path& path, const std::string& shownAs,
                                            std::vector<ContentProblem>& problems);

}  // namespace eyrie
