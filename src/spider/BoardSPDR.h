#pragma once
// The board of the Spider table: it owns the table model (table::Table), which
// is the truth of the game, and shows it on the card views of its screen. Every
// rule question goes to the table; every action is the table's, and the board
// plays the list of changes it hands back (glides, turn-overs, pauses, sounds),
// shows the points and moves on the counters and sets the buttons from what the
// table can do. It starts, restores and saves games.
//
// Its files: BoardSPDR.cpp (games, moves, runs, undo, the end of a game),
// BoardShow.cpp (the table on the card views, the counters and the buttons),
// BoardSave.cpp (the saved game and the move log's place in the store),
// BoardKeys.cpp (the desktop keys and the panels over the table).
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
#include "table/Table.h"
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

// The views of the board's screen that the board works: made by the scene
// builder and handed over once (SetViews).
struct BoardViews {
    // The undo, hint and deal buttons of the portrait footer, and the undo and
    // hint buttons of the landscape side bars.
    engine::ButtonView* btnUndo = nullptr;
    engine::ButtonView* btnHelp = nullptr;
    engine::ButtonView* btnFoundDeal = nullptr;
    engine::ButtonView* btnSideBarLeftUndo = nullptr;
    engine::ButtonView* btnSideBarLeftHelp = nullptr;
    engine::ButtonView* btnSideBarRightUndo = nullptr;
    engine::ButtonView* btnSideBarRightHelp = nullptr;
    engine::View* sideBar = nullptr;
    engine::View* fotterPanel = nullptr;
    BoardActions* boardActions = nullptr;     // the hint's tint and the columns' spacing
    GameIndicators* indicators = nullptr;     // show the table's points and moves, and the time
    MirrorsPanelControll* mirrors = nullptr;  // the touch strips
    EndGameAnimation* animation = nullptr;
    std::vector<engine::ImageView*> placeHolders;  // the empty spots' markers
    DialogControl* dialog = nullptr;
    BoardMenuSPDR* boardMenu = nullptr;
    BoardHelp* help = nullptr;
    BoardProfileMenu* profileMenu = nullptr;
    engine::FocusArea* tableFocus = nullptr;  // the table's keyboard focus
};

class BoardSPDR : public core::PanelControl {
public:
    static constexpr float defaultStep = 30.0f;
    static constexpr float faceDownCardsStep = 10.0f;

    // ---- table views (set by the board screen) ----
    std::vector<PileSPDR*> colomns;  // 10
    std::vector<Pile*> foundations;  // 5 stock piles
    std::vector<Pile*> drops;        // 8 completed-run piles
    Stack* stock = nullptr;          // the deck holder
    std::vector<Card*> pack;         // the card views of the current pack, by card id
    float pauseTime = 0.6f;

    // ---- game state ----
    Deal deal;
    std::string rule = "0";
    int dfclt = 0;
    // The demonstration has moved a card in this game: won, it is a game
    // shown, not a win of the player's. Kept with the saved game; a new game
    // or a restart of the deal clears it.
    bool demonstrated = false;
    int isMagicTouchIsUsed = 0;  // presses on the touch strips
    // A panel of another feature of the table laid over it (a question with a
    // text field): the back key closes it first, and the table's keys wait.
    void AddOverlay(std::function<bool()> isOpen, std::function<void()> close) {
        overlays_.push_back({std::move(isOpen), std::move(close)});
    }
    // A key of another feature, by the name the window gives it ("Shift+H").
    void AddKey(const std::string& key, std::function<void()> action) { extraKeys_[key] = std::move(action); }
    // Raised at the end of every game (true for a win of the player's own, not
    // one the demonstration finished), once it is recorded.
    engine::Event<bool> gameEnded;

    // ---- the screen's views ----
    // The scene builder hands them over once, before the board starts.
    void SetViews(BoardViews views) { views_ = std::move(views); }
    const BoardViews& Views() const { return views_; }
    // The display scale of every card on the table, set by the screen's layout
    // for the room the table has; 0 leaves that of the shape (1.25 in
    // landscape, 1 in portrait).
    void SetCardScale(float scale) { cardScale_ = scale; }

    ~BoardSPDR() override;

    // ---- the table ----
    // The truth of the game: where every card lies, the move log, points,
    // moves and the won flag. The card views show it.
    const table::Table& Model() const { return table_; }
    bool WIN() const { return table_.won; }
    // The card view of a card id.
    Card* CardOf(int id) const;
    // The benchmarks of the save set the log it writes directly.
    void SetLogForBench(std::vector<table::LogEntry> log) { table_.log = std::move(log); }

    // ---- lifecycle ----
    void Start() override;
    void Initialize() override;
    void Enable() override;
    void Update() override;
    // The back key: an open dialog, menu, help or profile panel closes first;
    // otherwise the game is saved and the board left.
    void EscapePressed() override;
    // The colour of an empty spot's marker as "_CardSpots" asks: clear, white or black.
    static engine::Color PlaceHolderColor();
    // Something lies over the table: a dialog, the menu, the help or the profile panel.
    bool OverlayOpen() const;
    // The desktop keys: Ctrl+Z or Backspace undo, H hint, D deal a row, Space
    // deal a row unless the keyboard focus is on the table (where it picks up
    // and puts down, as Enter does), N a new game after its question,
    // and the column keys 1 to 9 and 0: the first picks a column's run, the
    // second the column it goes to (the same key again: where a tap sends it).
    void HandleKeys(std::vector<std::string> keys);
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
    virtual void AskNewGame();

    // ---- set-up and dealing ----
    virtual void PrepareBoard();
    virtual void StartNewGame();
    void StartNewDeal();
    void LoadStartGame(const Deal& deal1);
    void RestartConfirm();
    virtual void Redeal();
    virtual void NewGameConfirm();
    virtual void ClearVariables();
    void SetPlaceHolders();
    void CreateDeck();
    virtual void DealFoundation();
    // The first stock pile that holds cards, or null.
    Pile* getNotEmtyFoundation() const;
    void makeHintSound();
    // Reads a pile string onto a pile of the table (suits mapped as a deal
    // record's are), taking each card from the deck holder; a code naming no
    // card left there is passed over.
    void LoadPileWithFlipReplaceSuits(Pile* pile, const std::string& source);
    // The test build's end of a game: every card goes to the completed runs and the game is won.
    void DebugWin();

    // ---- moves and completed runs ----
    // The questions answer yes or no and never throw: a failure inside one
    // could otherwise reach the error dialog, whose answer gives up the saved
    // game. They ask the table.
    virtual bool IsCardAvailable(Card* card);
    // True when card may lie on the top card of selectPile (or the pile is empty).
    bool isCardFit(const Card* card, const Pile* selectPile) const noexcept;
    // True when the pile ends in a complete face-up king-to-ace run of one suit.
    bool checkFullStackPile(const Pile* pile) const noexcept;
    // The one player move. CanPlayerMove asks, changing nothing; PlayerMove
    // has the table move the run (a point, a move, the log), shows it and
    // saves. Every way a player moves a run (drag, tap, touch strip, keys)
    // and the replay of a winning line go through it.
    bool CanPlayerMove(Card* card, Pile* targetPile);
    bool PlayerMove(Card* card, Pile* targetPile);
    // A step of a line of play (the demonstration, the finish) made as the
    // player makes it: a row through the deal's own path, a run through
    // PlayerMove. False when the table refuses it.
    bool PlayMove(const solver::Move& move);
    // The table cannot take an action now: a run is leaving, an undo is under
    // way, or the game is won.
    bool Busy() const { return InDrop() || InUndo() || WIN(); }
    bool InDrop() const { return dropping_ > 0; }
    bool InUndo() const { return undoDepth_ > 0; }
    // Nothing on the table is moving: no run leaving, no undo step, no card
    // gliding or following a drag. What plays moves one after another waits for it.
    bool CardsAtRest() const;
    int getDropsCardsCount() const;
    // The bottom card of a column's movable run (the longest same-suit run at
    // its top, never below its lowest face-up card); null for an empty column.
    Card* MovableRunBottom(const Pile* column) const noexcept;
    virtual void PlayerClick(Card* card);
    virtual void AutoMove(Pile* pile, Card* crd);
    // The target column of the automatic move (returnMustFit) or the hint for
    // crd, or none; the table moves the automatic move's memory on.
    Pile* TargetFor(Card* crd, bool returnMustFit) noexcept;
    // Forgets the automatic move's memory of the columns tried (the hint does).
    void ForgetTriedColumns() { table_.autoMovePiles.clear(); }
    // ---- a drag (the card views report it) ----
    virtual void DragBegin(Card* card);
    virtual void DragEnd(Card* card);
    bool Dragging() const { return dragged_ != nullptr; }
    Card* DraggedCard() const { return dragged_; }
    // The column the dragged card is over.
    Pile* DragTarget() const { return dragTarget_; }
    void SetDragTarget(Pile* pile) { dragTarget_ = pile; }
    virtual void EndGame(bool isWin, bool setInStatistics);
    void Shake(Card* card);

    // ---- undo ----
    void OnUndoButton();

    // ---- saved game ----
    void SaveGame();
    virtual void DeleteSaves();
    virtual void LoadGame();

    // ---- hints ----
    void OnHelpButton();
    void ResetAutoHintCounter();
    // The automatic hint waits until the next action (a hint has just been shown, the menu is open).
    void StopAutoHint() { autoHintStop_ = true; }
    void StartAutoHint() { autoHintStop_ = false; }
    bool AutoHintStopped() const { return autoHintStop_; }

    int ColumnIndex(const Pile* pile) const;
    bool IsColumn(const Pile* pile) const { return ColumnIndex(pile) >= 0; }
    bool undoEnabled() const;
    bool dealEnabled() const;
    // The cards a hint has tinted, as "PILE:I".
    std::vector<std::string> TintedCards() const;

protected:
    // Lays out a saved game; throws std::invalid_argument when its piles or
    // its move log do not read as a whole game of the rule.
    void LoadDeal(const Deal& deal1);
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
    // Throws std::invalid_argument unless the table holds the whole pack of
    // the rule, with every completed-run pile whole or empty.
    void CheckResumedTable() const;
    // Runs body; a failure escaping it goes to the error handler with the tag.
    template <typename F>
    bool Guarded(const std::string& tag, F&& body, int logType = core::LogError) {
        return core::Guard(Reporter(), tag, logType, std::forward<F>(body));
    }

private:
    struct Overlay {
        std::function<bool()> isOpen;
        std::function<void()> close;
    };
    std::vector<Overlay> overlays_;
    std::map<std::string, std::function<void()>> extraKeys_;
    table::Table table_;
    BoardViews views_;
    float cardScale_ = 0;
    float autoHintIdle_ = 0;  // seconds of idle time counted towards the automatic hint
    bool autoHintStop_ = false;
    bool initialized_ = false;
    int pauseHandle_ = 0, quitHandle_ = 0, sceneHandle_ = 0, settingsHandle_ = 0;
    bool autoHintOn_ = false;  // the "_AutoHint" setting
    // Nesting of the undo routine (a run removal takes back two entries).
    int undoDepth_ = 0;
    // Run removals under way, their closing pause included; and of them
    // those whose cards have not left yet (the table is "in drop").
    int removing_ = 0, dropping_ = 0;
    Card* dragged_ = nullptr;
    Pile* dragTarget_ = nullptr;
    int keyColumn_ = -1;                            // the column of the run picked by the keys, -1 none
    int keyIndex_ = -1;                             // the position of its lowest card
    std::unique_ptr<IDialogResult> newGameAnswer_;  // answers the new-game question
    std::string mainSuit_ = "S", secondSuit_ = "H";

    // The view of a pile of the table.
    Pile* PileView(table::PileId pile) const;
    // Where a card view lies on the table: its pile and place; none in the deck holder.
    std::optional<std::pair<table::PileId, int>> Where(const Card* card) const;
    void SetPauseTime();
    // Closes the top-most of them; false when none was open.
    bool CloseOverlay();
    void ColumnKey(int column);
    // The table's keyboard focus has the focus now.
    bool TableHasFocus() const;
    void LoadStartDeal(const Deal& deal1);
    void makeCardSound(int count);
    engine::Routine returnCardsOnPlace();
    void CheckAutoHint(float frameSeconds);
    void ReadAutoHintSetting();

    void SelectColumn(int column) { SelectRun(column, -1); }
    // Picks the run of a column from a position (-1: the whole movable run),
    // or lets go (column -1).
    void SelectRun(int column, int index);
    core::ErrorReporter* Reporter() const;
    void ReadSuits();
    std::array<char, 4> Suits() const;
    // ---- showing the table (BoardSPDR.cpp) ----
    // The buttons follow the table: undo while it can be taken back and
    // nothing is under way, the deal while a stock pile holds cards. The one
    // place the buttons' state is set.
    void RefreshButtons();
    // The counters show the table's points and moves; TakeCounters starts the
    // table from what they show (a new game, a resumed one).
    void ShowCounters();
    void TakeCounters();
    // Plays a list of changes on the card views; returns the number of cards turned.
    int Play(const table::Changes& changes);
    // Puts every card view where the table has it, at once.
    void ShowTable();
    table::PileId PileIdOf(const Pile* pile) const;
    // Starts the removal of every complete run lying in a column.
    void RemoveCompletedRuns();
    engine::Routine MoveToDrops(int column);
    // Lays out stock piles (4 down to 0), columns (0 to 9) and, when given,
    // completed-run piles (0 to 7) from pile strings.
    void LayPiles(const std::vector<std::string>& stockPiles, const std::vector<std::string>& columns,
                  const std::vector<std::string>* dropPiles);
    void Respace(Pile* pile);
    // Takes every card of the current pack off the table and destroys it.
    void RemovePack();
    // ---- the saved game (BoardSave.cpp) ----
    // The move log's place in the store, written and read in this one pair and
    // nowhere else: SaveLog stores the table's log text under "_currentTurns_"
    // and the slot; LoadLog reads it over the laid-out table and throws
    // std::invalid_argument for a log that does not read or cannot be undone.
    void SaveLog();
    void LoadLog();
    // The table's piles in the stored-deal convention (spades, or spades and
    // hearts), as every pile string of the game is read.
    std::vector<std::string> StoredPiles(table::PileKind kind) const;
};

}  // namespace Spider
