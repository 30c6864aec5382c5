#include "deals/TestManager.h"

#include "core/GameManager.h"
#include "spider/BoardSPDR.h"

namespace Spider {

void TestManager::Initialize() { SetGameManagerLink(); }

void TestManager::Bind(BoardSPDR* b, engine::ButtonView* button) {
    SetGameManagerLink();
    board = b;
    btnEndGame = button;
    if (!btnEndGame) return;
    btnEndGame->SetActive(gm && gm->isTest);
    btnEndGame->onClick.Add([this] { DebugEndGame(); });
}

void TestManager::DebugEndGame() {
    if (!gm || !gm->isTest || !board) return;
    board->DebugWin();
}

}  // namespace Spider
