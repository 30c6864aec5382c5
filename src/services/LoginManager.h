#pragma once
// The anonymous sign-in of the online services. The player is known by an
// identifier made once on this device from 128 random bits and kept in the
// store, so signing in needs no network: it succeeds at once, gives the player
// its identifier and then starts the one fetch of the remote configuration.
#include <string>

#include "core/GameComponent.h"
#include "engine/Event.h"

namespace Spider {

class LoginManager : public core::GameComponent {
public:
    bool isSignedIn = false;
    std::string playerId;
    std::string lastCaller;
    // Raised once signed in, before the configuration is fetched, and again when
    // the device takes another identifier (the player takes its identifier).
    engine::Event<> signedIn;

    // Signs in once a run; a second call while signed in does nothing.
    void SignInAnonymously(const std::string& caller);
    // The device goes on as the player of another identifier (one restored from
    // the backup of another device): kept in the store, so later runs and
    // backups use it too. False, changing nothing, for a text that is no identifier.
    bool UseIdentifier(const std::string& id);

    // The identifier kept in the store, made and kept first when there is none
    // (or the kept one is not 32 hexadecimal digits). Throws when the system
    // gives no random bytes.
    static std::string AnonymousId();
    // 32 lower-case hexadecimal digits.
    static bool IsAnonymousId(const std::string& text);
    // An identifier as a player may type it: blanks and dashes between the
    // digits left out, capitals made small. The result may still be no identifier.
    static std::string IdentifierFromText(const std::string& typed);
};

}  // namespace Spider
