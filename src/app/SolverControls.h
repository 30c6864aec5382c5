#pragma once
// The board's views of the solver's features and of deals by number: the
// solver's hint button beside each hint button, the notice line, the
// still-winnable mark, the Finish button, the demonstration's bar, the
// new-game question with a field for a deal's number, and the deal's number
// in the help.
#include "engine/View.h"

namespace Spider {
class BoardSPDR;
struct BoardViews;
}  // namespace Spider

namespace app {

// dealsByNumber: the question of a deal by number, the number in the help,
// the deal asked for at start and the demonstration ("Show me how") of a
// winning line (the plain game's table, not an adventure point's).
void AddSolverControls(engine::View* panel, Spider::BoardSPDR* board, const Spider::BoardViews& views,
                       float stripCentre, bool dealsByNumber);

}  // namespace app
