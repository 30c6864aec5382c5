#pragma once
// The bug-report screen: what the report holds, the agreement to tick, and the
// buttons that open the mail or go back to the menu's help.
#include "engine/Scene.h"

namespace app {

void BuildBugReport(engine::Scene& scene);

}  // namespace app
