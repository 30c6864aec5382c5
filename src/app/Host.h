#pragma once
// What main() does before the game loop: reading the command line, finding the
// data folder, opening the preference store and the build's settings.
#include <memory>
#include <optional>
#include <string>

#include "core/AppSettings.h"
#include "core/PreferenceStore.h"

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;  // empty: $SPIDER_DATA_DIR, else the per-user folder
    std::optional<uint64_t> seed;
    std::string script;  // a file, "-" for standard input, empty for none
    bool hiddenWindow = false;
    bool showHelp = false;     // --help: print HelpText() and leave
    bool showVersion = false;  // --version: print VersionText() and leave
    std::string deal;          // a deal to play by its number, empty for none
};

// Reads the command line; false with a message for a wrong one.
bool ParseArgs(int argc, char** argv, Options& out, std::string& error);
std::string UsageText();
// The usage with every option explained, for --help.
std::string HelpText();
// "spider VERSION (build LABEL)" from the build's settings, for --version.
std::string VersionText(const core::AppSettings& settings);

// The data folder: the option, else $SPIDER_DATA_DIR, else $XDG_DATA_HOME/spider
// when that is an absolute path, else ~/.local/share/spider ($HOME, else the
// account's home folder). Created when missing, for the player alone (0700);
// the per-user folder is closed to others when an older version left it open.
std::string ResolveDataFolder(const std::string& option);

// Opens the store file in the data folder; a damaged file is set aside (never
// deleted) and a fresh store started, with a warning in the log.
std::unique_ptr<core::PreferenceStore> OpenStore(const std::string& dataFolder);

// Loads the shipped settings of the build into AppSettings::Current().
void LoadAppSettings();

}  // namespace app
