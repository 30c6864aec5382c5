#pragma once
// The show that ends a won game before the victory panel opens: the cards of
// the completed runs fall and bounce off the screen (the cascade), travel
// round a circle, or are laid on the outline of a diamond (the square). The
// "_Animatioin" setting picks it: 1 one of the three at random at each show,
// 2 the cascade, 3 the circle, 4 the square. While it runs a cover over the
// whole screen keeps the table, its buttons and its keys out of reach.
#include <functional>
#include <memory>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "spider/Pile.h"

namespace Spider {

class BoardSPDR;
class Card;
class CascadeAnimationWorld;
class CirclePile;
class SquarePile;

// The pile of the falling cards: a card comes into it where it lies on screen
// and stays there, for the fall moves it; the cards already in it are left alone.
class WastePile : public Pile {
public:
    void Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) override;
};

class EndGameAnimation : public core::GameComponent {
public:
    enum Code { None = 0, Random = 1, Cascade = 2, Circle = 3, Square = 4 };

    // ---- the table (from the board) ----
    BoardSPDR* board = nullptr;
    std::vector<Pile*> drops;        // the completed-run piles, in board order
    std::vector<PileSPDR*> colomns;  // the ten columns

    // ---- the show's own piles and views (made by Initialize) ----
    engine::View* layer = nullptr;   // the animation layer, over the table and under the dialogs
    WastePile* wastePile = nullptr;  // the falling cards
    CirclePile* circlePile = nullptr;
    SquarePile* squarePile = nullptr;
    engine::ImageView* locedPanel = nullptr;  // the cover that blocks input during the show

    // ---- the show's values ----
    float magnitude = 20000;        // base sideways push of a falling card
    float pause = 1;                // seconds before the show; twice this after the last card
    float speedFall = 0.01f;        // seconds between two animated cards
    float circleDealPause = 0.05f;  // seconds a card waits before it joins the circle
    // The sign of the sideways push. The completed runs lie at the left of the
    // table in every shape and hand, so the falling cards are sent to the
    // right, across the table: unless it is set by hand (followsTable false),
    // the show takes the sign that does that for the current shape and hand.
    int direction = 1;
    bool followsTable = true;
    bool IsInitialized = false;

    // The kind of the running or last show (2 to 4, or the setting's own
    // value when it names none), and whether a show is running.
    int currentCode = None;
    bool IsPlaying() const { return playing_; }

    ~EndGameAnimation() override;

    // The first time: keeps the board, its columns and completed-run piles,
    // and builds the show's piles and cover.
    virtual void Initialize();
    // A new game is being prepared: any show still under way ends and the
    // show's piles are emptied.
    virtual void ResetAnimation();
    // Plays the show and then calls done, which opens the victory panel
    // (without done the show opens it itself).
    virtual void Play(std::function<void()> done);

    // Empties the card lists of the three piles (the cards' views are left as they are).
    void ClearPiles();
    // Ends the circle's trips.
    void Stop();
    // The sideways push of a falling card before the random factor: ±1.5 in
    // landscape, ±0.5 in portrait, the sign from the direction and the hand.
    static float PushFactor(bool portrait, bool leftHand, int direction);
    // The direction that sends the falling cards to the right in this shape and hand.
    static int RightwardDirection(bool portrait, bool leftHand);

    CascadeAnimationWorld* world() const { return world_.get(); }
    void Update() override;

private:
    engine::Routine AnimateEndGame();
    engine::Routine ShowRoutine();
    // Starts the animation of one card of the kind in code.
    void AnimateCard(Card* card, int code);
    void Block(bool blocked);
    void PlaceLayer();
    void LayoutPiles();
    void OpenVictory();

    std::shared_ptr<CascadeAnimationWorld> world_;
    std::function<void()> done_;
    bool playing_ = false;
    // Shared with the guard of the keys, which may outlive the show or go first.
    std::shared_ptr<bool> blocking_ = std::make_shared<bool>(false);
};

// The show's name in the game's own words.
using BoardAnimationControl = EndGameAnimation;

}  // namespace Spider
