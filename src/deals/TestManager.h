#pragma once
// Deal test tools of a test build: a button on the board that finishes the
// current game at once, moving every card onto the completed-run piles.
#include "core/GameComponent.h"
#include "engine/Widgets.h"

namespace Spider {

class BoardSPDR;

class TestManager : public core::GameComponent {
public:
    BoardSPDR* board = nullptr;
    engine::ButtonView* btnEndGame = nullptr;

    virtual void Initialize();
    // Binds the button of a board; it is shown only in a test build.
    void Bind(BoardSPDR* board, engine::ButtonView* button);
    // Only in a test build: every stack onto the completed-run piles, and a won
    // game when they then hold all 104 cards.
    void DebugEndGame();
};

}  // namespace Spider
