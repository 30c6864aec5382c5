#pragma once
// What several fuzz targets share: a silent log, a reporter that keeps the
// game's reports to itself, the input split into lines, a folder of the
// process's own for the files a target writes, and a comparison of whole stores.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ErrorReporter.h"
#include "core/PreferenceStore.h"
#include "engine/Log.h"

namespace fuzzsupport {

// The game logs every damaged record it gives up; thousands of runs a second
// would drown the fuzzer's own output.
inline void QuietLog() {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
}

struct QuietReporter : core::ErrorReporter {
    int reports = 0;
    void HandleException(const std::string&, const std::string&, int) override { ++reports; }
};

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The first `count` lines of the text (fewer when it has fewer line feeds); the
// last holds the rest of the text, line feeds and all.
inline std::vector<std::string> Lines(const std::string& text, size_t count) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (lines.size() + 1 < count) {
        const size_t at = text.find('\n', from);
        if (at == std::string::npos) break;
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    lines.push_back(text.substr(from));
    return lines;
}

// A folder of this process under the system's temporary folder (TMPDIR), made
// once, so that several fuzzers at once never share a file.
inline const std::filesystem::path& TempFolder() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("spider-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

inline bool SameEntry(const core::PrefEntry& a, const core::PrefEntry& b) {
    if (a.key != b.key || a.type != b.type) return false;
    switch (a.type) {
        case core::PrefType::Int:
            return a.intValue == b.intValue;
        case core::PrefType::Float:  // the bit pattern: a NaN is kept as it was
            return std::memcmp(&a.floatValue, &b.floatValue, sizeof(float)) == 0;
        default:
            return a.stringValue == b.stringValue;
    }
}

inline bool SameEntries(const std::vector<core::PrefEntry>& a, const std::vector<core::PrefEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameEntry(a[i], b[i])) return false;
    return true;
}

}  // namespace fuzzsupport
