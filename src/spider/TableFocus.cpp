#include "spider/TableFocus.h"

#include <algorithm>

#include "engine/View.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"

namespace Spider {

namespace {

engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

// The rectangle of a pile's cards from a position to the top, or of its spot when it is empty.
engine::Rect CardsRect(const Pile* p, int from) {
    if (!p || !p->view()) return {};
    if (p->cards.empty() || from < 0) return p->view()->WorldRect();
    engine::Rect r{};
    bool any = false;
    for (size_t i = static_cast<size_t>(from); i < p->cards.size(); ++i)
        if (const engine::View* v = p->cards[i]->view()) {
            r = any ? Union(r, v->WorldRect()) : v->WorldRect();
            any = true;
        }
    return any ? r : p->view()->WorldRect();
}

}  // namespace

int TableFocus::Lowest(int column) const {
    const Pile* p = board->colomns[column];
    const Card* c = (board ? board->MovableRunBottom(p) : nullptr);
    return c ? p->IndexOf(c) : -1;
}

int TableFocus::Top(int column) const { return static_cast<int>(board->colomns[column]->cards.size()) - 1; }

Pile* TableFocus::StockPile() const { return board ? board->getNotEmtyFoundation() : nullptr; }

bool TableFocus::StockLeft() const {
    const Pile* f = board->foundations.empty() ? nullptr : board->foundations.front();
    if (!f || !f->view() || !view()) return false;
    return f->view()->WorldRect().Center().x < view()->WorldRect().Center().x;
}

std::vector<int> TableFocus::Places() const {
    std::vector<int> places;
    if (!board) return places;
    for (int i = 0; i < static_cast<int>(board->colomns.size()); ++i) places.push_back(i);
    if (StockPile()) places.insert(StockLeft() ? places.begin() : places.end(), kStock);
    return places;
}

int TableFocus::Index() const {
    if (!board || place_ == kStock || place_ >= static_cast<int>(board->colomns.size())) return -1;
    const int top = Top(place_);
    if (top < 0) return -1;
    const int lowest = Lowest(place_);
    return std::clamp(index_, lowest < 0 ? top : lowest, top);
}

std::string TableFocus::PileName() const {
    if (place_ == kStock) {
        const Pile* s = StockPile();
        for (size_t i = 0; board && i < board->foundations.size(); ++i)
            if (board->foundations[i] == s) return "F" + std::to_string(i);
        return "F";
    }
    return "C" + std::to_string(place_);
}

int TableFocus::PileIndex() const {
    if (place_ == kStock) {
        const Pile* s = StockPile();
        return s ? static_cast<int>(s->cards.size()) - 1 : -1;
    }
    return Index();
}

std::string TableFocus::FocusName() const { return PileName() + ":" + std::to_string(PileIndex()); }

bool TableFocus::CanFocus() const {
    return board && !board->colomns.empty() && !board->WIN() && view() && view()->ActiveInHierarchy();
}

engine::Rect TableFocus::FocusRect() const {
    if (!board) return {};
    Clamp();
    if (place_ == kStock) {
        engine::Rect r{};
        bool any = false;
        for (const Pile* f : board->foundations)
            if (const Card* top = f->TopCard(); top && top->view()) {
                r = any ? Union(r, top->view()->WorldRect()) : top->view()->WorldRect();
                any = true;
            }
        return r;
    }
    if (place_ < 0 || place_ >= static_cast<int>(board->colomns.size())) return {};
    return CardsRect(board->colomns[place_], Index());
}

void TableFocus::DrawFocus(engine::DrawList& list) const {
    // The run picked up: a ring of its own colour, under the focus's ring.
    if (const Card* picked = board ? board->KeyPicked() : nullptr)
        engine::FocusSystem::AddRing(list, CardsRect(picked->pile(), picked->pile()->IndexOf(picked)),
                                     kPickedRing);
}

void TableFocus::Land(int place) const {
    place_ = place;
    if (place == kStock) {
        index_ = -1;
        return;
    }
    // While a run is held the ring shows the card it would go onto.
    index_ = board->KeyPicked() ? Top(place) : Lowest(place);
}

void TableFocus::Clamp() const {
    if (!board) return;
    const std::vector<int> places = Places();
    if (places.empty()) return;
    if (std::find(places.begin(), places.end(), place_) == places.end()) Land(places.front());
    if (place_ != kStock) index_ = Index();
}

void TableFocus::Update() { Clamp(); }

void TableFocus::OnFocusChanged(bool focused) {
    if (!focused || !board) return;
    Clamp();
    Land(place_);
}

bool TableFocus::OnFocusKey(const std::string& key) {
    if (!board) return false;
    Clamp();
    if (key == "Left" || key == "Right") {
        const std::vector<int> places = Places();
        if (places.empty()) return true;
        auto it = std::find(places.begin(), places.end(), place_);
        long i = it == places.end() ? 0 : it - places.begin();
        const long n = static_cast<long>(places.size());
        i = (i + (key == "Right" ? 1 : n - 1)) % n;
        Land(places[static_cast<size_t>(i)]);
        return true;
    }
    if (key == "Up" || key == "Down") {
        if (place_ == kStock) return true;
        const int top = Top(place_), lowest = Lowest(place_);
        if (top < 0 || lowest < 0) return true;
        // Up goes deeper into the run (higher on the screen), Down towards its top card.
        index_ = std::clamp(Index() + (key == "Up" ? -1 : 1), lowest, top);
        return true;
    }
    if (key != "Enter" && key != "Space") return false;
    if (board->Busy()) return true;
    if (place_ == kStock) {
        board->LetGoRun();
        if (board->dealEnabled()) board->DealFoundation();
        return true;
    }
    if (board->KeyPicked()) {
        board->DropPicked(place_);
        index_ = Lowest(place_);
        return true;
    }
    Pile* p = board->colomns[place_];
    const int i = Index();
    if (i >= 0) board->PickRun(p->cards[static_cast<size_t>(i)]);
    return true;
}

}  // namespace Spider
