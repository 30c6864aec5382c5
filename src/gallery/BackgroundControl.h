#pragma once
// The table background behind everything in a scene: shows the chosen
// background for the current orientation and follows every change of it.
#include "core/GameComponent.h"
#include "engine/Event.h"

namespace engine {
class ImageView;
}

namespace Spider {

class BackgroundControl : public core::GameComponent {
public:
    engine::ImageView* image = nullptr;  // the view that shows the background

    ~BackgroundControl() override;
    // Links to the game manager, shows the background and follows its changes.
    void Start() override;
    // Shows the background stored under "_Background" (the remote default when none is).
    void UpdateBackground();

private:
    engine::Event<>::Handle changeHandle_ = 0;
    engine::Event<>::Handle orientationHandle_ = 0;
};

}  // namespace Spider
