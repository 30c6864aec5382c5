#include "spider/DealById.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "deals/DataBaseManager.h"
#include "deals/DealOfTheDay.h"
#include "deals/Deals.h"
#include "deals/StartPosition.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "progress/StatisticsManager.h"
#include "spider/BoardMenu.h"
#include "spider/BoardSPDR.h"
#include "spider/SolverHint.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"

namespace Spider {

using core::PlayerPrefs;

namespace DealById {

namespace {

std::optional<Request>& Pending() {
    static std::optional<Request> pending;
    return pending;
}

// A record the game can lay out: its start position is a whole pack of its rule.
bool Playable(const Deal& d) {
    try {
        StartPosition::Check(d);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Warning("[DealById] record " + d.id + " is left out: " + e.what());
        return false;
    }
}

std::vector<Deal> KeptRecords() {
    std::vector<Deal> out;
    const std::string text = PlayerPrefs::GetString(kKeptKey);
    if (text.empty()) return out;
    // A damaged list or record is passed over: the others still serve.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return out;
    for (const auto& item : list) {
        if (!item.is_string()) continue;
        try {
            out.push_back(Deal::FromJson(item.get<std::string>()));
        } catch (const std::exception&) {
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> Clean(const std::string& typed) {
    std::string s;
    for (char c : typed)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.empty() || s.size() > 12) return std::nullopt;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] >= '0' && s[i] <= '9') && !(i == 0 && s[i] == '-' && s.size() > 1)) return std::nullopt;
    // The stored id is the signed 32-bit hash of the record; a player sees and
    // types its unsigned form. Either form names the same deal.
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return s;
    if (value >= INT32_MIN && value <= INT32_MAX) return std::to_string(value);
    if (value > INT32_MAX && value <= static_cast<long long>(UINT32_MAX))
        return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
    return s;  // a number no deal can have: told as unknown, not as no number
}

std::string Shown(const std::string& id) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (ec != std::errc() || end != id.data() + id.size() || value < INT32_MIN || value >= 0) return id;
    return std::to_string(static_cast<uint32_t>(static_cast<int32_t>(value)));
}

std::optional<Deal> Find(core::GameManager* gm, const std::string& id) {
    if (id.empty()) return std::nullopt;
    if (gm && Game(gm)->dataBaseManager)
        if (Deals* table = Game(gm)->dataBaseManager->SuccessDeals()) {
            if (table->Rows.empty()) Game(gm)->dataBaseManager->LoadDataFromBackUpFile();
            if (auto d = table->getDealById(id)) return d;
        }
    for (const Deal& d : KeptRecords())
        if (d.id == id && Playable(d)) return d;
    // The saved games of every rule.
    for (const char* rule : {"0", "1", "2"}) {
        if (PlayerPrefs::GetString(std::string("_currentDealID_") + rule) != id) continue;
        try {
            Deal d = Deal::FromJson(PlayerPrefs::GetString(std::string("_currentDeal_") + rule));
            if (d.id == id && Playable(d)) return d;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

void Keep(const Deal& deal) {
    if (deal.id.empty()) return;
    Deal kept = deal;
    // Only the start matters for a deal played again.
    kept.CurrentFoundations = kept.StartFoundations;
    kept.CurrentColomns = kept.StartColomns;
    kept.CurrentDrops.assign(8, "");
    std::vector<Deal> records = KeptRecords();
    std::erase_if(records, [&](const Deal& d) { return d.id == deal.id; });
    records.push_back(kept);
    if (records.size() > kKeptDeals) records.erase(records.begin(), records.end() - kKeptDeals);
    nlohmann::json list = nlohmann::json::array();
    for (const Deal& d : records) list.push_back(d.ToJson());
    PlayerPrefs::SetString(kKeptKey, list.dump());
}

void StartOnBoard(BoardSPDR& board, const Deal& deal) {
    const std::string rule = deal.Rules;
    if (rule == board.rule) {
        // As the menu's new game: the game left behind counts as played and lost.
        if (!board.WIN()) board.EndGame(false, true);
    } else {
        board.SaveGame();  // this rule's game stays as it is, to be resumed
        if (!PlayerPrefs::GetString("_currentDealID_" + rule).empty()) {
            // The saved game of the deal's rule gives way to it, as a new game there would.
            if (board.gm && Game(board.gm)->statisticsManager)
                Game(board.gm)->statisticsManager->AddGamePlayed(rule);
            PlayerPrefs::SetInt("_StatisticsCurrentWinningStreak" + rule, 0);
        }
        PlayerPrefs::SetInt("_Rule", rule == "1" ? 1 : rule == "0" ? 0 : 2);
    }
    board.deal = deal;
    board.deal.CurrentFoundations = deal.StartFoundations;
    board.deal.CurrentColomns = deal.StartColomns;
    board.deal.CurrentDrops.assign(8, "");
    board.LoadStartGame(board.deal);
}

void Ask(Request request) { Pending() = std::move(request); }
std::optional<Request> TakeRequest() {
    auto r = std::move(Pending());
    Pending().reset();
    return r;
}
bool HasRequest() { return Pending().has_value(); }

}  // namespace DealById

// ================================================================== the board's side

void DealByIdControl::Start() {
    SetGameManagerLink();
    // The menu makes its entries when it starts, which may come after this.
    if (!menuEntry && board && board->Views().boardMenu) {
        board->Views().boardMenu->Initialize();
        menuEntry = board->Views().boardMenu->dealbynumber;
    }
    if (menuEntry) menuEntry->onClick.Add([this] { Open(); });
    if (ok) ok->onClick.Add([this] { Confirm(); });
    if (cancel) cancel->onClick.Add([this] { Close(); });
    // Enter in the field plays the number, as the Play button does.
    if (field) field->onSubmit.Add([this](const std::string&) { Confirm(); });
    if (copyButton) copyButton->onClick.Add([this] { CopyId(); });
    if (panel) panel->SetActive(false);
    if (board) {
        std::weak_ptr<DealByIdControl*> self = alive_;
        board->AddOverlay(
            [self] {
                auto p = self.lock();
                return p && *p && (*p)->IsOpen();
            },
            [self] {
                if (auto p = self.lock(); p && *p) (*p)->Close();
            });
        BoardSPDR* b = board;
        board->gameEnded.Add([b](bool won) { DealOfTheDay::GameEnded(b->rule, b->deal.id, won); });
    }
}

bool DealByIdControl::IsOpen() const { return panel && panel->activeSelf(); }

void DealByIdControl::Open() {
    if (!panel || !board || board->Busy()) return;
    if (board->Views().boardMenu) board->Views().boardMenu->Hide();
    if (field) field->SetText("");
    Say(Phrase("DealById_Prompt"), false);
    panel->SetActive(true);
    panel->SetAsLastSibling();
    if (field) field->Focus();  // the number can be typed at once
}

void DealByIdControl::Close() {
    if (field) {
        field->EndEdit();
        if (auto* rt = engine::Runtime::Instance(); rt && rt->input().FocusedInput() == field)
            rt->input().SetFocusedInput(nullptr);
    }
    if (panel) panel->SetActive(false);
}

void DealByIdControl::Say(const std::string& text, bool fault) {
    lastMessage_ = text;
    if (!message) return;
    message->text = text;
    message->color = fault ? engine::Color{1, 0.55f, 0.5f, 1} : engine::Color{0.92f, 0.92f, 0.88f, 1};
}

void DealByIdControl::Confirm() {
    if (!board) return;
    const std::string typed = field ? field->text() : std::string();
    bool blank = true;
    for (char c : typed) blank = blank && (c == ' ' || c == '\t');
    if (blank) {
        Close();
        board->NewGameConfirm();  // no number: a new deal, as the menu's new game gives
        return;
    }
    if (StartId(typed))
        Close();
    else
        refocus_ = true;  // the player types again: the field takes the keys once the press is over
}

bool DealByIdControl::StartId(const std::string& typed, const std::optional<std::string>& day) {
    const auto id = DealById::Clean(typed);
    std::optional<Deal> deal;
    if (id) deal = DealById::Find(gm, *id);
    if (!deal) {
        std::string text = Phrase(id ? "DealById_Unknown" : "DealById_NotANumber");
        if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, typed);
        Say(text, true);
        return false;
    }
    if (board->Busy() && !board->WIN()) {
        Say(Phrase("DealById_Busy"), true);
        return false;
    }
    DealById::StartOnBoard(*board, *deal);
    if (day)
        if (auto d = CalendarDay::Parse(*day)) DealOfTheDay::MarkPlaying(*d, deal->Rules, deal->id);
    return true;
}

void DealByIdControl::CopyId() {
    if (!board || board->deal.id.empty()) return;
    const std::string shown = DealById::Shown(board->deal.id);
    if (auto* rt = engine::Runtime::Instance())
        rt->platform().SetClipboardText(rt->platform().DealLink(shown));
    DealById::Keep(board->deal);
    if (helpId) helpId->text = TextForms::Labelled(Phrase("DealById_Copied"), shown);
    shownId_ = board->deal.id + "*";
}

void DealByIdControl::Update() {
    if (!board) return;
    // After a number that names no deal (the press of OK or Enter has ended the
    // edit by now), the field has the typing focus again.
    if (refocus_) {
        refocus_ = false;
        if (IsOpen() && field) field->Focus();
    }
    // A deal asked for before the table opened starts once the table is ready.
    if (DealById::HasRequest() && !board->Busy()) {
        const auto request = DealById::TakeRequest();
        if (!StartId(request->id, request->day)) {
            if (request->refused) request->refused(lastMessage_);
            notice_ = lastMessage_;
        }
    }
    // Said on the table where the player sees it: not under the first run's help.
    if (!notice_.empty() && hint && !(board->Views().help && board->Views().help->IsShown())) {
        hint->SayText(notice_);
        notice_.clear();
    }
    // The help shows the id of the deal on the table.
    if (helpId && helpId->ActiveInHierarchy() && shownId_ != board->deal.id &&
        shownId_ != board->deal.id + "*") {
        shownId_ = board->deal.id;
        helpId->text = TextForms::Labelled(Phrase("DealById_Number"), DealById::Shown(board->deal.id));
    }
}

}  // namespace Spider
