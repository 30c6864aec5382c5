#pragma once
// The view side of a card: where it lies on the table and which face it shows,
// and the pointer events turned into the board's tap, drag start and drag end.
// While dragged it reports the column under it to the board.
#include <set>

#include "core/GameComponent.h"
#include "engine/Math.h"

namespace Spider {

class BoardSPDR;
class Card;
class Pile;

class CardControl : public core::GameComponent {
public:
    static constexpr engine::Color kTint{0.7372549f, 0.7372549f, 0.7372549f, 1};
    static constexpr float kDropAreaWidth = 60;

    Card* card = nullptr;
    Pile* pile = nullptr;  // the pile the card lies in
    engine::Vec2 target;   // local position within the pile
    bool faceShown = false;
    bool shadow = false;
    bool drawnBeneath = false;
    bool isMove = false;        // gliding to the target
    bool isPlayerDrag = false;  // the player is dragging this card
    bool tinted = false;
    engine::Vec2 offset;          // card position minus press position at drag start
    engine::Vec2 newPos;          // where a dragged card is heading: the pointer plus the offset
    engine::Vec2 buttonVelocity;  // the smoothing state of a dragged card
    float smoothTime = 0.05f;     // seconds a dragged card takes to catch up with the pointer
    CardControl* followedCard = nullptr;
    engine::Vec2 followerMargin;

    // Puts the card's view under the pile's view at a local position.
    // isSet places it at once; otherwise it glides there.
    void PlaceInPile(Pile* pile, engine::Vec2 localPosition, bool showFace, bool isSet);
    void FollowCard(CardControl* leader);
    void StopFollow();
    void MoveBackToPosition();
    // 1 tints the face grey (a hint), anything else sets it white.
    void setCardColor(int clr);
    // The hint tint: grey for two seconds, then white again. The timing routine
    // lives on this view, so it ends with the card; a new hint starts the two
    // seconds afresh.
    static constexpr float kFlickSeconds = 2.0f;
    void FlickCard();
    // Ends a hint tint under way and sets the face white.
    void EndFlick();
    // The refusal shake when a tapped card cannot go anywhere.
    void Shake();
    bool isShaked() const { return shaking_; }

    void Update() override;
    bool OnPointerDown(const engine::PointerEventData&) override { return card != nullptr; }
    bool OnPointerClick(const engine::PointerEventData&) override;
    bool OnBeginDrag(const engine::PointerEventData& d) override;
    void OnDrag(const engine::PointerEventData& d) override;
    void OnEndDrag(const engine::PointerEventData& d) override;

    // The drop area of a column: 60 wide, hanging down from the column's top.
    static engine::Rect DropArea(const Pile* column, bool portrait);

    // The card's rectangle where it is heading while dragged.
    engine::Rect HeadingRect() const;

private:
    BoardSPDR* Board() const;
    // Marks the column under the given rectangle of the dragged card as the drop target.
    void TrackDropTargets(const engine::Rect& me);
    void ApplyColor();
    void ShowFaceLabel(bool showFace);
    std::set<Pile*> inside_;  // columns whose drop area the dragged card overlaps
    bool shaking_ = false;
    int flick_ = 0;  // the running hint tint's routine, 0 when none
};

}  // namespace Spider
