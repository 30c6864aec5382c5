#include "engine/sdl/SdlServices.h"

#include <cmath>
#include <filesystem>

namespace engine::sdl {

// ---------------------------------------------------------------- platform

bool SdlPlatform::OpenURL(const std::string& url) {
    Platform::OpenURL(url);
    if (url.empty()) {
        Log::Warning("OpenURL: no address given");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("cannot open " + url + ": " + LastError());
        return false;
    }
    return true;
}

void SdlPlatform::SetOrientation(ScreenOrientation o) {
    Platform::SetOrientation(o);
    if (onOrientation) onOrientation(o);
}

// ---------------------------------------------------------------- audio

namespace {
constexpr int kMixChannels = 16;  // sound effects that may overlap

bool IsWav(const std::filesystem::path& p) { return p.extension() == ".wav"; }
}  // namespace

SdlAudio::SdlAudio() : opener_([this] { OpenDevice(); }) {}

void SdlAudio::OpenDevice() {
    std::string failure;
    bool open = false;
    // SDL keeps its error text per thread, so this thread reads its own.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = std::string("no sound device, the game stays silent: ") + LastError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        failure = std::string("cannot open the sound device, the game stays silent: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        open = true;
        Mix_AllocateChannels(kMixChannels);
    }

    // Loading needs the device's format, so it waits for the device; whatever the
    // main thread does not find here it loads itself on first use.
    std::string folder;
    {
        std::lock_guard lock(mutex_);
        folder = folder_;
    }
    std::unordered_map<std::string, ChunkPtr> loaded;
    if (open && !folder.empty()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file(ec) || !IsWav(entry.path())) continue;
            ChunkPtr chunk(Mix_LoadWAV(entry.path().string().c_str()));
            if (chunk) loaded.emplace(entry.path().stem().string(), std::move(chunk));
        }
    }

    std::lock_guard lock(mutex_);
    opening_ = open ? Opening::Open : Opening::Failed;
    failure_ = std::move(failure);
    preloadedFrom_ = std::move(folder);
    preloaded_ = std::move(loaded);
    ended_.notify_all();
}

void SdlAudio::TakeOver() {
    if (takenOver_) return;
    std::unordered_map<std::string, ChunkPtr> preloaded;
    {
        std::lock_guard lock(mutex_);
        if (opening_ == Opening::Running) return;
        takenOver_ = true;
        open_ = opening_ == Opening::Open;
        if (!open_) {
            Log::Warning(failure_);
            return;
        }
        // Loaded from a folder that has been changed since: not ours to play.
        if (preloadedFrom_ == folder_) preloaded = std::move(preloaded_);
        preloaded_.clear();
    }
    chunks_.merge(preloaded);  // a file found missing before keeps its entry
    Mix_MasterVolume(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

SdlAudio::~SdlAudio() {
    if (opener_.joinable()) opener_.join();
    TakeOver();
    if (!open_) return;
    Mix_HaltChannel(-1);
    chunks_.clear();  // chunks go before the device closes
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::deviceOpen() {
    TakeOver();
    return open_;
}

bool SdlAudio::WaitForDevice() {
    {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return opening_ != Opening::Running; });
    }
    TakeOver();
    return open_;
}

int SdlAudio::Playing() { return deviceOpen() ? Mix_Playing(-1) : 0; }

void SdlAudio::SetMasterVolume(float v) {
    Audio::SetMasterVolume(v);
    TakeOver();
    if (open_) Mix_MasterVolume(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void SdlAudio::SetSoundFolder(const std::string& folder) {
    TakeOver();
    {
        std::lock_guard lock(mutex_);
        if (folder == folder_) return;
        Audio::SetSoundFolder(folder);
    }
    if (open_) Mix_HaltChannel(-1);
    chunks_.clear();  // the same names may mean other files now
}

Mix_Chunk* SdlAudio::Chunk(const std::string& sound) {
    if (auto it = chunks_.find(sound); it != chunks_.end()) return it->second.get();
    const std::string path = (std::filesystem::path(folder_) / (sound + ".wav")).string();
    std::error_code ec;
    if (sound.find("..") != std::string::npos || sound.find('/') != std::string::npos ||
        !std::filesystem::is_regular_file(path, ec)) {
        log_.Warning(sound, "sound \"" + sound + "\" not found at " + path);
        chunks_.emplace(sound, nullptr);
        return nullptr;
    }
    // A file that is there cannot be loaded before the device is open: asked again later.
    if (!open_) return nullptr;
    ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) log_.Warning(sound, "cannot load the sound " + path + ": " + Mix_GetError());
    return chunks_.emplace(sound, std::move(chunk)).first->second.get();
}

void SdlAudio::Play(const std::string& sound) {
    Audio::Play(sound);
    TakeOver();
    if (sound.empty() || (takenOver_ && !open_)) return;
    if (Mix_Chunk* chunk = Chunk(sound); chunk && open_) {
        // -1 when every channel is busy: that sound is simply not heard.
        Mix_PlayChannel(-1, chunk, 0);
    }
}

}  // namespace engine::sdl
