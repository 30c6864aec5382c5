#include "core/AppSettings.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace core {

namespace fs = std::filesystem;

AppSettings& AppSettings::Current() {
    static AppSettings current;
    return current;
}

AppSettings AppSettings::Load(const std::string& path, std::string* error) {
    AppSettings s;
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open the settings file " + path;
        return s;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "the settings file " + path + " is not a JSON object";
        return s;
    }
    std::string missing;
    std::string invalid;
    auto text = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it != j.end() && it->is_string()) {
            out = it->get<std::string>();
            return true;
        }
        missing += std::string(missing.empty() ? "" : ", ") + key;
        return false;
    };
    text("version", s.version);
    text("build", s.build);
    text("reviewLink", s.reviewLink);
    text("otherAppsLink", s.otherAppsLink);
    text("privacyLink", s.privacyLink);
    text("socialLink", s.socialLink);
    text("supportEmail", s.supportEmail);
    if (std::string key; text("cipherKey", key)) {
        if (key.size() == kCipherKeyBytes)
            s.cipherKey = key;
        else
            invalid = "the cipher key is not 32 bytes long";
    }
    text("servicesAddress", s.servicesAddress);
    text("servicesToken", s.servicesToken);
    text("analyticsAddress", s.analyticsAddress);
    text("analyticsSiteId", s.analyticsSiteId);
    text("analyticsToken", s.analyticsToken);
    if (auto it = j.find("isTest"); it != j.end() && it->is_boolean())
        s.isTest = it->get<bool>();
    else
        missing += std::string(missing.empty() ? "" : ", ") + "isTest";
    if (!missing.empty() && error) *error = "the settings file " + path + " lacks: " + missing;
    if (!invalid.empty() && error)
        *error = (error->empty() ? "the settings file " + path + ": " : *error + "; ") + invalid;
    return s;
}

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

namespace {

// An installed game keeps its assets, pictures and sounds in ../share/spider
// beside the folder of its executable.
fs::path InstalledDataDir() {
    const std::string exeDir = ExecutableDir();
    if (exeDir.empty()) return fs::path("share") / "spider";
    return (fs::path(exeDir).parent_path() / "share" / "spider").lexically_normal();
}

bool LooksInstalled() {
    std::error_code ec;
    return fs::is_regular_file(InstalledDataDir() / "config" / "settings.json", ec);
}

// A build tree leaves the marker beside the programs it builds, naming the
// source assets and the build's generated folder; its tests and benchmarks
// lie one folder below. Read once: the executable does not move.
struct BuildTreeFolders {
    std::string assets, generated;
};

const BuildTreeFolders& BuildTree() {
    static const BuildTreeFolders folders = [] {
        BuildTreeFolders found;
        const std::string exeDir = ExecutableDir();
        if (exeDir.empty()) return found;
        for (const fs::path& dir : {fs::path(exeDir), fs::path(exeDir).parent_path()}) {
            std::ifstream in(dir / kBuildTreeMarker);
            if (!in) continue;
            for (std::string line; std::getline(in, line);) {
                const size_t eq = line.find('=');
                if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
                const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
                if (key == "assets") found.assets = value;
                if (key == "generated") found.generated = value;
            }
            break;
        }
        return found;
    }();
    return folders;
}

}  // namespace

std::string AssetDir() {
    if (const char* env = std::getenv("SPIDER_ASSET_DIR"); env && *env) return env;
    if (!LooksInstalled() && !BuildTree().assets.empty()) return BuildTree().assets;
    return InstalledDataDir().string();
}

std::string AssetPath(const std::string& relative) { return (fs::path(AssetDir()) / relative).string(); }

std::string GeneratedDir() {
    if (const char* env = std::getenv("SPIDER_GENERATED_DIR"); env && *env) return env;
    if (!LooksInstalled() && !BuildTree().generated.empty()) return BuildTree().generated;
    return InstalledDataDir().string();
}

std::string GeneratedPath(const std::string& relative) {
    return (fs::path(GeneratedDir()) / relative).string();
}

}  // namespace core
