// The game's real template files (content/resources/*.json) as a template source, for tests that
// build a small scene of their own from scene text (each file is read once), and the problems such a
// scene text gives, each as "where: message".
//
//   ResourceTemplates templates;
//   EXPECT_THAT(sceneTextProblems(engine, "scenes/Hud.json", text, &templates), ...);
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/core.h"

namespace eyrie::testing {

class ResourceTemplates : public content::TemplateSource {
  public:
    const json::Value* templateDocument(const std::string& path, std::string& file, std::string&,
                                        std::vector<ContentProblem>& problems) override {
        file = "resources/" + path + ".json";
        auto [it, added] = documents_.try_emplace(path);
        if (added)
            it->second =
                parseContentFile(std::filesystem::path(EYRIE_SOURCE_DIR) / "content" / file, file, problems);
        return it->second ? &*it->second : nullptr;
    }

  private:
    std::map<std::string, std::optional<json::Value>> documents_;
};

// What building `text` as the scene file `file` reports, each problem as "where: message".
inline std::vector<std::string> sceneTextProblems(Engine& engine, const std::string& file,
                                                  const std::string& text,
                                                  content::TemplateSource* templates = nullptr) {
    std::vector<std::unique_ptr<Entity>> roots;
    std::vector<ContentProblem> problems;
    ContentLibrary::buildSceneText(file, text, engine, roots, problems, templates);
    std::vector<std::string> messages;
    messages.reserve(problems.size());
    for (const ContentProblem& p : problems)
        messages.push_back(p.where + ": " + p.message);
    return messages;
}

}  // namespace eyrie::testing
