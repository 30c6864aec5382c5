#pragma once
// The view side of a card: where it lies on the table and which face it shows,
// and the pointer events turned into the board's tap, drag start and drag end.
// While dragged it reports the column under it to the board.
#include <set>
#include <string>

#include "core/GameComponent.h"
#include "engine/Math.h"

namespace Spider {

class BoardSPDR;
class Card;
class Pile;

class CardControl : public core::GameComponent {
public:
    static constexpr engine::Color kTint{0.7372549f, 0.7372549f, 0.7372549f, 1};
    // The place marker of an empty column: normal grey, dark grey while it is
    // the drop target of a dragged card.
    static constexpr engine::Color kMarkerNormal{0.7372549f, 0.7372549f, 0.7372549f, 1};
    static constexpr engine::Color kMarkerTarget{0.32156864f, 0.32156864f, 0.32156864f, 1};
    static constexpr float kDropAreaWidth = 60;
    static constexpr float kGlideSmoothTime = 0.1f;  // seconds of the glide's smoothing

    // The card's look, read from the content catalogue when the card is set
    // up: the chosen back, the face in the chosen deck and whether that deck
    // draws a border. An empty name is a picture the catalogue does not have;
    // the card then shows a plain paper with its rank and suit, or a plain back.
    static constexpr engine::Color kBorderTint{0.12f, 0.12f, 0.12f, 0.8f};
    static constexpr engine::Color kShadowTint{0, 0, 0, 0.35f};
    static constexpr engine::Color kPlainBack{0.16f, 0.27f, 0.55f, 1};
    static constexpr float kFaceInset = 2;       // the picture inside the card's rectangle
    static constexpr float kFaceDownBorder = 1;  // a back's border inside the rectangle

    Card* card = nullptr;
    Pile* pile = nullptr;  // the pile the card lies in
    std::string backSprite, faceSprite;
    bool needBorder = true;
    engine::Vec2 target;      // local position within the pile
    bool isFaceUp = false;    // the picture now shown is the face
    bool isRotation = false;  // a turn-over is under way
    bool shadow = false;
    bool drawnBeneath = false;
    // Glide speed limit in units per second, from "_AnimationSpeed"; with
    // "Reduce motion" the card does not glide but cuts to its place and fades
    // in there (Motion.h).
    float cardSmooth = 2000;
    bool reduceMotion = false;
    static constexpr engine::Color kRefusalTint{1.0f, 0.62f, 0.58f, 1};
    // The turn about the card's vertical axis, in degrees: 0 is flat, 90 edge on.
    float turnAngle = 0;
    float targetTurn = 0;
    float currentScale = 1, targetScale = 1;
    bool isMove = false;        // gliding to the target
    bool isPlayerDrag = false;  // the player is dragging this card
    bool tinted = false;
    engine::Vec2 offset;          // card position minus press position at drag start
    engine::Vec2 dynaicoffset;    // extra offset while dragged from a touch strip
    engine::Vec2 newPos;          // where a dragged card is heading: the pointer plus the offset
    engine::Vec2 buttonVelocity;  // the smoothing state of the glide and the drag
    float smoothTime = 0.05f;     // seconds a dragged card takes to catch up with the pointer
    CardControl* followedCard = nullptr;
    engine::Vec2 followerMargin;
    // The refusal shake: a step a frame (larger at the lower frame rate of
    // power saving) out to the width and back, then a pause.
    float shakerStep = 4, shakerStepPowerSaving = 6;
    float shakerWidth = 12;
    float shakerPause = 0.05f;

    // Reads the chosen back and deck again and shows the card with them.
    void ReadPictures();
    // The picture the card shows now (its face or its back), "" when that
    // picture is missing and the plain stand-in shows instead.
    const std::string& ShownPicture() const { return isFaceUp ? faceSprite : backSprite; }

    // Puts the card's view under the pile's view at a local position.
    // isSet places it at once; otherwise it glides there, turning over when
    // the face shown changes. isShadowed shows the card's shadow.
    void PlaceInPile(Pile* pile, engine::Vec2 localPosition, bool showFace, bool isSet,
                     bool isShadowed = false);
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
    // The refusal shake when a tapped card cannot go anywhere; a request during
    // a shake is ignored.
    void Shake();
    bool isShaked() const { return shaking_; }
    // With "Reduce motion" a refused card tints for a moment instead of shaking.
    bool isRefused() const { return refused_; }
    // The opacity of a card that fades in where it has just landed (1 otherwise).
    float FadeOpacity() const;
    // The card is on its way somewhere (gliding, turning, dragged, following or
    // shaking), and so drawn above every pile.
    bool InFlight() const { return isMove || isPlayerDrag || followedCard || shaking_; }

    void Update() override;
    bool OnPointerDown(const engine::PointerEventData&) override { return card != nullptr; }
    bool OnPointerClick(const engine::PointerEventData&) override;
    bool OnBeginDrag(const engine::PointerEventData& d) override;
    void OnDrag(const engine::PointerEventData& d) override;
    void OnEndDrag(const engine::PointerEventData& d) override;

    // The drop area of a column: 60 wide, hanging down from the column's top.
    static engine::Rect DropArea(const Pile* column, bool portrait);
    // Sets the drop-target marking of a column: its marker when it is empty,
    // else the tint of its top card.
    static void MarkColumn(Pile* column, bool marked);

    // The card's rectangle where it is heading while dragged.
    engine::Rect HeadingRect() const;

private:
    BoardSPDR* Board() const;
    // Marks the column under the given rectangle of the dragged card as the drop target.
    void TrackDropTargets(const engine::Rect& me);
    void ApplyColor();
    void ApplyScale();
    // Shows the face or the back on the card's children: the border, the
    // plain stand-in with its label, the picture.
    void ShowSide();
    bool picturesRead_ = false;
    void TurnOverCheck();
    std::set<Pile*> inside_;  // columns whose drop area the dragged card overlaps
    bool shaking_ = false;
    bool refused_ = false;
    float fadeLeft_ = 0;  // seconds of the fade-in still to run
    // Places the card at its target at once: the glide of "Reduce motion".
    void Cut();
    int flick_ = 0;
    int refusal_ = 0;  // the running refusal tint's routine, 0 when none  // the running hint tint's routine,
                       // 0 when none
};

}  // namespace Spider
