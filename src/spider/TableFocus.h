#pragma once
// The table as one stop of the keyboard focus. While it has the focus, Left
// and Right move the ring across the ten columns and the stock (from one end
// round to the other), Up and Down along a column's cards that can be picked
// up (a face-up run to the top), and Enter or Space picks up the run from the
// ringed card, puts a picked run down on the ringed column (on its own
// column: where a tap sends it) or, on the stock, deals a row. Landing on a
// column the ring takes its whole movable run, or its top card while a run is
// held, the card it would go onto.
#include <string>

#include "core/GameComponent.h"
#include "engine/Focus.h"

namespace Spider {

class BoardSPDR;
class Pile;

class TableFocus : public core::GameComponent, public engine::FocusArea {
public:
    static constexpr engine::Color kPickedRing{0.45f, 0.82f, 1.0f, 1};
    static constexpr int kStock = 10;  // the place of the stock among the stops of the ring

    BoardSPDR* board = nullptr;

    // Where the ring is: a column (0 to 9) or kStock, and the position of the
    // ringed card in a column (-1 on an empty column and on the stock).
    int Place() const { return place_; }
    int Index() const;
    // The pile the ring is on, in the automation's words ("C3", or the stock
    // pile a deal takes from, "F0"), and the ringed card's position in it
    // (the stock's top card).
    std::string PileName() const;
    int PileIndex() const;

    bool CanFocus() const override;
    engine::Rect FocusRect() const override;
    bool OnFocusKey(const std::string& key) override;
    std::string FocusName() const override;
    void DrawFocus(engine::DrawList& list) const override;
    // Getting the focus, the ring lands afresh on its place.
    void OnFocusChanged(bool focused) override;
    void Update() override;

private:
    // The stops of the ring from left to right: the columns, and the stock at
    // the side of the table it lies on (while it has a row left to deal).
    std::vector<int> Places() const;
    bool StockLeft() const;
    Pile* StockPile() const;
    // The positions the ring may take in a column: its movable run.
    int Lowest(int column) const;
    int Top(int column) const;
    void Land(int place) const;
    // Keeps the ring on a place of the table and a card that can be picked
    // when the table changed (the stock dealt out, a run gone).
    void Clamp() const;
    mutable int place_ = 0;
    mutable int index_ = -1;
};

}  // namespace Spider
