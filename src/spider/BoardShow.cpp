// The table shown on the card views: every card view lies where the table has
// its card, a list of changes plays as glides and turn-overs, the counters
// show the table's points and moves, and the buttons follow what the table
// can do.
#include <algorithm>

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "game/GameManagerSPDR.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "sound/SoundManager.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Pile.h"

namespace Spider {

using core::PlayerPrefs;

// ================================================================== the table on the card views

int BoardSPDR::ColumnIndex(const Pile* pile) const {
    for (size_t i = 0; i < colomns.size(); ++i)
        if (colomns[i] == pile) return static_cast<int>(i);
    return -1;
}

Card* BoardSPDR::CardOf(int id) const {
    return id >= 0 && id < static_cast<int>(pack.size()) ? pack[id] : nullptr;
}

Pile* BoardSPDR::PileView(table::PileId pile) const {
    auto at = [&](const auto& list) -> Pile* {
        return pile.index < list.size() ? list[pile.index] : nullptr;
    };
    switch (pile.kind) {
        case table::PileKind::Column:
            return at(colomns);
        case table::PileKind::Stock:
            return at(foundations);
        case table::PileKind::Run:
            return at(drops);
    }
    return nullptr;
}

table::PileId BoardSPDR::PileIdOf(const Pile* pile) const {
    auto find = [&](const auto& list, table::PileKind kind) -> std::optional<table::PileId> {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == pile) return table::PileId{kind, static_cast<uint8_t>(i)};
        return std::nullopt;
    };
    if (auto id = find(colomns, table::PileKind::Column)) return *id;
    if (auto id = find(foundations, table::PileKind::Stock)) return *id;
    if (auto id = find(drops, table::PileKind::Run)) return *id;
    return table::PileId{table::PileKind::Column, 0xff};  // no pile of the table
}

std::optional<std::pair<table::PileId, int>> BoardSPDR::Where(const Card* card) const {
    if (!card) return std::nullopt;
    return table_.Find(card->id);
}

void BoardSPDR::Respace(Pile* pile) {
    if (views_.boardActions)
        views_.boardActions->setNewStepForPile(pile);
    else if (pile && !pile->cards.empty())
        pile->Move(pile->TopCard());
}

int BoardSPDR::Play(const table::Changes& changes) {
    int turned = 0;
    std::vector<Pile*> left;  // piles cards have left, laid out again at the end
    for (const table::Change& c : changes) {
        Card* card = CardOf(c.card);
        Pile* to = PileView(c.to);
        if (!card || !to) continue;
        card->isFlip = c.faceUp;
        if (c.from == c.to) {  // turned over where it lies
            Respace(to);
            makeCardSound(4);
            ++turned;
            continue;
        }
        if (Pile* from = PileView(c.from); from && std::find(left.begin(), left.end(), from) == left.end())
            left.push_back(from);
        if (c.to.kind == table::PileKind::Run && card->cardControl) card->cardControl->followedCard = nullptr;
        // Back in a stock pile a card goes beneath the others, as it lay before its row was dealt.
        if (views_.boardActions) {
            if (c.to.kind == table::PileKind::Stock)
                views_.boardActions->QuiteMoveUnderneath(to, card);
            else
                views_.boardActions->QuiteMove(to, card);
        } else {
            to->Move(card);
        }
    }
    for (Pile* p : left) Respace(p);
    return turned;
}

void BoardSPDR::ShowTable() {
    auto show = [&](const std::vector<table::Card>& cards, Pile* pile) {
        if (!pile) return;
        for (const table::Card& c : cards)
            if (Card* card = CardOf(c.id)) {
                card->isFlip = c.faceUp;
                if (views_.boardActions)
                    views_.boardActions->QuiteMove(pile, card);
                else
                    pile->Move(card);
            }
    };
    for (int i = table::kStockPiles - 1; i >= 0; --i)
        show(table_.stock[i], PileView(table::PileId::Stock(i)));
    for (int i = 0; i < table::kColumns; ++i) show(table_.columns[i], PileView(table::PileId::Column(i)));
    for (int i = 0; i < table::kRunPiles; ++i) show(table_.runs[i], PileView(table::PileId::Run(i)));
}

void BoardSPDR::RefreshButtons() {
    const bool undo = table_.CanUndo() && removing_ == 0 && !InUndo();
    for (auto* b : {views_.btnUndo, views_.btnSideBarLeftUndo, views_.btnSideBarRightUndo})
        if (b) b->interactable = undo;
    if (views_.btnFoundDeal) views_.btnFoundDeal->interactable = table_.CanDeal();
}

bool BoardSPDR::undoEnabled() const { return views_.btnUndo && views_.btnUndo->interactable; }
bool BoardSPDR::dealEnabled() const { return views_.btnFoundDeal && views_.btnFoundDeal->interactable; }

void BoardSPDR::ShowCounters() {
    if (!views_.indicators) return;
    auto show = [](Indicator* i, int value) {
        if (!i) return;
        if (value > i->getIntValue())
            i->IncrValue(value - i->getIntValue());
        else if (value < i->getIntValue())
            i->DecrValue(i->getIntValue() - value);
    };
    show(views_.indicators->points, table_.points);
    show(views_.indicators->moves, table_.moves);
}

void BoardSPDR::TakeCounters() {
    table_.points =
        views_.indicators && views_.indicators->points ? views_.indicators->points->getIntValue() : 0;
    table_.moves =
        views_.indicators && views_.indicators->moves ? views_.indicators->moves->getIntValue() : 0;
}

void BoardSPDR::makeCardSound(int count) {
    if (gm && Game(gm)->soundManager) Game(gm)->soundManager->CardSound(count);
}

void BoardSPDR::makeHintSound() {
    if (gm && Game(gm)->soundManager) Game(gm)->soundManager->ClickHelp();
}

void BoardSPDR::RemovePack() {
    for (Card* c : pack) {
        if (Pile* p = c->pile()) p->Remove(c);
        if (c->view()) c->view()->Destroy();
    }
    pack.clear();
}

void BoardSPDR::Shake(Card* card) {
    if (card && card->cardControl) card->cardControl->Shake();
}

std::vector<std::string> BoardSPDR::TintedCards() const {
    std::vector<std::string> out;
    auto add = [&](const Pile* p) {
        const std::string code = PileIdOf(p).Code();
        for (size_t i = 0; i < p->cards.size(); ++i)
            if (p->cards[i]->cardControl && p->cards[i]->cardControl->tinted)
                out.push_back(code + ":" + std::to_string(i));
    };
    for (const Pile* p : colomns) add(p);
    for (const Pile* p : foundations) add(p);
    return out;
}

engine::Color BoardSPDR::PlaceHolderColor() {
    switch (PlayerPrefs::GetInt("_CardSpots")) {
        case 0:
            return engine::Color{1, 1, 1, 0};
        case 2:
            return engine::Color::Black();
        default:
            return engine::Color::White();
    }
}

void BoardSPDR::SetPlaceHolders() {
    const engine::Color colour = PlaceHolderColor();
    for (engine::ImageView* m : views_.placeHolders) {
        if (!m) continue;
        m->SetActive(true);
        m->color = colour;
        m->picture = "placeholder";
    }
}

}  // namespace Spider
