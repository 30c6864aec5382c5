// The saved game of the board: the table's piles in the deal record, the move
// log, the counters and the marker, written in one batch after every action
// and read back when the board opens. The pile strings and the log are the
// table's own codecs; this file only says where they are stored.
#include <stdexcept>

#include "core/PlayerPrefs.h"
#include "core/PreferenceStore.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "services/AnalyticsManager.h"
#include "spider/BoardSPDR.h"
#include "spider/StoredMoveLog.h"

namespace Spider {

using core::PlayerPrefs;

namespace {

// A pile string with every code's suit mapped as a stored deal record's is.
std::string ReplaceSuits(const std::string& pile, int rule, char mainSuit, char secondSuit) {
    std::string out;
    out.reserve(pile.size());
    for (size_t i = 0; i + 3 <= pile.size(); i += 3)
        out += table::ReplaceSuit(pile.substr(i, 2), rule, mainSuit, secondSuit) + pile[i + 2];
    out +=
        pile.substr(pile.size() - pile.size() % 3);  // what is no whole code stays, for the reader to refuse
    return out;
}

template <size_t N>
void CopyPiles(std::array<std::string, N>& to, const std::vector<std::string>& from, int rule, char m,
               char n) {
    for (size_t i = 0; i < N; ++i)
        to[i] = i < from.size() ? ReplaceSuits(from[i], rule, m, n) : std::string();
}

}  // namespace

std::vector<std::string> BoardSPDR::StoredPiles(table::PileKind kind) const {
    const table::PileStrings piles = table_.Piles();
    std::vector<std::string> out;
    auto add = [&](const auto& list) { out.assign(list.begin(), list.end()); };
    if (kind == table::PileKind::Column)
        add(piles.columns);
    else if (kind == table::PileKind::Stock)
        add(piles.stock);
    else
        add(piles.runs);
    // Written in spades (one suit) or spades and hearts (two suits), as the
    // deals of the table are, so that reading maps them back to these suits.
    for (std::string& s : out)
        for (size_t i = 1; i < s.size(); i += 3) {
            if (rule == "0")
                s[i] = 'S';
            else if (rule == "1")
                s[i] = std::string(1, s[i]) == mainSuit_ ? 'S' : 'H';
        }
    return out;
}

// ------------------------------------------------------------------ the move log's place in the store

void BoardSPDR::SaveLog() { SaveMoveLog(PlayerPrefs::Store(), SaveSlot(), table_); }

void BoardSPDR::LoadLog() {
    table_.log = LoadMoveLog(PlayerPrefs::Store(), SaveSlot(), table_);
    if (const auto problem = table_.LogProblem())
        throw std::invalid_argument("the saved move log does not fit the table: " + *problem);
}

// ------------------------------------------------------------------ save and resume

void BoardSPDR::SaveGame() {
    Guarded("[SaveGame]", [&] {
        core::PreferenceBatch batch(PlayerPrefs::Store());
        deal.CurrentFoundations = StoredPiles(table::PileKind::Stock);
        deal.CurrentColomns = StoredPiles(table::PileKind::Column);
        deal.CurrentDrops = StoredPiles(table::PileKind::Run);
        const std::string slot = SaveSlot();
        SaveLog();
        PlayerPrefs::SetString("_saveDealId_" + slot, deal.id);
        if (views_.indicators) views_.indicators->SaveAllIndicatorsToPrefs(slot);
        PlayerPrefs::SetInt("_demonstrated_" + slot, demonstrated ? 1 : 0);
        deal.SaveToPrefs(slot);
        if (WIN()) {
            PlayerPrefs::SetInt("isSave" + slot, 0);
            PlayerPrefs::SetInt("isStartWINS" + slot, 1);
            PlayerPrefs::SetString("_currentDealID_" + slot, "");
        } else {
            PlayerPrefs::SetInt("isSave" + slot, 1);
        }
        batch.Commit();
    });
}

void BoardSPDR::DeleteSaves() { PlayerPrefs::SetString("_currentDealID_" + SaveSlot(), ""); }

void BoardSPDR::LoadGame() { LoadDeal(deal); }

void BoardSPDR::LoadDeal(const Deal& deal1) {
    if (auto* a = AnalyticsManager::Of(gm)) a->LaodSingleGame(deal1.id);
    if (views_.indicators) views_.indicators->LoadAllIndicatorsfromPrefs(SaveSlot());
    // Counters within their ranges: none of them is ever below zero.
    if (views_.indicators)
        for (const Indicator* i :
             {views_.indicators->points, views_.indicators->moves, views_.indicators->timer})
            if (i && (i->getIntValue() < 0 || i->secondsP < 0))
                throw std::invalid_argument("the saved counter " + i->prefsKey + " is below zero");

    // The whole pack of the rule, each card in one pile, read as a deal record is.
    const int r = rule == "0" ? 0 : rule == "1" ? 1 : 2;
    const char m = mainSuit_.empty() ? 'S' : mainSuit_[0], n = secondSuit_.empty() ? 'H' : secondSuit_[0];
    table::PileStrings piles;
    CopyPiles(piles.stock, deal1.CurrentFoundations, r, m, n);
    CopyPiles(piles.columns, deal1.CurrentColomns, r, m, n);
    CopyPiles(piles.runs, deal1.CurrentDrops, r, m, n);
    std::string error;
    auto laid = table::Table::FromPiles(Suits(), piles, &error);
    if (!laid) throw std::invalid_argument("the saved game is no table of the pack: " + error);
    table_ = std::move(*laid);
    CheckResumedTable();
    TakeCounters();
    LoadLog();
    ShowTable();
    demonstrated = PlayerPrefs::GetInt("_demonstrated_" + SaveSlot(), 0) == 1;
    RefreshButtons();
    makeCardSound(3);
}

void BoardSPDR::CheckResumedTable() const {
    size_t placed = 0;
    for (const auto& c : table_.columns) placed += c.size();
    for (const auto& c : table_.stock) placed += c.size();
    for (const auto& c : table_.runs) {
        placed += c.size();
        if (!c.empty() && c.size() != static_cast<size_t>(table::kRunLength))
            throw std::invalid_argument("a completed-run pile holds " + std::to_string(c.size()) + " cards");
    }
    if (placed != static_cast<size_t>(table::kCards))
        throw std::invalid_argument("the table lays out " + std::to_string(placed) +
                                    " cards, not the pack of 104");
}

}  // namespace Spider
