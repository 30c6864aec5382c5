#pragma once
// The touch strips: a row of strips, one under each column and one for the
// stock, on which the player plays a column without touching its cards. A tap
// makes the column's automatic move (or deals, on the stock strip); a swipe up
// chooses how deep into the column's run to take; a sideways swipe beyond
// deltaX drags the chosen card as if it had been picked up.
#include <vector>

#include "core/GameComponent.h"
#include "engine/Input.h"

namespace Spider {

class BoardSPDR;
class Card;
class MirrorsControl;
class PileSPDR;

class MirrorsPanelControll : public core::GameComponent {
public:
    std::vector<MirrorsControl*> mirrors;  // the first ten serve columns 0 to 9
    bool inUsed = false;                   // a strip action is in progress
    MirrorsControl* currentMirror = nullptr;
    float speed = 1;
    float deltaY = 10;  // vertical movement after a stop that counts again
    float deltaX = 30;  // sideways movement that turns a swipe into a drag
    BoardSPDR* board = nullptr;

    void Start() override;
    // Only one strip acts at a time: the one that owns the panel, or any while it is free.
    bool MayAct(const MirrorsControl* m) const { return !inUsed || currentMirror == m; }
    void Claim(MirrorsControl* m);
    void Release();
};

class MirrorsControl : public core::GameComponent {
public:
    PileSPDR* sourcePile = nullptr;  // its column
    Card* curCard = nullptr;         // the chosen card
    float startX = 0, startY = 0;    // where the finger started
    int index = -1;                  // position of the chosen card
    bool initBeginDrag = false;      // the card view's drag has been started
    bool isOut = false;              // the gesture has turned into a drag
    bool inMove = false;             // a swipe is under way
    float swpOffeset = 0;            // vertical movement absorbed while the finger rested
    float swpOffesetOut = 0;         // vertical movement beyond either end of the run
    float preY = 0, curY = 0;
    float deltaSWP = 0, deltaSWPSUMM = 0;
    bool isStop = false;  // the finger has stopped
    MirrorsPanelControll* panelControll = nullptr;
    bool isFoundation = false;  // this strip stands for the stock piles

    void Update() override;
    bool OnPointerDown(const engine::PointerEventData& d) override;
    bool OnPointerClick(const engine::PointerEventData& d) override;
    bool OnPointerUp(const engine::PointerEventData& d) override;
    bool OnBeginDrag(const engine::PointerEventData& d) override;
    void OnDrag(const engine::PointerEventData& d) override;
    void OnEndDrag(const engine::PointerEventData& d) override;

    int TopPosition() const;

private:
    BoardSPDR* Board() const;
    bool RunBeingRemoved() const;
    // The selection for a finger this far above where it started.
    void Select(float fingerRise);
    void ClearTint();
    void EndSwipe(const engine::PointerEventData& d);
};

}  // namespace Spider
