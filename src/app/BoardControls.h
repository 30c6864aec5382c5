#pragma once
// The views of the controls over the table: the board menu with its button,
// the help panel and the profile button with its panel.
#include "engine/View.h"

namespace Spider {
class BoardSPDR;
}

namespace app {

// Adds them to the board's panel, in front of the table; stripCentre is the
// distance of a landscape side strip's centre from its edge.
void AddBoardControls(engine::View* panel, Spider::BoardSPDR* board, float stripCentre);

}  // namespace app
