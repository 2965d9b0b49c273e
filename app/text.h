// Small text helpers for the command's messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eyrie::app {

inline std::string quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

inline std::string join(const std::vector<std::string>& items, std::string_view separator = ", ") {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

}  // namespace eyrie::app
