#pragma once
// Every scene change goes through here: fade to black, report the scene, load
// it, wait until it is there.
#include <string>

#include "core/CrossSceneParameters.h"
#include "core/GameComponent.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace core {

// The loading bar: a value that only grows, within a range set by the screen.
struct LoadingBar {
    float value = 0;
    float minValue = 0;
    float maxValue = 100;
};

class GameLoader : public GameComponent {
public:
    static constexpr double kFadeSeconds = 0.25;

    LoadingBar slider;
    engine::View* logoPanel = nullptr;
    engine::Event<> incrementSliderEvent;

    void Initialize();
    void SetSliderPosition(float value);
    // Changes to the named scene, which is handed the parameters (none unless given).
    void LoadScene(const std::string& sceneName, CrossSceneParameters parameters = {});
    // The scene-change routine itself (LoadScene starts it on the loader).
    engine::Routine LoadSceneRoutine(std::string sceneName, CrossSceneParameters parameters = {});
    // Opens the second scene of the build list (the main menu) without a fade and
    // without parameters.
    void StartLoadMainMenu();

    // The parameters the current scene was opened with. A screen may change them
    // (consume what it read, or note where its way back leads) while it is shown;
    // the next scene change replaces them with its own.
    CrossSceneParameters& SceneParameters() { return sceneParameters_; }
    const CrossSceneParameters& SceneParameters() const { return sceneParameters_; }

private:
    CrossSceneParameters sceneParameters_;
};

}  // namespace core
