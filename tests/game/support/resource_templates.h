// The game's real template files (content/resources/*.json) as a template source, for tests that
// build a small scene of their own from scene text; each file is read once.
//
//   ResourceTemplates templates;
//   ... build the scene text with `templates` as its template source ...
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content.h"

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

}  // namespace eyrie::testing
