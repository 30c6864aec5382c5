#pragma once
// Services of the device the game runs on. The engine's own implementation
// serves the headless backend; the window backend replaces what a desktop does
// differently (opening addresses, orientation of the window).
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Event.h"

namespace engine {

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

class Platform {
public:
    virtual ~Platform() = default;

    // The application's version text ("5.10"); set from the game's settings file.
    std::string versionText;
    // The per-user data folder (created on demand).
    std::string dataFolder;

    // Two-letter code of the system language ("en", "ru", ...), from the
    // environment's locale; "en" when it names none.
    virtual std::string SystemLanguage() const;
    // Whether any network other than the local loopback is up.
    virtual bool IsNetworkReachable() const;
    // Opens an address in the browser or the mail program.
    virtual bool OpenURL(const std::string& url);
    // Whether a "mailto:" address would open in a mail program. Here (no
    // window) every address counts as opened; the window backend asks the desktop.
    virtual bool CanOpenMail() const { return forcedMailProgram != 0; }
    virtual void Quit() { quitRequested = true; }
    // Puts a text on the clipboard. The window backend hands it to the desktop;
    // here it is only kept, where tests read it.
    virtual void SetClipboardText(const std::string& text) { clipboardText = text; }
    std::string clipboardText;  // the last text put on the clipboard
    // What the player copies to hand a deal on: its number, or in a browser the
    // page's address that opens it (?deal=ID).
    virtual std::string DealLink(const std::string& shownId) const { return shownId; }
    virtual void SetOrientation(ScreenOrientation o) { orientation = o; }

    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;  // every address asked to be opened, in order
    // Tests and the automation interface can pin the answers.
    int forcedNetwork = -1;      // -1: ask the system; 0: offline; 1: online
    int forcedMailProgram = -1;  // -1: ask the system; 0: no mail program; 1: one
    std::string forcedLanguage;
    // The game's date and time; it follows the device's clock unless set.
    Clock clock;
};

// Sound effects and the master volume. The base is the silent audio of the
// headless backend: it only remembers what it was asked to play.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void SetMasterVolume(float v) { volume_ = v < 0 ? 0 : v > 1 ? 1 : v; }
    float MasterVolume() const { return volume_; }
    // The folder the effects are read from: a sound named N is the file N.wav there.
    virtual void SetSoundFolder(const std::string& folder) { folder_ = folder; }
    const std::string& soundFolder() const { return folder_; }
    // Plays a sound effect by name; the base only remembers it.
    virtual void Play(const std::string& sound) {
        lastPlayed = sound;
        ++playCount;
    }
    std::string lastPlayed;
    int playCount = 0;

protected:
    float volume_ = 1;
    std::string folder_;
};

}  // namespace engine
