#pragma once
// Builds the views of each scene and wires them to the game's components.
#include <functional>

#include "engine/Runtime.h"

namespace Spider {
class BoardMenuSPDR;
class BoardSPDR;
class DialogControl;
}  // namespace Spider

namespace app {

// Registers every scene of the game, in build-list order: "Loading" (0),
// "MainMenu" (1), "Board" (2).
void RegisterScenes(engine::Runtime& runtime);

// The components of a Spider table that a kind of game may replace, each added
// to the table's panel; the regular board's where one is not given.
struct BoardParts {
    std::function<Spider::BoardSPDR*(engine::View* panel)> board;
    std::function<Spider::BoardMenuSPDR*(engine::View* panel)> menu;
    std::function<Spider::DialogControl*(engine::View* panel)> dialog;
};

// A Spider table's scene: the piles laid out for the screen's shape, the
// counters, the buttons, the menu, the help and the profile panel.
void BuildBoardScene(engine::Scene& scene, const BoardParts& parts = {});

// The card object every card of a pack is made from.
std::unique_ptr<engine::View> MakeCardView();

}  // namespace app
