#pragma once
// The frame every scene has: the chosen table background (a plain colour before
// the game manager is there), the content area the scene fills, and over it the
// shade of the scene's fades with the scene's loader.
#include <functional>

#include "engine/Scene.h"
#include "engine/View.h"

namespace app {

void BuildSceneFrame(engine::Scene& scene, engine::Color background,
                     const std::function<void(engine::View* content)>& fill);

}  // namespace app
