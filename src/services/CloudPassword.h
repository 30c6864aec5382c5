#pragma once
// The password of the cloud folder. Where the desktop offers a secret store
// (the session's secret service), the password is kept there and never in the
// preference file; elsewhere it is kept in the preference file, which only its
// owner may read. A password an older version left in the preference file
// moves into the secret store as soon as one answers.
#include <memory>
#include <optional>
#include <string>

namespace Spider {

// A place that keeps secrets for the player, one password for each profile (a
// data folder of the game). Every call returns within a bounded time.
class CloudSecretStore {
public:
    virtual ~CloudSecretStore() = default;
    // Whether the store can be used now. Asked once a run; false without delay
    // when the desktop offers none.
    virtual bool Available() = 0;
    // The password kept for the profile: none when nothing is kept, an empty
    // optional with *failed set when the store did not answer.
    virtual std::optional<std::string> Load(const std::string& profile, bool* failed) = 0;
    // Keeps the password (replacing what was kept); false when that failed.
    virtual bool Save(const std::string& profile, const std::string& password) = 0;
    // Forgets the password; true when nothing is kept afterwards.
    virtual bool Erase(const std::string& profile) = 0;
};

// The desktop's secret service through libsecret, or none when the game is
// built without it. Each call waits at most `timeoutMs` for the service; a
// service that does not answer in time counts as none for the rest of the run.
// Without a session bus (DBUS_SESSION_BUS_ADDRESS unset) it is not available,
// and nothing is asked.
std::unique_ptr<CloudSecretStore> MakeDesktopSecretStore(int timeoutMs = 1500);

class CloudPassword {
public:
    // The secret store to keep the password in (none: the preference file) and
    // the profile it is kept under.
    static void Use(std::shared_ptr<CloudSecretStore> secrets, const std::string& profile);
    // The password; a password found in the preference file moves into the
    // secret store first, when one is available.
    static std::string Get();
    // Keeps a new password (empty: none).
    static void Set(const std::string& password);
    // Moves a password found in the preference file into the secret store,
    // when there is one; nothing is asked when the file holds no password.
    static void MoveToSecretStore();
};

}  // namespace Spider
