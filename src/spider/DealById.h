#pragma once
// Any deal by its number. The id of the deal on the table is shown in the
// board help and copied to the clipboard on request (which also keeps the
// deal's record, so that a deal dealt at random can be found again). Entering
// an id in the new-game question of the board menu, or `spider --deal ID`,
// starts that deal: from the shipped table, from a record the player kept, or
// from a saved game. An id that names no deal gets a clear message, and the
// game in progress goes on untouched.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/GameComponent.h"
#include "deals/Deal.h"
#include "engine/Widgets.h"

namespace core {
class GameManager;
}

namespace Spider {

class BoardSPDR;
class SolverHint;
struct CalendarDay;

namespace DealById {

// The records the player kept, as a JSON list of deal records.
inline constexpr const char* kKeptKey = "_KeptDeals";
inline constexpr size_t kKeptDeals = 50;

// The stored id for what a player typed (spaces around, a "#" before it, the
// number in its shown or its stored form); none when it is not a number.
std::optional<std::string> Clean(const std::string& typed);
// The number a player sees, copies and types for a stored id: the stored id is
// the record's signed 32-bit hash, shown in its unsigned form.
std::string Shown(const std::string& id);
// The deal with that id: the shipped table first, then the kept records and
// the saved games; only a record whose start position is a whole pack of its
// rule is offered.
std::optional<Deal> Find(core::GameManager* gm, const std::string& id);
// Keeps the record of a deal so that its id can be entered later.
void Keep(const Deal& deal);
// Starts the deal on the board as a new game. The game in progress of the
// deal's rule is given up as a new game from the menu gives it up; a game of
// another rule stays saved.
void StartOnBoard(BoardSPDR& board, const Deal& deal);

// A deal asked for before the table is up (the command line, the deal of the
// day): the board takes it when it opens.
struct Request {
    std::string id;
    std::optional<std::string> day;  // the deal of the day of that day
    // Hears why the deal cannot start (the command line prints it); the table
    // says it on its notice line too.
    std::function<void(const std::string& message)> refused = {};
};
void Ask(Request request);
std::optional<Request> TakeRequest();
bool HasRequest();

}  // namespace DealById

// The board's side of it: the question with the id field, the id line with
// its copy button in the help, and the start of an asked-for deal.
class DealByIdControl : public core::GameComponent {
public:
    BoardSPDR* board = nullptr;
    engine::ButtonView* menuEntry = nullptr;  // the board menu's entry that opens the question
    engine::View* panel = nullptr;            // the question, over a shade
    engine::InputFieldView* field = nullptr;
    engine::TextView* message = nullptr;
    engine::ButtonView* ok = nullptr;
    engine::ButtonView* cancel = nullptr;
    engine::TextView* helpId = nullptr;  // "Deal number ..." in the help
    engine::ButtonView* copyButton = nullptr;
    SolverHint* hint = nullptr;  // its notice line tells of a deal asked for at start

    ~DealByIdControl() override { *alive_ = nullptr; }
    void Start() override;
    void Update() override;

    void Open();
    void Close();
    bool IsOpen() const;
    // The question's OK: an id starts that deal, no id a new deal.
    void Confirm();
    void CopyId();
    // Starts the deal with that id; false (the message says why) when there is none.
    bool StartId(const std::string& typed, const std::optional<std::string>& day = std::nullopt);
    const std::string& lastMessage() const { return lastMessage_; }

private:
    void Say(const std::string& text, bool fault);
    std::string lastMessage_;
    std::string shownId_;
    bool refocus_ = false;
    // What the notice line is to say once the table's help is out of the way.
    std::string notice_;
    // The board holds this link, which dies with this component.
    std::shared_ptr<DealByIdControl*> alive_ = std::make_shared<DealByIdControl*>(this);
};

}  // namespace Spider
