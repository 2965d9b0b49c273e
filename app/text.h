// Small text helpers for the command's messages.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace eyrie::app {

// Values longer than this are shortened in messages.
inline constexpr std::size_t kShownLength = 200;

// A text as a one-line message shows it: control characters escaped (\n, \t, \r, \xNN), and a text
// longer than kShownLength cut after that many bytes with the count of those left out.
std::string printable(std::string_view text, std::size_t limit = kShownLength);

inline std::string quote(std::string_view text) {
    return "\"" + printable(text) + "\"";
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
