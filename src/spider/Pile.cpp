#include "spider/Pile.h"

#include <algorithm>

#include "spider/Card.h"
#include "spider/CardControl.h"

namespace Spider {

// ------------------------------------------------------------------ Pile

void Pile::Initialize() {
    if (isInitialized) return;
    SetGameManagerLink();
    isInitialized = true;
}

void Pile::SetPileAsLastSibling(Pile* pile) {
    if (!pile || pile->denySetAsLastSibling || !pile->view()) return;
    pile->view()->SetAsLastSibling();
}

void Pile::SetParentAsLastSibling(Pile* pile) {
    if (!pile || pile->denySetParentAsLastSiblin || !pile->view() || !pile->view()->parent()) return;
    pile->view()->parent()->SetAsLastSibling();
}

int Pile::IndexOf(const Card* card) const noexcept {
    auto it = std::find(cards.begin(), cards.end(), card);
    return it == cards.end() ? -1 : static_cast<int>(it - cards.begin());
}

int Pile::LowestFaceUpIndex() const noexcept {
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i]->isFlip) return static_cast<int>(i);
    return -1;
}

void Pile::Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) {
    if (!card) return;
    cards.push_back(card);
    if (card->cardControl) card->cardControl->pile = this;
    Layout(isSet, isFlip, isInsertInTheMiddle);
}

void Pile::Remove(Card* card) {
    auto it = std::find(cards.begin(), cards.end(), card);
    if (it != cards.end()) cards.erase(it);
}

void Pile::Move(Card* card) {
    if (!card) return;
    Pile* from = card->pile();
    SetPileAsLastSibling(from);
    if (from) from->Remove(card);
    Add(false, card, false, false);
}

void Pile::MoveUnderneath(Card* card) {
    if (!card) return;
    Pile* from = card->pile();
    SetPileAsLastSibling(from);
    SetPileAsLastSibling(this);
    SetParentAsLastSibling(from);
    SetParentAsLastSibling(this);
    if (from) from->Remove(card);
    Add(false, card, false, true);
}

void Pile::Set(Card* card, bool isFlip) {
    Initialize();
    Add(true, card, isFlip, false);
}

void Pile::Place(Card* card, engine::Vec2 at, bool faceFlag, bool isSet) {
    if (!card || !card->cardControl) return;
    // Shown face up when exactly one of the pile's and the card's flags says so.
    card->cardControl->PlaceInPile(this, at, isFaceUp != faceFlag, isSet, isShadowed);
}

void Pile::Layout(bool isSet, bool forceFlip, bool isInsertInTheMiddle) {
    for (size_t i = 0; i < cards.size(); ++i) {
        Place(cards[i], {0, 0}, false, isSet);
        if (cards[i]->cardControl) cards[i]->cardControl->drawnBeneath = false;
    }
    if (isInsertInTheMiddle && !cards.empty() && cards.back()->cardControl) {
        cards.back()->cardControl->drawnBeneath = true;
        if (auto* v = cards.back()->view()) v->SetAsFirstSibling();
    }
}

// ------------------------------------------------------------------ columns

void ColomnPile::Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) {
    if (!card) return;
    cards.push_back(card);
    if (card->cardControl) card->cardControl->pile = this;
    RefreshPosition(isSet, isFlip, isInsertInTheMiddle);
}

void ColomnPile::Remove(Card* card) {
    auto it = std::find(cards.begin(), cards.end(), card);
    if (it != cards.end()) cards.erase(it);
    RefreshPosition(false, false, false);
}

void ColomnPile::RefreshPosition(bool isSet, bool isFlip, bool isInsertInTheMiddle) {
    float y = 0;
    for (Card* c : cards) {
        const bool face = isFlip || c->isFlip;
        Place(c, {0, -y}, face, isSet);
        y += c->isFlip ? step : kFaceDownCardsStep;
    }
}

void PileSPDR::RefreshPosition(bool isSet, bool isFlip, bool isInsertInTheMiddle) {
    // Face-down cards lie close together and the face-up run opens out by
    // `step`, which the board's spacing shrinks to make the column fit.
    float y = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        Card* c = cards[i];
        const bool top = i + 1 == cards.size();
        Place(c, {0, -y}, c->isFlip || (isFlip && top), isSet);
        y += c->isFlip ? step : kFaceDownCardsStep;
    }
}

// ------------------------------------------------------------------ stack

void Stack::Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) {
    Pile::Add(isSet, card, isFlip, isInsertInTheMiddle);
}

void Stack::Remove(Card* card) {
    // A card leaving the stack is made visible again before it goes.
    if (card && card->view()) card->view()->SetActive(true);
    Pile::Remove(card);
    Layout(false, false, false);
}

void Stack::Layout(bool isSet, bool forceFlip, bool isInsertInTheMiddle) {
    const size_t n = cards.size();
    for (size_t i = 0; i < n; ++i) {
        if (cards[i]->cardControl) cards[i]->cardControl->PlaceInPile(this, {0, 0}, isFaceUp, isSet, true);
        // Of eight or more cards only the top seven are drawn.
        const bool drawn = n < 8 || i >= n - kDrawnCards;
        if (auto* v = cards[i]->view()) v->SetActive(drawn);
    }
}

}  // namespace Spider
