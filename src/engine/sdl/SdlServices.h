#pragma once
// The device services of the window backend: addresses open in the desktop's
// browser, orientation changes reshape the window, sound effects play through
// SDL2_mixer.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/Platform.h"
#include "engine/sdl/SdlHandles.h"

namespace engine::sdl {

class SdlPlatform : public Platform {
public:
    // Called after the orientation is recorded, to reshape the window.
    std::function<void(ScreenOrientation)> onOrientation;

    bool OpenURL(const std::string& url) override;
    void SetOrientation(ScreenOrientation o) override;
};

// Sound effects through SDL2_mixer. The sound device is opened on a thread of its
// own, because a sound server can take a long while to answer and that must never
// hold up the first frame; the effects of the sound folder known by then are loaded
// there too. Until the device is open, sounds are not heard. Without a device (a
// machine with no sound card) it logs a single warning and plays nothing; the game
// runs on regardless.
//
// Every operation is for the main thread; the opening thread only hands over its
// results, which the main thread takes up the first time it asks after they are in.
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

private:
    enum class Opening { Running, Open, Failed };
    void OpenDevice();  // on the opening thread
    void TakeOver();    // on the main thread, once the opening has ended
    Mix_Chunk* Chunk(const std::string& sound);

    // Shared with the opening thread, under the mutex.
    std::mutex mutex_;
    std::condition_variable ended_;
    Opening opening_ = Opening::Running;
    std::string failure_;
    std::string preloadedFrom_;
    std::unordered_map<std::string, ChunkPtr> preloaded_;

    // The main thread's own.
    bool takenOver_ = false;
    bool open_ = false;
    std::unordered_map<std::string, ChunkPtr> chunks_;  // null: could not be loaded
    LogOnce log_;

    std::thread opener_;  // last: it starts once everything above is in place
};

}  // namespace engine::sdl
