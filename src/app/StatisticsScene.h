#pragma once
// The statistics screen: one page of statistics per rule variant.
#include "engine/Scene.h"

namespace app {

void BuildStatistics(engine::Scene& scene);

}  // namespace app
