#include "settings/SettingsManager.h"

#include <concepts>

#include "core/ErrorReporter.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "services/RemoteConfigManager.h"
#include "settings/BaseKey.h"
#include "settings/KeySPDR.h"
#include "text/LocalizationManager.h"

namespace Spider {

using core::PlayerPrefs;

void SettingsManager::Initialize() {
    SetGameManagerLink();
    if (remoteEvent_) remoteEvent_->Remove(remoteHandle_);
    remoteEvent_ = nullptr;
    if (gm && Game(gm)->remoteConfig) {
        remoteEvent_ = &Game(gm)->remoteConfig->LoadEvent;
        remoteHandle_ = remoteEvent_->Add([this] { OnRemoteConfigApply(); });
    }
    {
        // The first run's values go to the store as one commit, not one synced write each.
        core::PreferenceBatch batch(PlayerPrefs::Store());
        CheckValue(KeySPDR::_MainSuit, 3, 4);
        CheckValue(KeySPDR::_SecondSuit, 0, 4);
        CheckValue(BaseKey::_Orientation, 1, 3);
        CheckValue(KeySPDR::_Projection, true);
        CheckDefaultSettings();
        batch.Commit();
    }
    AdvanceLoadingBar();
}

void SettingsManager::AdvanceLoadingBar() {
    if (gm && gm->loader) gm->loader->incrementSliderEvent.Invoke();
}

Option SettingsManager::GetOptionByKey(const std::string& key) {
    if (options.empty()) Get();
    for (const Option& o : options)
        if (o.key == key) return o;
    return Option();
}

void SettingsManager::OnRemoteConfigApply() {
    core::Guard(gm ? gm->errorReporter : nullptr, "[OnRemoteConfigApply]", core::LogWarning, [&] {
        if (gm && Game(gm)->remoteConfig) {
            defaultBackgroundIndex = Game(gm)->remoteConfig->GetDefaultBackground();
            defaultDeckIndex = Game(gm)->remoteConfig->GetDefaultBack();
        }
        CheckDefaultSettings();
    });
}

void SettingsManager::SetBackgroundToDefault() {
    const int index = gm && Game(gm)->remoteConfig ? Game(gm)->remoteConfig->GetDefaultBackground()
                                                   : defaultBackgroundIndex;
    PlayerPrefs::SetInt(BaseKey::_Background, index);
    if (gm && gm->eventManager) gm->eventManager->BackgroundChangeAnnounce();
}

void SettingsManager::SetBackToDefault() {
    PlayerPrefs::SetInt(BaseKey::_Back, gm && Game(gm)->remoteConfig
                                            ? Game(gm)->remoteConfig->GetDefaultBack()
                                            : defaultDeckIndex);
}

void SettingsManager::SetDeckToDefault() {
    PlayerPrefs::SetInt(BaseKey::_Deck, gm && Game(gm)->remoteConfig
                                            ? Game(gm)->remoteConfig->GetDefaultDeck()
                                            : defaultDeckIndex);
}

// ------------------------------------------------------------------ store helpers

void SettingsManager::CheckValue(const std::string& key, int defaultValue, int nOptions) {
    CheckValue(key, defaultValue);
    PlayerPrefs::SetInt(key + "N", nOptions);
}

void SettingsManager::CheckValue(const std::string& key, bool defaultValue) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, defaultValue ? 1 : 0);
}

void SettingsManager::CheckValue(const std::string& key, int defaultValue) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, defaultValue);
}

void SettingsManager::CheckValue(const std::string& key, const std::string& defaultValue) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetString(key, defaultValue);
}

void SettingsManager::CheckValue(const std::string& key) {
    if (PlayerPrefs::HasKey(key)) return;
    PlayerPrefs::SetString(
        key, (gm && Game(gm)->localizationManager) ? Game(gm)->localizationManager->GetPhrase(key) : key);
}

void SettingsManager::SetValue(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }

void SettingsManager::SetValue(const std::string& key, bool value) {
    PlayerPrefs::SetInt(key, value ? 1 : 0);
}

int SettingsManager::SystemLanguageNumber() {
    const std::string code =
        engine::Runtime::Instance() ? engine::Runtime::Instance()->platform().SystemLanguage() : "en";
    static const char* const kCodes[] = {"en", "ru", "de", "fr", "es", "it"};
    for (int i = 0; i < 6; ++i)
        if (code == kCodes[i]) return i;
    return 0;
}

}  // namespace Spider
