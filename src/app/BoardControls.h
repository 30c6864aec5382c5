#pragma once
// The views of the controls over the table: the board menu with its button,
// the help panel and the profile button with its panel.
#include <functional>

#include "engine/View.h"

namespace Spider {
class BoardMenuSPDR;
class BoardSPDR;
struct BoardViews;
}  // namespace Spider

namespace app {

// Adds them to the board's panel, in front of the table; stripCentre is the
// distance of a landscape side strip's centre from its edge; makeMenu adds the
// board's menu to the panel (the regular board's menu when none is given).
void AddBoardControls(engine::View* panel, Spider::BoardSPDR* board, Spider::BoardViews& views,
                      float stripCentre,
                      const std::function<Spider::BoardMenuSPDR*(engine::View* panel)>& makeMenu = {});

}  // namespace app
