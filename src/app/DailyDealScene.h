#pragma once
// The screen of the deal of the day: today's deal of the chosen rule variant
// with its number, the streak of days won, a button that plays it (again, once
// won), and the last 30 days' deals with whether each was won.
#include <string>

#include "engine/Scene.h"

namespace app {

void BuildDailyDeal(engine::Scene& scene);

}  // namespace app
