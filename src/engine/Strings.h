#pragma once
// Small text helpers the stored records and commands are read with.
#include <string>
#include <vector>

namespace engine {

// The text without the spaces, tabs and line ends at either end.
inline std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The pieces between the separators, empty ones included: "a||b" gives
// "a", "", "b", and "" gives one empty piece.
inline std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace engine
