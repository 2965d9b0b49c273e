/*
 * Turns content problems into message lines, leaving out the position or the path when a problem
 * has none, and drops repeated lines.
 */
#include "engine/content/content_problem.h"

#include <set>

namespace eyrie {

std::string ContentProblem::text() const {
    std::string out = file;
    if (position.line > 0)
        out += ":" + std::to_string(position.line) + ":" + std::to_string(position.column);
    out += ": ";
    if (!where.empty())
        out += where + ": ";
    return out + message;
}

std::vector<std::string> problemTexts(const std::vector<ContentProblem>& problems) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& p : problems) {
        std::string line = p.text();
        // Two problems count as one only when the whole line matches, position included.
        if (seen.insert(line).second)
            out.push_back(std::move(line));
    }
    return out;
}

}  // namespace eyrie
