#pragma once
// The scene "AdventureBoard": the table on which an adventure point's game is
// played, laid out as the regular board.
#include "engine/Scene.h"

namespace app {

void BuildAdventureBoard(engine::Scene& scene);

}  // namespace app
