#include "app/Host.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/AppSettings.h"
#include "core/SqlitePreferenceStore.h"
#include "engine/Log.h"

namespace app {

namespace fs = std::filesystem;

std::string UsageText() {
    return "usage: spider [--headless] [--data DIR] [--seed N] [--script FILE|-] [--hidden] [--deal ID]\n";
}

bool ParseArgs(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--hidden") {
            out.hiddenWindow = true;
        } else if (a == "--data") {
            const char* v = value("--data");
            if (!v) return false;
            out.dataDir = v;
        } else if (a == "--script") {
            const char* v = value("--script");
            if (!v) return false;
            out.script = v;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return false;
            errno = 0;
            char* end = nullptr;
            const unsigned long long s = std::strtoull(v, &end, 10);
            if (errno != 0 || *end != '\0' || *v == '\0' || *v == '-') {
                error = std::string("--seed is not a whole number: ") + v;
                return false;
            }
            out.seed = s;
        } else if (a == "--deal") {
            const char* v = value("--deal");
            if (!v) return false;
            out.deal = v;
        } else if (a == "--help" || a == "-h") {
            error = "";
            return false;
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    return true;
}

std::string ResolveDataFolder(const std::string& option) {
    fs::path dir;
    if (!option.empty()) {
        dir = option;
    } else if (const char* env = std::getenv("SPIDER_DATA_DIR"); env && *env) {
        dir = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = fs::path(xdg) / "spider";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "spider";
    } else {
        dir = fs::current_path() / "spider-data";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir.string();
}

std::unique_ptr<core::PreferenceStore> OpenStore(const std::string& dataFolder) {
    std::string warning;
    auto store =
        core::SqlitePreferenceStore::OpenOrRecover((fs::path(dataFolder) / "prefs.db").string(), &warning);
    if (!warning.empty()) engine::Log::Warning(warning);
    return store;
}

void LoadAppSettings() {
    std::string error;
    core::AppSettings::Current() = core::AppSettings::Load(core::AssetPath("config/settings.json"), &error);
    if (!error.empty()) engine::Log::Error(error);
}

}  // namespace app
