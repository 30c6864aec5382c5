#pragma once
// The views of the profile window in the board's profile panel.
#include "engine/Widgets.h"

namespace Spider {
class BoardSPDR;
class BoardHelp;
class ProfileWindowControl;
}  // namespace Spider

namespace app {

// Builds the window's content inside window (the panel's frame) and the
// control that runs it, on owner (a view that is always active, so that the
// window follows the player's progress while it is closed). closeButton is the
// window's own close button in its top corner.
Spider::ProfileWindowControl* BuildProfileWindow(engine::View* owner, engine::ImageView* window,
                                                 Spider::BoardSPDR* board, Spider::BoardHelp* help,
                                                 engine::ButtonView*& closeButton);

}  // namespace app
