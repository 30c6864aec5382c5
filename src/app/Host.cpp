#include "app/Host.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/AppSettings.h"
#include "core/SqlitePreferenceStore.h"
#include "engine/Log.h"

namespace app {

namespace fs = std::filesystem;

std::string UsageText() {
    return "usage: spider [--headless] [--data DIR] [--seed N] [--script FILE|-] [--hidden]\n"
           "              [--deal ID]\n"
           "       spider --help | --version\n";
}

std::string HelpText() {
    return "Spider solitaire: two packs on ten columns; build runs from king to ace in one\n"
           "suit to clear them from the table.\n\n" +
           UsageText() +
           "\n"
           "  --data DIR       keep the saved game, statistics and settings in DIR\n"
           "                   (else $SPIDER_DATA_DIR, else $XDG_DATA_HOME/spider,\n"
           "                   else ~/.local/share/spider)\n"
           "  --headless       play without a window, driven by the --script commands\n"
           "  --script FILE|-  run the automation commands of FILE (- reads standard input),\n"
           "                   answering each with one line of JSON on standard output\n"
           "  --seed N         seed the deals and every random pick, to repeat a run\n"
           "  --hidden         keep the window hidden\n"
           "  --deal ID        play the deal with that number\n"
           "  -h, --help       print this help and exit\n"
           "  --version        print the version and exit\n"
           "\n"
           "An installed game reads its pictures, sounds, texts and deals from\n"
           "../share/spider beside its program's folder; $SPIDER_ASSET_DIR overrides it.\n";
}

std::string VersionText(const core::AppSettings& settings) {
    return "spider " + settings.version + " (build " + settings.build + ")\n";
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
            out.showHelp = true;
        } else if (a == "--version") {
            out.showVersion = true;
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    return true;
}

namespace {

// $HOME, else the home folder of the user's account entry.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

std::string ResolveDataFolder(const std::string& option) {
    fs::path dir;
    bool named = true;  // by the option or the environment, rather than the per-user folder
    if (!option.empty()) {
        dir = option;
    } else if (const char* env = std::getenv("SPIDER_DATA_DIR"); env && *env) {
        dir = env;
    } else {
        named = false;
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
            // A relative $XDG_DATA_HOME is not valid and is passed over.
            dir = fs::path(xdg) / "spider";
        } else if (const std::string home = HomeFolder(); !home.empty()) {
            dir = fs::path(home) / ".local" / "share" / "spider";
        } else {
            dir = fs::current_path() / "spider-data";
        }
    }
    std::error_code ec;
    const bool existed = fs::exists(dir, ec);
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + dir.string() + ": " + ec.message());
    // The folder holds the player's credentials: only the player may enter it.
    // A folder the player named keeps the mode it had; the per-user folder an
    // older version made open to others is closed.
    if (!existed || !named) {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec)
            engine::Log::Warning("cannot make the data folder " + dir.string() + " private: " + ec.message());
    }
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
