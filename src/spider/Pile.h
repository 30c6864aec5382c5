#pragma once
// Piles: ordered heaps of cards. The model (the card list and the moves that
// keep every card in exactly one pile) is what the rules, undo and saving use;
// the layout only tells the card views where to be.
#include <vector>

#include "core/GameComponent.h"
#include "engine/Math.h"

namespace Spider {

class Card;

class Pile : public core::GameComponent {
public:
    static constexpr float kDefaultStep = 30.0f;        // largest gap below a face-up card
    static constexpr float kFaceDownCardsStep = 10.0f;  // gap below a face-down card

    bool isFaceUp = false;
    bool isShadowed = false;
    float scale = 1.0f;
    std::vector<Card*> cards;  // bottom first, top last
    bool denySetAsLastSibling = false;
    bool denySetParentAsLastSiblin = false;
    bool isInitialized = false;

    virtual void Initialize();
    virtual void SetPileAsLastSibling(Pile* pile);
    virtual void SetParentAsLastSibling(Pile* pile);
    virtual void Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle);
    virtual void Remove(Card* card);

    // Takes the card from the pile its view names and puts it on top here.
    void Move(Card* card);
    // As Move, but drawn beneath this pile's other cards (still the last in the list).
    void MoveUnderneath(Card* card);
    // Adds a newly created card at once.
    void Set(Card* card, bool isFlip);
    // Lays every card out again, as an added card does: after the pile's
    // place or scale has changed.
    void Relayout() { Layout(false, false, false); }

    Card* TopCard() const { return cards.empty() ? nullptr : cards.back(); }
    int IndexOf(const Card* card) const noexcept;
    // Position of the lowest face-up card, -1 when none lies face up.
    int LowestFaceUpIndex() const noexcept;
    bool Contains(const Card* card) const { return IndexOf(card) >= 0; }

protected:
    // Lays out every card (the base puts all of them at the origin).
    virtual void Layout(bool isSet, bool forceFlip, bool isInsertInTheMiddle);
    void Place(Card* card, engine::Vec2 at, bool faceFlag, bool isSet);
};

// A column that fans its cards downwards.
class ColomnPile : public Pile {
public:
    float step = kDefaultStep;
    virtual void RefreshPosition(bool isSet, bool isFlip, bool isInsertInTheMiddle);
    void Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) override;
    void Remove(Card* card) override;

protected:
    void Layout(bool isSet, bool forceFlip, bool isInsertInTheMiddle) override {
        RefreshPosition(isSet, forceFlip, isInsertInTheMiddle);
    }
};

// A column of the Spider table: face-down cards close together, the face-up
// cards evenly spaced by `step`.
class PileSPDR : public ColomnPile {
public:
    void RefreshPosition(bool isSet, bool isFlip, bool isInsertInTheMiddle) override;
};

// The deck holder into which every new card is created.
class Stack : public Pile {
public:
    static constexpr int kDrawnCards = 7;  // only the top seven of a tall stack are drawn
    void Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) override;
    void Remove(Card* card) override;

protected:
    void Layout(bool isSet, bool forceFlip, bool isInsertInTheMiddle) override;
};

}  // namespace Spider
