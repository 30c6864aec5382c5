#include "spider/MirrorsControl.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Pile.h"

namespace Spider {

// ------------------------------------------------------------------ panel

void MirrorsPanelControll::Start() {
    SetGameManagerLink();
    inUsed = false;
    currentMirror = nullptr;
    deltaY = 10;
    deltaX = 30;
    for (size_t i = 0; i < mirrors.size() && i < 10; ++i)
        if (mirrors[i]) mirrors[i]->index = mirrors[i]->TopPosition();
}

void MirrorsPanelControll::Claim(MirrorsControl* m) {
    if (inUsed) return;
    inUsed = true;
    currentMirror = m;
}

void MirrorsPanelControll::Release() {
    inUsed = false;
    currentMirror = nullptr;
}

// ------------------------------------------------------------------ strip

BoardSPDR* MirrorsControl::Board() const { return panelControll ? panelControll->board : nullptr; }

bool MirrorsControl::RunBeingRemoved() const {
    const BoardSPDR* b = Board();
    return !b || b->InDrop();
}

int MirrorsControl::TopPosition() const {
    return sourcePile ? static_cast<int>(sourcePile->cards.size()) - 1 : -1;
}

void MirrorsControl::Update() {
    // The finger has stopped when it moved less than a unit since the previous frame.
    if (!inMove) return;
    isStop = std::fabs(curY - preY) < 1.0f;
    preY = curY;
}

bool MirrorsControl::OnPointerDown(const engine::PointerEventData&) {
    if (!panelControll) return false;
    if (!panelControll->inUsed) {
        panelControll->Claim(this);
        if (BoardSPDR* b = Board(); b && b->isMagicTouchIsUsed <= 10) ++b->isMagicTouchIsUsed;
    }
    return true;
}

bool MirrorsControl::OnPointerClick(const engine::PointerEventData&) {
    if (!panelControll || !panelControll->MayAct(this) || inMove || RunBeingRemoved()) return true;
    BoardSPDR* b = Board();
    if (isFoundation) {
        b->DealFoundation();
    } else if (sourcePile && !sourcePile->cards.empty() && !isOut) {
        b->AutoMove(sourcePile, nullptr);
        if (curCard && curCard->cardControl) curCard->cardControl->setCardColor(0);
    }
    panelControll->Release();
    return true;
}

bool MirrorsControl::OnPointerUp(const engine::PointerEventData&) {
    // Whatever the gesture came to, the panel is free once the finger lifts.
    if (panelControll && panelControll->currentMirror == this && !inMove) panelControll->Release();
    return true;
}

bool MirrorsControl::OnBeginDrag(const engine::PointerEventData& d) {
    if (!panelControll || !panelControll->MayAct(this) || RunBeingRemoved()) return false;
    inMove = true;
    startX = d.pressPosition.x;
    startY = d.pressPosition.y;
    preY = curY = d.pressPosition.y;
    isStop = false;
    swpOffeset = swpOffesetOut = deltaSWPSUMM = 0;
    index = TopPosition();
    curCard = index >= 0 ? sourcePile->cards[index] : nullptr;
    OnDrag(d);
    return true;
}

void MirrorsControl::Select(float fingerRise) {
    const int top = TopPosition();
    Card* lowest = (Board() ? Board()->MovableRunBottom(sourcePile) : nullptr);
    if (top < 0 || !lowest) return;
    const int bottom = sourcePile->IndexOf(lowest);
    const float step = std::max(1.0f, sourcePile->step);
    const float speed = panelControll ? panelControll->speed : 1;
    // Moving the finger up takes deeper cards: a card for every step of the column.
    const int raw = top - static_cast<int>(std::trunc(fingerRise * speed / step));
    index = std::clamp(raw, bottom, top);
    // What the finger moved beyond either end of the run does not move the card.
    swpOffesetOut = raw == index ? 0 : -static_cast<float>(index - raw) * step / speed;
    for (int i = 0; i <= top; ++i) {
        Card* c = sourcePile->cards[i];
        if (c->isFlip && c->cardControl) c->cardControl->setCardColor(i >= index ? 1 : 0);
    }
    curCard = sourcePile->cards[index];
}

void MirrorsControl::OnDrag(const engine::PointerEventData& d) {
    if (!inMove || !panelControll || !panelControll->MayAct(this) || RunBeingRemoved()) return;
    const float dy = d.position.y - curY;
    curY = d.position.y;
    if (isFoundation) return;
    if (isOut || std::fabs(d.position.x - startX) > panelControll->deltaX) {
        isOut = true;
        if (!curCard || !curCard->isFlip || !curCard->cardControl) return;
        CardControl* view = curCard->cardControl;
        if (!initBeginDrag) {
            ClearTint();
            const int above = TopPosition() - sourcePile->IndexOf(curCard);
            view->dynaicoffset = {0, swpOffesetOut - 50.0f * static_cast<float>(above)};
            engine::PointerEventData start = d;
            start.target = view->view();
            initBeginDrag = view->OnBeginDrag(start);
            if (!initBeginDrag) {
                view->dynaicoffset = {0, 0};
                return;
            }
            view->isMove = true;
        }
        view->OnDrag(d);
        return;
    }
    if (!sourcePile || sourcePile->cards.empty()) return;
    if (isStop) {
        // A finger at rest may tremble: movement is held back until it adds up to deltaY.
        swpOffeset -= dy;
        deltaSWPSUMM += dy;
        if (std::fabs(deltaSWPSUMM) <= panelControll->deltaY) return;
        swpOffeset += deltaSWPSUMM;
        deltaSWPSUMM = 0;
        isStop = false;
    }
    Select(d.position.y - startY + swpOffeset);
}

void MirrorsControl::ClearTint() {
    if (!sourcePile) return;
    for (Card* c : sourcePile->cards)
        if (c->cardControl) c->cardControl->setCardColor(0);
}

void MirrorsControl::OnEndDrag(const engine::PointerEventData& d) { EndSwipe(d); }

void MirrorsControl::EndSwipe(const engine::PointerEventData& d) {
    if (!inMove) return;
    ClearTint();
    if (initBeginDrag && curCard && curCard->cardControl) curCard->cardControl->OnEndDrag(d);
    inMove = false;
    isOut = false;
    initBeginDrag = false;
    isStop = false;
    swpOffeset = swpOffesetOut = deltaSWP = deltaSWPSUMM = 0;
    startX = startY = 0;
    index = TopPosition();
    curCard = nullptr;
    if (panelControll) panelControll->Release();
}

}  // namespace Spider
