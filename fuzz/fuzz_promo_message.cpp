// Fuzzes the check of the promotional message: the input holds the stored
// date of the last message taken on its first line, the stored number of it
// on the second (a text there stands for a damaged value), the language on
// the third, and the message record of the remote configuration after them.
// The check never fails; a message taken stores its date and number, and the
// same message is never taken twice.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/View.h"
#include "services/PromoMessageManager.h"
#include "services/RemoteConfigManager.h"
#include "text/LocalizationManager.h"

namespace {

using namespace std::chrono;
using Spider::PromoKey;

void StoreNumberOrText(core::PreferenceStore& store, const char* key, const std::string& text) {
    if (!text.empty() && text.size() < 10 && text.find_first_not_of("-0123456789") == std::string::npos)
        store.SetInt(key, std::atoi(text.c_str()));
    else if (!text.empty())
        store.SetString(key, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    const std::vector<std::string> lines = fuzzsupport::Lines(fuzzsupport::Text(data, size), 4);
    if (lines.size() < 4) return 0;

    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        if (!lines[0].empty()) store.SetString(PromoKey::lastMessageDate, lines[0]);
        StoreNumberOrText(store, PromoKey::lastMessageNumer, lines[1]);
        StoreNumberOrText(store, "_Language", lines[2]);

        core::GameManager manager;
        fuzzsupport::QuietReporter reporter;
        manager.errorReporter = &reporter;
        engine::View host{"promo"};
        auto* remote = host.AddComponent<Spider::RemoteConfigManager>();
        remote->_promoMessageJson = lines[3];
        manager.remoteConfig = remote;
        manager.localizationManager =
            host.AddComponent<Spider::LocalizationManager>();  // the language's code
        auto* promo = host.AddComponent<Spider::PromoMessageManager>();
        promo->gm = &manager;
        const auto today = local_days{2024y / March / 5} + hours{15};
        promo->now = [today] { return today; };

        const bool taken = promo->OnApplyRemoteConfig();
        if (taken) {
            const Spider::MyMessage m = promo->GetMessage();
            if (store.GetString(PromoKey::lastMessageDate) != m.date ||
                store.GetInt(PromoKey::lastMessageNumer) != m.messageNumber)
                std::abort();
            if (promo->lastTakenText != promo->GetMessageInCurrentLocale(m)) std::abort();
        }
        if (promo->OnApplyRemoteConfig()) std::abort();  // taken once only
        if (promo->messagesTaken != (taken ? 1 : 0)) std::abort();
        (void)promo->GetDateTime(lines[0]);
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
