#pragma once
// The first scene: creates the game manager, shows the loading bar while the
// managers start, and opens the main menu when the first-run check started no
// board.
#include "core/GameComponent.h"
#include "engine/Widgets.h"

namespace app {

class LoadingScreen : public core::GameComponent {
public:
    engine::SliderView* bar = nullptr;
    engine::View* logo = nullptr;
    engine::TextView* title = nullptr;  // the game's name, in the player's language once the texts are read
    void Start() override;
    void Update() override;

private:
    bool mainMenuAsked_ = false;
};

}  // namespace app
