#pragma once
// The switch of the cloud backup of the statistics: a copy of the remote
// configuration's switch that the menus test, kept up to date on every change
// of the configuration.
#include "core/GameComponent.h"
#include "engine/Event.h"

namespace Spider {

class CloudDataPanel;

class CloudManager : public core::GameComponent {
public:
    bool isEnable = false;
    CloudDataPanel* Panel = nullptr;  // the backup screen's panel while it is open

    // Links to the game manager, copies the switch and follows its changes; a
    // cloud password found in the preference file moves to the secret store.
    virtual void Initialize();
    // Listener of the remote configuration's LoadEvent.
    void ApplyRemoteConfig();
    // Shows the backup panel when it is open.
    void Show();

private:
    engine::Listening<> loadEvent_;
};

}  // namespace Spider
