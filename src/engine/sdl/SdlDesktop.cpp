#include "engine/sdl/SdlDesktop.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine::sdl {

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Split(const std::string& list) {
    std::vector<fs::path> out;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        if (end > start) out.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool OnPath(const std::string& path, const char* program) {
    for (const fs::path& dir : Split(path)) {
        std::error_code ec;
        const fs::path p = dir / program;
        if (fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A line "x-scheme-handler/mailto=prog.desktop;" of a list, outside its
// [Removed Associations].
bool Declares(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return false;
    static const std::string kKey = "x-scheme-handler/mailto=";
    bool removed = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            removed = line == "[Removed Associations]";
            continue;
        }
        if (removed || line.rfind(kKey, 0) != 0) continue;
        for (char c : line.substr(kKey.size()))
            if (c != ';' && c != ' ') return true;
    }
    return false;
}

}  // namespace

bool DesktopHasMailProgram(const EnvLookup& env) {
    if (!OnPath(env("PATH"), "xdg-open")) return false;
    const fs::path home = env("HOME");
    auto either = [&](const char* name, const fs::path& fallback) {
        const std::string v = env(name);
        return v.empty() ? fallback : fs::path(v);
    };
    std::vector<fs::path> lists;
    lists.push_back(either("XDG_CONFIG_HOME", home / ".config") / "mimeapps.list");
    const std::string configDirs = env("XDG_CONFIG_DIRS");
    for (const fs::path& d : Split(configDirs.empty() ? "/etc/xdg" : configDirs))
        lists.push_back(d / "mimeapps.list");
    std::vector<fs::path> dataDirs = {either("XDG_DATA_HOME", home / ".local" / "share")};
    const std::string data = env("XDG_DATA_DIRS");
    for (const fs::path& d : Split(data.empty() ? "/usr/local/share:/usr/share" : data))
        dataDirs.push_back(d);
    for (const fs::path& d : dataDirs)
        for (const char* name : {"mimeapps.list", "defaults.list", "mimeinfo.cache"})
            lists.push_back(d / "applications" / name);
    for (const fs::path& list : lists)
        if (Declares(list)) return true;
    return false;
}

}  // namespace engine::sdl
