#include "spider/BoardActions.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/View.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/ParametersSPDR.h"
#include "spider/Pile.h"

namespace Spider {

void BoardActions::init() { SetGameManagerLink(); }

// ------------------------------------------------------------------ targets

Pile* BoardActions::SuitableColomn(Card* crd, bool returnMustFit) noexcept {
    sutabliPile = board ? board->TargetFor(crd, returnMustFit) : nullptr;
    return sutabliPile;
}

// ------------------------------------------------------------------ hint

void BoardActions::FlickCard(Card* card) {
    if (card && card->cardControl) card->cardControl->FlickCard();
}

void BoardActions::endFlickAllCards() {
    if (!board) return;
    for (Pile* p : board->colomns)
        for (Card* c : p->cards)
            if (c->cardControl) c->cardControl->EndFlick();
    for (Pile* p : board->foundations)
        for (Card* c : p->cards)
            if (c->cardControl) c->cardControl->EndFlick();
}

void BoardActions::getPromt(const std::vector<PileSPDR*>& colomns) {
    if (!board) return;
    endFlickAllCards();
    board->makeHintSound();
    board->ForgetTriedColumns();
    board->StartAutoHint();

    std::vector<Card*> kept;
    for (PileSPDR* col : colomns) {
        Card* c = board->MovableRunBottom(col);
        if (!c) continue;
        Pile* target = getSuitableColomn(c);
        // Moves into empty columns are never hinted.
        if (!col->cards.empty() && target && !target->cards.empty()) kept.push_back(c);
    }
    if (kept.empty()) {
        for (Pile* f : board->foundations)
            if (!f->cards.empty()) FlickCard(f->TopCard());
        return;
    }
    for (Card* c : kept) {
        Pile* p = c->pile();
        for (size_t i = p->IndexOf(c); i < p->cards.size(); ++i) FlickCard(p->cards[i]);
    }
}

// ------------------------------------------------------------------ spacing

double BoardActions::ScreenRatio(double widthPx, double heightPx) {
    if (widthPx <= 0) return 0;
    // Two decimals, ties to even (the default rounding mode of nearbyint).
    return std::nearbyint(heightPx / widthPx * 100.0) / 100.0;
}

float BoardActions::AvailableLength(bool portrait, double r) {
    auto is = [r](double v) { return std::fabs(r - v) < 1e-6; };
    if (!portrait) {
        if (r < 0.5 && !is(0.5)) return 380;
        if (is(0.5)) return 395;
        if (is(0.6)) return 500;
        return 460;
    }
    if (r < 1.7 && !is(1.7)) return 710;
    if (is(1.7)) return 885;
    if (r < 2 && !is(2)) return 770;
    return 885;
}

float BoardActions::StepFor(float available, int faceUp, int faceDown) {
    const int n = faceUp + faceDown;
    // An empty pile, or one with no face-up card, keeps the largest gap.
    if (n == 0 || faceUp == 0) return Pile::kDefaultStep;
    const float s = faceUp == n ? available / n : (available - 10.0f * faceDown) / faceUp - 0.5f;
    return s < Pile::kDefaultStep ? s : Pile::kDefaultStep;
}

std::optional<float> BoardActions::MeasuredLength(const Pile* column) const {
    const engine::View* v = column ? column->view() : nullptr;
    if (!v || !v->parent() || !v->ActiveInHierarchy() || !engine::Runtime::Instance()) return std::nullopt;
    // The cards' size: a card of the table shown at the column's scale, or,
    // with none there, the column's place, which is the size of one.
    const engine::Vec2 card = column->cards.empty() || !column->cards.front()->view()
                                  ? v->rect.sizeDelta
                                  : column->cards.front()->view()->rect.sizeDelta * column->scale;
    const engine::Rect place = v->WorldRect();
    const float top = place.max.y;
    const float left = place.Center().x - card.x / 2, right = place.Center().x + card.x / 2;
    float floor = v->parent()->WorldRect().min.y;
    for (const engine::View* f : columnFloors) {
        if (!f || !f->ActiveInHierarchy()) continue;
        const engine::Rect r = f->WorldRect();
        // Only what lies under the column counts: beside it or above its top it is no floor.
        if (r.max.x <= left || r.min.x >= right || r.max.y >= top) continue;
        floor = std::max(floor, r.max.y);
    }
    return std::max(0.0f, top - (floor + kFloorMargin) - card.y);
}

void BoardActions::setNewStepForPile(Pile* targetPile) {
    if (!targetPile) return;
    if (auto* col = dynamic_cast<ColomnPile*>(targetPile); col && board && board->IsColumn(targetPile)) {
        float available = 0;
        if (const auto measured = MeasuredLength(col)) {
            available = *measured;
        } else {
            double w = 1280, h = 720;
            if (auto* rt = engine::Runtime::Instance()) {
                const engine::Vec2 px = rt->backend().WindowSize();
                w = px.x;
                h = px.y;
            }
            const bool portrait =
                board->gm ? board->gm->isPortrait
                          : core::GameManager::instance && core::GameManager::instance->isPortrait;
            available = AvailableLength(portrait, ScreenRatio(w, h));
        }
        int up = 0, down = 0;
        for (const Card* c : targetPile->cards) (c->isFlip ? up : down)++;
        col->step = StepFor(available, up, down);
    }
    // Moving the top card onto the pile again lays the whole pile out anew.
    if (!targetPile->cards.empty()) targetPile->Move(targetPile->TopCard());
}

void BoardActions::QuiteMove(Pile* targetPile, Card* crd) {
    if (!targetPile || !crd) return;
    targetPile->Move(crd);
    setNewStepForPile(targetPile);
}

void BoardActions::QuiteMoveUnderneath(Pile* targetPile, Card* crd) {
    if (!targetPile || !crd) return;
    targetPile->MoveUnderneath(crd);
    setNewStepForPile(targetPile);
}

}  // namespace Spider
