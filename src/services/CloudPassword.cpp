/*
 * Keeps the cloud password in a secret store when one answers, else in the preference file. All
 * calls share one keeper holding the store, its availability and the password last seen there. Use
 * comes first, as it replaces that state; without a store everything goes to the file. A failed
 * store call switches to the file until Use is called again.
 */
#include "services/CloudPassword.h"

#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "services/DefaultSettingsKeys.h"

namespace Spider {

namespace {

using core::PlayerPrefs;

struct Keeper {
    std::shared_ptr<CloudSecretStore> secrets;
    std::string profile;
    std::optional<bool> available;      // asked once a run
    std::optional<std::string> cached;  // the password as the secret store keeps it
};

Keeper& TheKeeper() {
    static Keeper keeper;
    return keeper;
}

bool SecretsAvailable() {
    Keeper& k = TheKeeper();
    if (!k.secrets) return false;
    if (!k.available) k.available = k.secrets->Available();
    return *k.available;
}

// A secret store that failed once is not asked again this run, so no later
// transfer waits on it.
void GiveUpSecrets(const std::string& what) {
    Keeper& k = TheKeeper();
    k.available = false;
    k.cached.reset();
    engine::Log::Warning("[CloudPassword] the desktop's secret store " + what +
                         ": the password is kept in the preference file this run");
}

std::string InTheFile() { return PlayerPrefs::GetString(ServiceKeys::CloudPassword, ""); }

}  // namespace

void CloudPassword::Use(std::shared_ptr<CloudSecretStore> secrets, const std::string& profile) {
    Keeper& k = TheKeeper();
    // Drops the availability and cached password too, so nothing learned from the former store or
    // profile is carried over.
    k = Keeper{};
    k.secrets = std::move(secrets);
    k.profile = profile;
}

void CloudPassword::MoveToSecretStore() {
    if (!TheKeeper().secrets) return;
    const std::string clear = InTheFile();
    // The file is tested first, so an empty one never causes the store to be asked.
    if (clear.empty() || !SecretsAvailable()) return;
    Keeper& k = TheKeeper();
    if (!k.secrets->Save(k.profile, clear)) return GiveUpSecrets("did not take the password");
    // Deleted only after Save succeeded; a failed move leaves the password in the file.
    PlayerPrefs::DeleteKey(ServiceKeys::CloudPassword);
    k.cached = clear;
    engine::Log::Info(
        "[CloudPassword] the password moved from the preference file to the desktop's secret store");
}

std::string CloudPassword::Get() {
    MoveToSecretStore();
    if (!SecretsAvailable()) return InTheFile();
    Keeper& k = TheKeeper();
    if (k.cached) return *k.cached;
    bool failed = false;
    std::optional<std::string> kept = k.secrets->Load(k.profile, &failed);
    if (failed) {
        GiveUpSecrets("did not answer");
        return InTheFile();
    }
    // Nothing kept is cached as an empty text, which differs from an unset cache, so the next Get
    // does not ask again.
    k.cached = kept.value_or("");
    return *k.cached;
}

void CloudPassword::Set(const std::string& password) {
    if (SecretsAvailable()) {
        Keeper& k = TheKeeper();
        const bool kept =
            password.empty() ? k.secrets->Erase(k.profile) : k.secrets->Save(k.profile, password);
        if (kept) {
            // A copy left in the file would be moved by the next Get and overwrite the new
            // password.
            if (PlayerPrefs::HasKey(ServiceKeys::CloudPassword))
                PlayerPrefs::DeleteKey(ServiceKeys::CloudPassword);
            k.cached = password;
            return;
        }
        GiveUpSecrets("did not take the password");
    }
    PlayerPrefs::SetString(ServiceKeys::CloudPassword, password);
}

}  // namespace Spider
