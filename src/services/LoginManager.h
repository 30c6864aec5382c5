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
    // Raised once signed in, before the configuration is fetched (the player takes its identifier).
    engine::Event<> signedIn;

    // Signs in once a run; a second call while signed in does nothing.
    void SignInAnonymously(const std::string& caller);

    // The identifier kept in the store, made and kept first when there is none
    // (or the kept one is not 32 hexadecimal digits). Throws when the system
    // gives no random bytes.
    static std::string AnonymousId();
    // 32 lower-case hexadecimal digits.
    static bool IsAnonymousId(const std::string& text);
};

}  // namespace Spider
