#pragma once
// The main menu's scenes: "MainMenu" and the how-to-play screen "HowToPlay".
#include "engine/Scene.h"

namespace app {

void BuildMainMenu(engine::Scene& scene);
void BuildHowToPlay(engine::Scene& scene);
// Registers both scenes, the main menu first.
void RegisterMainMenuScenes(engine::SceneManager& scenes);

}  // namespace app
