#pragma once
// The views of the "Settings" scene.
#include "engine/Scene.h"

namespace app {

void BuildSettings(engine::Scene& scene);

}  // namespace app
