/*
 * Plays short effects by clip name and holds the master volume that decides whether they start.
 * The constructor names the sound folder, and Initialize then takes the volume from the stored
 * setting. Single effects go straight to SoundSource::Play, while the dealing rows run as routines
 * that call Deal once per card. Without a runtime nothing plays and the volume reads as 0.
 */
#include "sound/SoundManager.h"

#include <cmath>
#include <exception>

#include "core/AppSettings.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Spider {

void SoundSource::Play() const {
    auto* rt = engine::Runtime::Instance();
    if (!rt || clip.empty()) return;
    engine::Audio& audio = rt->audio();
    // Tested as each clip starts, so switching sound off in the middle of a dealing row silences
    // the rest of it.
    if (audio.MasterVolume() <= 0) return;
    audio.Play(clip);
}

SoundManager::SoundManager() : random_(engine::ClockSeed()) {
    if (auto* rt = engine::Runtime::Instance()) rt->audio().SetSoundFolder(SoundDir());
}

void SoundManager::Initialize() {
    SetGameManagerLink();
    RefreshSettings();
}

void SoundManager::Deal() {
    if (deals.empty()) return;
    // Relies on Range leaving out its upper bound: three clips give the indices 0 to 2.
    deals[static_cast<size_t>(random_.Range(0, static_cast<int>(deals.size())))].Play();
}

engine::Routine SoundManager::DealRoutine(int count) {
    for (int i = 0; i < count; ++i) {
        Deal();
        co_await engine::Seconds(kDealPause);
    }
}

void SoundManager::DealAllCards() { StartCoroutine(DealRoutine(kDealAllCount)); }
void SoundManager::DealFoundation() { StartCoroutine(DealRoutine(kDealFoundationCount)); }

void SoundManager::CardSound(int code) {
    switch (code) {
        case 1:
            Deal();
            break;
        case 2:
            DealFoundation();
            break;
        case 3:
            DealAllCards();
            break;
        case 4:
            FlipCard();
            break;
        default:
            break;
    }
}

void SoundManager::RefreshSettings() {
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    try {
        rt->audio().SetMasterVolume(core::PlayerPrefs::GetBool("_Sound") ? 1.0f : 0.0f);
    } catch (const std::exception& e) {
        // The store could not be read: the volume stays as it was.
        engine::Log::Warning(std::string("[RefreshSettings] error = ") + e.what());
    }
}

void SoundManager::SetVolume(float volume) {
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    // NaN and the infinities stop here, and the volume keeps its last value.
    if (!std::isfinite(volume)) {
        engine::Log::Warning("[SetVolume] error = the volume is not a number");
        return;
    }
    rt->audio().SetMasterVolume(volume / 100.0f);
}

float SoundManager::GetCurrentVolume() const {
    auto* rt = engine::Runtime::Instance();
    return rt ? rt->audio().MasterVolume() : 0.0f;
}

std::vector<std::string> SoundManager::Clips() const {
    std::vector<std::string> clips{click.clip, clickHelp.clip};
    for (const SoundSource& d : deals) clips.push_back(d.clip);
    clips.push_back(flipCard.clip);
    clips.push_back(win.clip);
    return clips;
}

std::string SoundManager::SoundDir() { return core::GeneratedPath("sounds"); }

}  // namespace Spider
