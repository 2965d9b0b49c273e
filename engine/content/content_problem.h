// A problem found in the game's content: the file, the line and column, the JSON path inside the
// file and what was expected. Loading collects every problem instead of stopping at the first.
#pragma once

#include <string>
#include <vector>

#include "engine/content/json.h"

namespace eyrie {

struct ContentProblem {
    std::string file;         // relative to the content folder: "scenes/GamePlay.json"
    json::Position position;  // line and column, 1-based
    std::string where;        // JSON path: objects[2].components[0].fields.speed; may be empty
    std::string message;      // what was expected and what was found

    // "scenes/GamePlay.json:12:7: objects[2].components[0].fields.speed: expected a number, found "fast""
    std::string text() const;
};

// The problems' texts, each once, in the order they were found.
std::vector<std::string> problemTexts(const std::vector<ContentProblem>& problems);

namespace content {
// "name" with its double quotes, as messages show names and paths.
inline std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}
}  // namespace content

}  // namespace eyrie
