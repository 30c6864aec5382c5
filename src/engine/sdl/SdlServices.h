#pragma once
// The device services of the window backend: addresses open in the desktop's
// browser, orientation changes reshape the window, sound effects play through
// SDL2_mixer.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/Platform.h"
#include "engine/sdl/PeakLimiter.h"
#include "engine/sdl/SdlHandles.h"

namespace engine::sdl {

class SdlPlatform : public Platform {
public:
    // Called after the orientation is recorded, to reshape the window.
    std::function<void(ScreenOrientation)> onOrientation;

    bool OpenURL(const std::string& url) override;
    // A desktop that opens addresses with xdg-open, with a program declared for
    // "mailto:" addresses (see DesktopHasMailProgram).
    bool CanOpenMail() const override;
    void SetOrientation(ScreenOrientation o) override;
    void SetClipboardText(const std::string& text) override;
#ifdef __EMSCRIPTEN__
    std::string DealLink(const std::string& shownId) const override;
#endif
};

// Sound effects through SDL2_mixer. The sound device is opened on a thread of its
// own, because a sound server can take a long while to answer and that must never
// hold up the first frame; the same thread then loads the effects of the sound
// folder, and again whenever the folder changes. Until the device is open, sounds
// are not heard; an effect asked for before its folder is loaded is loaded on the
// spot. Without a device (a machine with no sound card) it logs a single warning
// and plays nothing; the game runs on regardless.
//
// Every operation is for the main thread; the loading thread only hands over its
// results, which the main thread takes up the next time it plays or sets something.
//
// The mix has headroom: each effect plays at three quarters of its level, the
// sum is made in floating point, and a limiter keeps it under full scale
// however many effects sound at once (a whole row of cards dealt together).
class SdlAudio : public Audio {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void SetMasterVolume(float v) override;
    void SetSoundFolder(const std::string& folder) override;
    // Plays <sound folder>/<sound>.wav; a missing or broken file is logged once and skipped.
    void Play(const std::string& sound) override;

    // Whether the device is open (false while it is still being opened).
    bool deviceOpen();
    // Waits for the opening to end, however it ends; answers whether the device is open.
    bool WaitForDevice();
    // How many effects are sounding now.
    int Playing();
    // Whether the mix is made in floating point and limited (false on a
    // device that could only be opened in 16 bits, or none).
    bool Limited() const { return open_ && limiter_ != nullptr; }

private:
    enum class Opening { Running, Open, Failed };
    using Chunks = std::unordered_map<std::string, ChunkPtr>;
    void Load();      // the loading thread
    void TakeOver();  // on the main thread: what the loading thread has finished
    Mix_Chunk* Chunk(const std::string& sound);

    // Shared with the loading thread, under the mutex (folder_ of the base too).
    std::mutex mutex_;
    std::condition_variable changed_;
    Opening opening_ = Opening::Running;
    bool stop_ = false;
    std::string failure_;
    std::string loadedFrom_;
    Chunks loaded_;
    std::atomic<bool> fresh_{false};  // loaded_ waits to be taken up

    // The main thread's own.
    // Made by the loading thread before the device plays; the mixer's callback uses it.
    std::unique_ptr<PeakLimiter> limiter_;
    bool opened_ = false;  // the end of the opening has been taken up
    bool open_ = false;
    Chunks chunks_;  // null: could not be loaded
    LogOnce log_;

    std::thread loader_;  // last: it starts once everything above is in place
};

}  // namespace engine::sdl
