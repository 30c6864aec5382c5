#include "services/LoginManager.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "game/GameManagerSPDR.h"
#include "services/DefaultSettingsKeys.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

bool LoginManager::IsAnonymousId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string LoginManager::IdentifierFromText(const std::string& typed) {
    std::string id;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\r' || c == '\n') continue;
        id += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return id;
}

std::string LoginManager::AnonymousId() {
    const std::string kept = core::PlayerPrefs::GetString(ServiceKeys::AnonymousId, "");
    if (IsAnonymousId(kept)) return kept;
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("the system gave no random bytes");
    static const char* digits = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    core::PlayerPrefs::SetString(ServiceKeys::AnonymousId, id);
    return id;
}

void LoginManager::SignInAnonymously(const std::string& caller) {
    SetGameManagerLink();
    lastCaller = caller;
    // Signed in already: the run has its identifier and its fetch.
    if (isSignedIn && IsAnonymousId(playerId)) return;
    try {
        playerId = AnonymousId();
    } catch (const std::exception& e) {
        engine::Log::Error("Caller was: " + caller + "\n" + e.what());
        return;
    }
    isSignedIn = true;
    engine::Log::Info("[" + caller + "] signed in");
    signedIn.Invoke();
    if (gm && Game(gm)->remoteConfig) Game(gm)->remoteConfig->Initialize();
}

bool LoginManager::UseIdentifier(const std::string& id) {
    if (!IsAnonymousId(id)) return false;
    SetGameManagerLink();
    core::PlayerPrefs::SetString(ServiceKeys::AnonymousId, id);
    engine::Log::Info("[LoginManager] this device goes on under another player identifier");
    // Not signed in yet: the sign-in reads the stored identifier.
    if (!isSignedIn) return true;
    playerId = id;
    signedIn.Invoke();
    return true;
}

}  // namespace Spider
