#pragma once
// The controller of the Spider table: ten columns, five stock piles, eight
// completed-run piles and the hidden deck holder into which every card is
// made. It starts, restores and saves games, enforces the rules of moves,
// deals and completed runs, keeps the move log and undoes it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ErrorReporter.h"
#include "core/PanelControl.h"
#include "deals/Deal.h"
#include "engine/Event.h"
#include "engine/Focus.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "spider/Turn.h"
#include "ui/DialogResult.h"

namespace Spider {

class BoardActions;
class BoardHelp;
class BoardMenuSPDR;
class BoardProfileMenu;
class Card;
class DialogControl;
class EndGameAnimation;
class GameIndicators;
class MirrorsPanelControll;
class Pile;
class PileSPDR;
class Stack;

class BoardSPDR : public core::PanelControl {
public:
    static constexpr float defaultStep = 30.0f;
    static constexpr float faceDownCardsStep = 10.0f;
    static constexpr int kMaxMovedCards = 150;

    // ---- table (set by the board screen) ----
    std::vector<PileSPDR*> colomns;  // 10
    std::vector<Pile*> foundations;  // 5 stock piles
    std::vector<Pile*> drops;        // 8 completed-run piles
    Stack* stock = nullptr;          // the deck holder
    std::vector<Card*> pack;         // the cards of the current pack
    float pauseTime = 0.6f;

    // ---- game state ----
    Deal deal;
    std::vector<Turn> lastTurn;
    bool InMove = false;
    bool inDrop = false;
    // An undo step is under way, pauses included: the table takes no action.
    bool inUndo = false;
    Pile* CurCollPile = nullptr;
    Card* DruggedCard = nullptr;
    engine::ButtonView* btnUndo = nullptr;
    engine::ButtonView* btnHelp = nullptr;
    engine::ButtonView* btnFoundDeal = nullptr;
    BoardActions* boardActions = nullptr;
    engine::ButtonView* btnSideBarLeftUndo = nullptr;
    engine::ButtonView* btnSideBarLeftHelp = nullptr;
    engine::ButtonView* btnSideBarRightUndo = nullptr;
    engine::ButtonView* btnSideBarRightHelp = nullptr;
    std::string rule = "0";
    int dfclt = 0;
    engine::View* sideBar = nullptr;
    engine::View* fotterPanel = nullptr;
    bool debugMode = false;
    bool WIN = false;
    // The demonstration has moved a card in this game: won, it is a game
    // shown, not a win of the player's. Kept with the saved game; a new game
    // or a restart of the deal clears it.
    bool demonstrated = false;
    std::vector<Pile*> AutoMovePiles;
    Card* AutoMoveLastCard = nullptr;
    Pile* firstPile = nullptr;
    GameIndicators* indicators = nullptr;
    int isMagicTouchIsUsed = 0;
    MirrorsPanelControll* mirrors = nullptr;  // the touch strips
    EndGameAnimation* animation = nullptr;
    std::vector<engine::ImageView*> placeHolders;
    // The display scale of every card on the table, set by the screen's layout
    // for the room the table has; 0 leaves that of the shape (1.25 in
    // landscape, 1 in portrait).
    float cardScale = 0;
    float AutoHintTrashHold = 0;
    bool AutoHintStop = false;
    DialogControl* dialog = nullptr;
    // The controls over the table (set by the board screen).
    BoardMenuSPDR* boardMenu = nullptr;
    BoardHelp* help = nullptr;
    BoardProfileMenu* profileMenu = nullptr;
    // Panels of the table's other features laid over it (a question with a
    // text field): the back key closes them first, and the table's keys wait.
    struct Overlay {
        std::function<bool()> isOpen;
        std::function<void()> close;
    };
    std::vector<Overlay> overlays;
    // Keys of those features, by the name the window gives them ("Shift+H").
    std::map<std::string, std::function<void()>> extraKeys;
    // Raised at the end of every game (true for a win of the player's own, not
    // one the demonstration finished), once it is recorded.
    engine::Event<bool> gameEnded;

    ~BoardSPDR() override;

    // ---- lifecycle ----
    void Start() override;
    void Initialize() override;
    void Enable() override;
    void Update() override;
    // The back key: an open dialog, menu, help or profile panel closes first;
    // otherwise the game is saved and the board left.
    void EscapePressed() override;
    void SetPauseTime();
    // The colour of an empty spot's marker as "_CardSpots" asks: clear, white or black.
    static engine::Color PlaceHolderColor();
    // Something lies over the table: a dialog, the menu, the help or the profile panel.
    bool OverlayOpen() const;
    // Closes the top-most of them; false when none was open.
    bool CloseOverlay();
    // The desktop keys: Ctrl+Z or Backspace undo, H hint, D deal a row, Space
    // deal a row unless the keyboard focus is on the table (where it picks up
    // and puts down, as Enter does), N a new game after its question,
    // and the column keys 1 to 9 and 0: the first picks a column's run, the
    // second the column it goes to (the same key again: where a tap sends it).
    void HandleKeys(std::vector<std::string> keys);
    void ColumnKey(int column);
    int KeyColumn() const { return keyColumn_; }
    // ---- a run picked up by the keys (a column key, or Enter on the table's focus) ----
    // Its lowest card, or null.
    Card* KeyPicked() const;
    // Picks up the run from card (face up, in order to the top of its column),
    // tinted; false when it cannot be picked. A run picked before is let go.
    bool PickRun(Card* card);
    // Lets the picked run go where it lies.
    void LetGoRun() { SelectRun(-1, -1); }
    // Puts the picked run down on a column: the same column sends it where a
    // tap would, another takes the longest part of it that fits there, or the
    // top card shakes. The run is let go either way.
    void DropPicked(int column);
    // The table's keyboard focus (set by the board screen), and whether it has the focus now.
    engine::FocusArea* tableFocus = nullptr;
    bool TableHasFocus() const;
    virtual void AskNewGame();

    // ---- set-up and dealing ----
    virtual void PrepareBoard();
    virtual void StartNewGame();
    void StartNewDeal();
    void LoadStartDeal(const Deal& deal1);
    void LoadStartGame(const Deal& deal1);
    void RestartConfirm();
    virtual void Redeal();
    virtual void NewGameConfirm();
    virtual void ClearVariables();
    void SetPlaceHolders();
    void CreateDeck();
    virtual void DealFoundation();
    void OnFoundationDealClick() { DealFoundation(); }
    Pile* getNotEmtyFoundation() const;
    void DealCard(Pile* pile);
    void makeCardSound(int count);
    void makeHintSound();

    // ---- moves and completed runs ----
    virtual bool IsCardAvailable(Card* card);
    bool checkOrder(Card* crd) const;
    // The questions of the table answer yes or no and never throw: a failure
    // inside one could otherwise reach the error dialog, whose answer gives
    // up the saved game. Only an action can fail that way.
    // True when card may lie on the top card of selectPile (or the pile is empty).
    bool isCardFit(const Card* card, const Pile* selectPile) const noexcept;
    // The one player move. CanPlayerMove asks, changing nothing; PlayerMove
    // checks, moves the run, takes the point, counts the move, logs it and
    // saves. Every way a player moves a run (drag, tap, touch strip) and the
    // replay of a winning line go through it.
    bool CanPlayerMove(Card* card, Pile* targetPile);
    bool PlayerMove(Card* card, Pile* targetPile);
    // The table cannot take an action now: a run is leaving, an undo is under
    // way, or the game is won.
    bool Busy() const { return inDrop || inUndo || WIN; }
    // Nothing on the table is moving: no run leaving, no undo step, no card
    // gliding or following a drag. What plays moves one after another waits for it.
    bool CardsAtRest() const;
    // Moves the run from card upwards onto targetPile; needSave logs, counts
    // and saves it (false only for undo). It checks nothing.
    void MoveCard(Pile* targetPile, Card* card, bool needSave);
    // MoveCard that also takes `cost` points once the run has reached its
    // column (before the save); false when the run did not move.
    bool MoveRun(Pile* targetPile, Card* card, bool needSave, int cost);
    void FlipCard(Pile* pile, bool flip);
    // True when the pile ends in a complete face-up king-to-ace run of one suit.
    bool checkFullStackPile(const Pile* pile) const noexcept;
    engine::Routine MoveToDrops(Pile* targetPile);
    Pile* GetCurDrop() const;
    int getDropsCardsCount() const;
    void ClearDrops();
    virtual void PlayerClick(Card* card);
    virtual void AutoMove(Pile* pile, Card* crd);
    // The target of the automatic move for crd, or none. It also moves the
    // automatic move's memory on (the last card and the piles it has tried).
    Pile* getSuitableColomn(Card* crd) noexcept;
    void MoveNextCard(Card* crd);
    virtual void DragBegin(Card* card);
    virtual void DragEnd(Card* card);
    void CancelFollowing(Card* card);
    virtual void EndGame(bool isWin, bool setInStatistics);
    void setUndoEnable();
    void setUndoDisable();
    void Shake(Card* card);

    // ---- undo and move log ----
    void saveTurn(bool needFlip, Card* card, Pile* pile, const std::string& type);
    void OnUndoButton();
    engine::Routine returnCardsOnPlace();
    std::string TurnsToString() const;
    void SaveTurnsToPref();
    // Throws std::invalid_argument for a log that does not read.
    void LoadTurnsFromString(const std::string& turnsString);
    std::string getPileTextIndex(const Pile* pile) const;
    Pile* GetPileByIndex(const std::string& s) const;
    static Card* GetCardByColomnIndex(const Pile* pile, int index);

    // ---- saved game ----
    void SaveGame();
    virtual void DeleteSaves();
    virtual void LoadGame();
    void LoadDeal(const Deal& deal1);
    // Throws std::invalid_argument unless the table holds exactly the pack of
    // the rule, each card in one pile, with counters in their ranges.
    void CheckResumedTable() const;

    // ---- hints ----
    void OnHelpButton();
    void ResetAutoHintCounter();
    void StopAutoHint() { AutoHintStop = true; }
    void StartAutoHint() { AutoHintStop = false; }
    void CheckAutoHint(float frameSeconds);
    void ReadAutoHintSetting();

    // ---- pile strings ----
    void LoadPileWithFlipReplaceSuits(Pile* pile, const std::string& source);
    // The suit a stored code stands for under the current rule and suits.
    std::string ReplaceSuit(const std::string& code) const;
    // The pile written in the stored-deal convention (the inverse of ReplaceSuit),
    // so that every pile string the game reads is read the same way.
    std::string PileToStoredString(const Pile* pile) const;
    std::vector<std::string> PilesToStoredStrings(const std::vector<Pile*>& piles) const;

    std::vector<Pile*> ColumnPiles() const;
    int ColumnIndex(const Pile* pile) const;
    bool IsColumn(const Pile* pile) const { return ColumnIndex(pile) >= 0; }
    bool undoEnabled() const;
    bool dealEnabled() const;
    // The cards a hint has tinted, as "PILE:I".
    std::vector<std::string> TintedCards() const;

protected:
    // ---- what a board for another kind of game replaces ----
    // The rule variant and the difficulty of the table's games: the settings.
    virtual std::string RuleVariant() const;
    virtual int DifficultyLevel() const;
    // The suffix of the saved game's keys: one saved game per rule variant.
    virtual std::string SaveSlot() const { return rule; }
    // A saved game is there to resume; ReadSavedDeal fills deal with its record
    // and throws when the record does not read.
    virtual bool HasSavedGame() const;
    virtual void ReadSavedDeal();
    // The experience a won game brings the player.
    virtual void AwardExperience();
    // Runs body; a failure escaping it goes to the error handler with the tag.
    template <typename F>
    bool Guarded(const std::string& tag, F&& body, int logType = core::LogError) {
        return core::Guard(Reporter(), tag, logType, std::forward<F>(body));
    }

private:
    bool initialized_ = false;
    int pauseHandle_ = 0, quitHandle_ = 0, sceneHandle_ = 0, settingsHandle_ = 0;
    bool autoHintOn_ = false;  // the "_AutoHint" setting
    int undoDepth_ = 0;
    int keyColumn_ = -1;  // the column of the run picked by the keys, -1 none
    int keyIndex_ = -1;   // the position of its lowest card
    void SelectColumn(int column) { SelectRun(column, -1); }
    // Picks the run of a column from a position (-1: the whole movable run),
    // or lets go (column -1).
    void SelectRun(int column, int index);
    std::unique_ptr<IDialogResult> newGameAnswer_;  // answers the new-game question  // nesting of the undo
                                                    // routine (a run removal takes back two entries)
    core::ErrorReporter* Reporter() const;
    // Lays out stock piles (4 down to 0), columns (0 to 9) and, when given,
    // completed-run piles (0 to 7) from pile strings.
    void LayPiles(const std::vector<std::string>& stockPiles, const std::vector<std::string>& columns,
                  const std::vector<std::string>* dropPiles);
    // Starts the removal of every complete run lying in a column.
    void RemoveCompletedRuns();
    void ValidateTurns(const std::vector<Turn>& turns) const;
    std::string mainSuit_ = "S", secondSuit_ = "H";
    void ReadSuits();
    // Moves that go through the board's helper, which re-spaces the column.
    void QuiteMove(Pile* pile, Card* card);
    void QuiteMoveUnderneath(Pile* pile, Card* card);
    void Respace(Pile* pile);
    void TakePoints(int points);
    // Takes every card of the current pack off the table and destroys it.
    void RemovePack();
    void SetButtons(const std::vector<engine::ButtonView*>& buttons, bool enabled);
};

}  // namespace Spider
