#pragma once
// The adventure's scene: the map that scrolls under a bar with the menu and
// the way back, the map's menu, the help panel, the dialog and, in a test
// build, the tuning panel.
#include "engine/Scene.h"

namespace app {

void BuildAdventure(engine::Scene& scene);

}  // namespace app
