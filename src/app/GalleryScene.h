#pragma once
// The gallery screen's views: the header with the exit, the three kind tabs,
// the player's level and the reset, and the scrolling grid of pictures under it.
#include "engine/Scene.h"

namespace app {

void BuildGallery(engine::Scene& scene);

}  // namespace app
