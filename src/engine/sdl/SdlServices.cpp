#include "engine/sdl/SdlServices.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/sdl/SdlDesktop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

bool SdlPlatform::CanOpenMail() const {
    if (forcedMailProgram >= 0) return forcedMailProgram == 1;
#if defined(__EMSCRIPTEN__) || !defined(__unix__)
    return true;  // the browser or the system hands the address on
#else
    return DesktopHasMailProgram([](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    });
#endif
}

#ifdef __EMSCRIPTEN__
namespace {
// The browser's clipboard takes the text once the page may write it (a secure page).
// clang-format off
EM_JS(void, spider_web_copy, (const char* text), {
    var t = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(t).catch(function(e) { console.warn('spider: cannot copy to the clipboard:', e); });
});
EM_JS(char*, spider_web_page_address, (), {
    var a = location.origin + location.pathname;
    var n = lengthBytesUTF8(a) + 1;
    var p = _malloc(n);
    stringToUTF8(a, p, n);
    return p;
});
// clang-format on
}  // namespace

void SdlPlatform::SetClipboardText(const std::string& text) {
    Platform::SetClipboardText(text);
    spider_web_copy(text.c_str());
}

std::string SdlPlatform::DealLink(const std::string& shownId) const {
    char* page = spider_web_page_address();
    std::string link = std::string(page) + "?deal=" + shownId;
    std::free(page);
    return link;
}
#else
void SdlPlatform::SetClipboardText(const std::string& text) {
    Platform::SetClipboardText(text);
    if (SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warning(std::string("cannot copy to the clipboard: ") + LastError());
}
#endif

void SdlPlatform::SetOrientation(ScreenOrientation o) {
    Platform::SetOrientation(o);
    if (onOrientation) onOrientation(o);
}

// ---------------------------------------------------------------- audio

namespace {
constexpr int kMixChannels = 16;  // sound effects that may overlap
// Each effect plays a little under its own level, so that two or three card
// sounds that overlap in the usual way sum without the limiter stepping in.
constexpr int kChannelVolume = MIX_MAX_VOLUME * 3 / 4;
// The effects are mixed in floating point, where a sum may pass full scale
// without being cut; the limiter then brings every moment under 1 dB below it.
constexpr float kCeiling = 0.891f;
constexpr double kLookAheadSeconds = 0.0015, kReleaseSeconds = 0.08;

void SDLCALL LimitMix(void* limiter, Uint8* stream, int len) {
    auto* l = static_cast<PeakLimiter*>(limiter);
    l->Process(reinterpret_cast<float*>(stream),
               static_cast<size_t>(len) / (sizeof(float) * static_cast<size_t>(l->channels())));
}

bool IsWav(const std::filesystem::path& p) { return p.extension() == ".wav"; }
}  // namespace

#ifdef __EMSCRIPTEN__
// In a browser the sound device is the page's audio context: SDL makes it at once,
// and only on the main thread, so there is no loading thread; each effect loads
// the first time it plays. The browser lets it sound after the player's first
// touch or key.
SdlAudio::SdlAudio() {
    bool open = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure_ = std::string("no sound device, the game stays silent: ") + LastError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        failure_ = std::string("cannot open the sound device, the game stays silent: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        open = true;
        Mix_AllocateChannels(kMixChannels);
    }
    opening_ = open ? Opening::Open : Opening::Failed;
}
#else
SdlAudio::SdlAudio() : loader_([this] { Load(); }) {}
#endif

void SdlAudio::Load() {
    std::string failure;
    bool open = false;
    // SDL keeps its error text per thread, so this thread reads its own.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = std::string("no sound device, the game stays silent: ") + LastError();
    } else if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0 &&
               Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        failure = std::string("cannot open the sound device, the game stays silent: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        open = true;
        Mix_AllocateChannels(kMixChannels);
        Mix_Volume(-1, kChannelVolume);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) == 1 && format == AUDIO_F32SYS && channels > 0) {
            limiter_ = std::make_unique<PeakLimiter>(channels, kCeiling,
                                                     static_cast<int>(std::lround(rate * kLookAheadSeconds)),
                                                     static_cast<int>(std::lround(rate * kReleaseSeconds)));
            Mix_SetPostMix(LimitMix, limiter_.get());
        }
        // SDL picks its sample converters on the first conversion, without a lock;
        // two threads loading their first sounds at once may find them half set.
        // One conversion here, before any other thread may load, settles them.
        SDL_AudioCVT cvt;
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 44100);
    }
    {
        std::lock_guard lock(mutex_);
        opening_ = open ? Opening::Open : Opening::Failed;
        failure_ = std::move(failure);
    }
    changed_.notify_all();
    if (!open) return;

    // Loading needs the device's format, so it comes after the opening.
    std::string done;  // the folder loaded last
    for (;;) {
        std::string folder;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || folder_ != done; });
            if (stop_) return;
            folder = folder_;
        }
        Chunks chunks;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file(ec) || !IsWav(entry.path())) continue;
            // A file that does not load is left to the main thread, which says so.
            ChunkPtr chunk(Mix_LoadWAV(entry.path().string().c_str()));
            if (chunk) chunks.emplace(entry.path().stem().string(), std::move(chunk));
        }
        {
            std::lock_guard lock(mutex_);
            loaded_ = std::move(chunks);  // what the main thread never took up is dropped
            loadedFrom_ = folder;
            fresh_ = true;
        }
        done = std::move(folder);
    }
}

void SdlAudio::TakeOver() {
    if (!opened_) {
        std::lock_guard lock(mutex_);
        if (opening_ == Opening::Running) return;
        opened_ = true;
        open_ = opening_ == Opening::Open;
        if (!open_) {
            Log::Warning(failure_);
            return;
        }
        Mix_MasterVolume(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    }
    if (!fresh_.load(std::memory_order_acquire)) return;
    Chunks chunks;
    {
        std::lock_guard lock(mutex_);
        fresh_ = false;
        // Loaded from a folder that has been changed since: not ours to play.
        if (loadedFrom_ == folder_) chunks = std::move(loaded_);
        loaded_.clear();
    }
    chunks_.merge(chunks);  // what the main thread already has stays
}

SdlAudio::~SdlAudio() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (loader_.joinable()) loader_.join();
    TakeOver();
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    chunks_.clear();  // chunks go before the device closes
    loaded_.clear();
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
        changed_.wait(lock, [this] { return opening_ != Opening::Running; });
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
    changed_.notify_all();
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
    if (sound.empty() || (opened_ && !open_)) return;
    if (Mix_Chunk* chunk = Chunk(sound); chunk && open_) {
        // -1 when every channel is busy: that sound is simply not heard.
        Mix_PlayChannel(-1, chunk, 0);
    }
}

}  // namespace engine::sdl
