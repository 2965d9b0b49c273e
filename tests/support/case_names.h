// Parameterised tests are listed (by gtest and by ctest) under what their parameter prints. A case with a
// `name` prints as that name, so listings stay short and the same from build to build instead of showing
// the case's raw bytes, pointers included. A test file brings the printer into the namespace of its cases:
//   using eyrie::test_names::PrintTo;
// Cases without a name get their own PrintTo beside them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace eyrie::test_names {

template <class Case>
requires requires(const Case& c) {
    std::string_view(c.name);
}
void PrintTo(const Case& c, std::ostream* out) {
    *out << std::string_view(c.name);
}

// A text fit for a test's listed name: letters, digits and plain punctuation kept, anything else (line
// breaks, quotes, list separators) as '_'; a text longer than `keep` is cut and followed by a short hash of
// the whole, so two long cases with the same start still list apart.
inline std::string caseText(std::string_view text, std::size_t keep = 40) {
    std::string shown;
    for (const char c : text.substr(0, keep)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view(" .,:_-+=<>()!*/").find(c) != std::string_view::npos;
        shown += plain ? c : '_';
    }
    if (text.size() > keep) {
        std::uint32_t hash = 2166136261u;  // FNV-1a
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        char tail[16];
        std::snprintf(tail, sizeof tail, "~%04x", static_cast<unsigned>(hash & 0xffff));
        shown += tail;
    }
    return shown.empty() ? "(empty)" : shown;
}

inline std::string caseText(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : " ") + word;
    return caseText(joined.empty() ? std::string("(none)") : joined);
}

}  // namespace eyrie::test_names
