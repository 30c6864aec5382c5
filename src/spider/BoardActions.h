#pragma once
// The board's helper: the movable-run rule, the target search shared by the
// automatic move and the hint, the hint itself with its tint, and the quiet
// move that re-spaces a column after every card it receives.
#include <optional>
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "spider/CardControl.h"

namespace engine {
class View;
}

namespace Spider {

class BoardSPDR;
class Card;
class Pile;
class PileSPDR;

class BoardActions : public core::GameComponent {
public:
    static constexpr float kHintSeconds = CardControl::kFlickSeconds;

    Pile* sutabliPile = nullptr;
    BoardSPDR* board = nullptr;
    // What a column must end above wherever it is shown and lies under the
    // column: the footer and the buttons of the table. Without any, a column
    // may reach down to the bottom of the table.
    std::vector<engine::View*> columnFloors;
    static constexpr float kFloorMargin = 4;  // kept free above the floor

    void init();

    // The target column for crd, as the board's table gives it. The automatic
    // move only comes back to the starting pile when the card still fits there
    // (returnMustFit); the hint comes back to it without asking.
    Pile* SuitableColomn(Card* crd, bool returnMustFit) noexcept;
    Pile* getSuitableColomn(Card* crd) noexcept { return SuitableColomn(crd, false); }

    // Tints every run that can go onto a non-empty column, or else the top
    // cards of the stock piles.
    void getPromt(const std::vector<PileSPDR*>& colomns);
    // The tint is the card view's own (CardControl::FlickCard), so it ends with the card.
    void FlickCard(Card* card);
    void endFlickAllCards();

    // Column spacing: the available length for the screen shape r (height over
    // width in pixels, rounded to two decimals) and the gap it gives. This is
    // the length used when the column has no place on a screen.
    static float AvailableLength(bool portrait, double r);
    // The length a column on the screen has for its gaps: from its top down to
    // the highest floor under it (or the bottom of the table), less the height
    // of one card, in canvas units. None when the column is not on a screen.
    std::optional<float> MeasuredLength(const Pile* column) const;
    static float StepFor(float available, int faceUp, int faceDown);
    static double ScreenRatio(double widthPx, double heightPx);
    void setNewStepForPile(Pile* targetPile);
    void QuiteMove(Pile* targetPile, Card* crd);
    void QuiteMoveUnderneath(Pile* targetPile, Card* crd);
};

}  // namespace Spider
