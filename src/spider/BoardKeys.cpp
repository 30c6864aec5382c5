// The desktop keys of the table and the panels over it: the back key closes
// what lies over the table first, the column keys pick a run and put it down,
// and the other keys press the table's buttons.
#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "spider/BoardMenu.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Pile.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"
#include "ui/DialogResult.h"

namespace Spider {

void BoardSPDR::EscapePressed() {
    if (CloseOverlay()) return;
    if (KeyPicked()) {
        SelectColumn(-1);  // a run picked by the keys is let go first
        return;
    }
    SaveGame();
    PanelControl::EscapePressed();
}

bool BoardSPDR::OverlayOpen() const {
    for (const Overlay& o : overlays_)
        if (o.isOpen && o.isOpen()) return true;
    return (views_.dialog && views_.dialog->current) || (views_.boardMenu && views_.boardMenu->IsOpen()) ||
           (views_.help && views_.help->IsShown()) || (views_.profileMenu && views_.profileMenu->IsOpen());
}

bool BoardSPDR::CloseOverlay() {
    for (const Overlay& o : overlays_)
        if (o.isOpen && o.isOpen() && o.close) {
            o.close();
            return true;
        }
    if (views_.dialog && views_.dialog->current) {
        views_.dialog->Close();
        return true;
    }
    if (views_.boardMenu && views_.boardMenu->IsOpen()) {
        views_.boardMenu->Hide();
        return true;
    }
    if (views_.help && views_.help->IsShown()) {
        views_.help->ClosePanel();
        return true;
    }
    if (views_.profileMenu && views_.profileMenu->IsOpen()) {
        views_.profileMenu->OnButtonClick();
        return true;
    }
    return false;
}

void BoardSPDR::HandleKeys(std::vector<std::string> keys) {
    if (OverlayOpen()) return;  // the keys are the table's only while nothing lies over it
    auto* rt = engine::Runtime::Instance();
    for (const std::string& k : keys) {
        if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') {
            ColumnKey(k[0] == '0' ? 9 : k[0] - '1');
        } else if (k == "Ctrl+Z" || k == "Backspace") {
            if (undoEnabled()) OnUndoButton();
        } else if (k == "H") {
            OnHelpButton();
        } else if (k == "D" || k == "Space") {
            // Space on the table's focus picks up and puts down; anywhere else
            // on the table it deals, even with a button focused.
            if (k == "Space" && TableHasFocus()) continue;
            if (rt) rt->input().TakeKey(k);
            if (dealEnabled()) DealFoundation();
        } else if (k == "N") {
            AskNewGame();
        } else if (auto extra = extraKeys_.find(k); extra != extraKeys_.end() && extra->second) {
            extra->second();
        }
    }
}

bool BoardSPDR::TableHasFocus() const {
    auto* rt = engine::Runtime::Instance();
    return views_.tableFocus && rt && rt->focus().FocusedArea() == views_.tableFocus;
}

Card* BoardSPDR::KeyPicked() const {
    if (keyColumn_ < 0 || keyColumn_ >= static_cast<int>(colomns.size())) return nullptr;
    const Pile* p = colomns[keyColumn_];
    if (keyIndex_ < 0 || keyIndex_ >= static_cast<int>(p->cards.size())) return nullptr;
    return p->cards[keyIndex_];
}

void BoardSPDR::SelectRun(int column, int index) {
    auto tint = [&](int color) {
        Card* from = KeyPicked();
        if (!from) return;
        Pile* p = from->pile();
        for (size_t i = p->IndexOf(from); i < p->cards.size(); ++i)
            if (p->cards[i]->cardControl) p->cards[i]->cardControl->setCardColor(color);
    };
    tint(0);
    keyColumn_ = -1;
    keyIndex_ = -1;
    if (column < 0 || column >= static_cast<int>(colomns.size())) return;
    Pile* p = colomns[column];
    Card* from = index < 0                                   ? MovableRunBottom(p)
                 : index < static_cast<int>(p->cards.size()) ? p->cards[index]
                                                             : nullptr;
    if (!from) return;
    keyColumn_ = column;
    keyIndex_ = p->IndexOf(from);
    tint(1);
}

bool BoardSPDR::PickRun(Card* card) {
    if (Busy() || !card || !IsCardAvailable(card)) return false;
    ResetAutoHintCounter();
    SelectRun(ColumnIndex(card->pile()), card->pile()->IndexOf(card));
    return KeyPicked() == card;
}

void BoardSPDR::DropPicked(int column) {
    if (column < 0 || column >= static_cast<int>(colomns.size())) return;
    Card* lowest = KeyPicked();
    SelectRun(-1, -1);
    if (Busy() || !lowest || !IsCardAvailable(lowest)) return;
    ResetAutoHintCounter();
    Pile* from = lowest->pile();
    if (from == colomns[column]) {
        AutoMove(from, lowest);  // put down where it was picked: the run goes where a tap sends it
        return;
    }
    // Another column: the longest part of the run that fits there moves.
    for (size_t i = from->IndexOf(lowest); i < from->cards.size(); ++i)
        if (CanPlayerMove(from->cards[i], colomns[column])) {
            PlayerMove(from->cards[i], colomns[column]);
            return;
        }
    Shake(from->TopCard());
}

void BoardSPDR::ColumnKey(int column) {
    if (Busy() || column < 0 || column >= static_cast<int>(colomns.size())) return;
    ResetAutoHintCounter();
    if (!KeyPicked()) {
        // The first key picks the column whose run is to go.
        if (Card* lowest = MovableRunBottom(colomns[column])) PickRun(lowest);
        return;
    }
    // The second key names the column it goes to (the same key: where a tap sends it).
    DropPicked(column);
}

void BoardSPDR::AskNewGame() {
    if (Busy()) return;
    if (!views_.dialog) {
        NewGameConfirm();
        return;
    }
    if (!newGameAnswer_) {
        struct Answer : IDialogResult {
            BoardSPDR* board;
            explicit Answer(BoardSPDR* b) : board(b) {}
            void ReturnDialogResult(bool isOk) override {
                if (isOk) board->NewGameConfirm();
            }
        };
        newGameAnswer_ = std::make_unique<Answer>(this);
    }
    auto phrase = [&](const char* key) {
        return (gm && Game(gm)->localizationManager) ? Game(gm)->localizationManager->GetPhrase(key)
                                                     : std::string(key);
    };
    views_.dialog->ShowHeader(phrase("_NewGame_Confirm"), phrase("Dialog_NewGame"), true, false,
                              newGameAnswer_.get());
}

}  // namespace Spider
