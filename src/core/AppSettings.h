#pragma once
// The settings of the build, shipped with the game in assets/config/settings.json:
// version text, build label, test flag, links, the support address, the key of
// the enciphered values and the addresses and tokens of the online services.
#include <cstddef>
#include <string>

namespace core {

struct AppSettings {
    std::string version;
    std::string build;
    bool isTest = false;
    std::string reviewLink;
    std::string otherAppsLink;
    std::string privacyLink;
    std::string socialLink;
    std::string supportEmail;
    // The key text of the enciphered progress values: 32 characters, whose
    // UTF-8 bytes are the AES-256 key. The built-in value is the one the
    // shipped settings file holds, so values written by any build read back.
    // Never written to the log.
    std::string cipherKey = kBuiltInCipherKey;
    static constexpr const char* kBuiltInCipherKey = "k3StRuNe5p1d3rS0l1ta1reC1pherK3y";
    static constexpr size_t kCipherKeyBytes = 32;
    std::string servicesAddress;
    std::string servicesToken;
    // The analytics host's tracking address (empty: no event leaves the device),
    // the game's site there and the host's token (never written to the log).
    std::string analyticsAddress;
    std::string analyticsSiteId;
    std::string analyticsToken;

    // Reads the file; on a missing or damaged file, fills *error and answers
    // the values read so far (the game goes on with them). A cipher key that is
    // not 32 bytes long is refused with an error and the built-in one is kept.
    static AppSettings Load(const std::string& path, std::string* error);
    static AppSettings& Current();
};

// Where the game's assets are: $SPIDER_ASSET_DIR; else, for an installed game,
// ../share/spider beside the executable's folder; else, in a build tree, the
// folder its marker names (kBuildTreeMarker beside the executable or one folder
// up); else ../share/spider all the same.
std::string AssetDir();
std::string AssetPath(const std::string& relative);
// Where the pictures and sounds drawn and synthesized by the build are:
// $SPIDER_GENERATED_DIR; else ../share/spider of an installed game (art/ and
// sounds/ lie beside the assets there); else the build tree's generated folder.
std::string GeneratedDir();
std::string GeneratedPath(const std::string& relative);
// The marker a build tree writes beside its programs: lines "assets=DIR" and
// "generated=DIR". An installed game has none.
inline constexpr const char* kBuildTreeMarker = "spider-build-tree.txt";
// The folder of the running executable ("" when unknown).
std::string ExecutableDir();

}  // namespace core
