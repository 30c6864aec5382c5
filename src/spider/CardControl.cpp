#include "spider/CardControl.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"

namespace Spider {

namespace {
constexpr float kGlideRate = 18.0f;  // share of the remaining way covered per second

// A critically damped step from current towards target taking about smoothTime,
// without overshooting; velocity carries the motion from frame to frame.
engine::Vec2 SmoothDamp(engine::Vec2 current, engine::Vec2 target, engine::Vec2& velocity, float smoothTime,
                        float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const engine::Vec2 change = current - target;
    const engine::Vec2 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    engine::Vec2 out = target + (change + temp) * decay;
    // Never past the target.
    const engine::Vec2 before = target - current, after = out - target;
    if (before.x * after.x + before.y * after.y > 0) {
        out = target;
        velocity = {0, 0};
    }
    return out;
}
}  // namespace

BoardSPDR* CardControl::Board() const {
    auto* g = gm ? gm : core::GameManager::instance;
    return g ? g->board : nullptr;
}

void CardControl::PlaceInPile(Pile* p, engine::Vec2 localPosition, bool showFace, bool isSet) {
    pile = p;
    target = localPosition;
    faceShown = showFace;
    engine::View* v = view();
    if (!v) return;
    if (p && p->view() && v->parent() && v->parent() != p->view()) {
        // Keep the card where it is on screen while it changes parent, so it glides from there.
        const engine::Vec2 world = v->WorldPosition();
        v->SetParent(p->view());
        v->SetWorldPosition(world);
    } else if (p && p->view() && v->parent() == p->view()) {
        v->SetAsLastSibling();
    }
    if (p) v->rect.scale = {p->scale, p->scale};
    if (auto* image = dynamic_cast<engine::ImageView*>(v); image && card)
        image->picture = showFace ? card->suit + card->rank : "back";
    ShowFaceLabel(showFace);
    ApplyColor();
    if (isSet || !engine::Runtime::Instance()) {
        v->rect.anchoredPosition = target;
        isMove = false;
    } else {
        isMove = true;
    }
}

void CardControl::ShowFaceLabel(bool showFace) {
    engine::View* v = view();
    if (!v || !card) return;
    if (engine::View* back = v->FindChild("Back")) back->SetActive(!showFace);
    if (auto* face = dynamic_cast<engine::TextView*>(v->FindChild("Face"))) {
        face->SetActive(showFace);
        static const std::pair<const char*, const char*> symbols[] = {
            {"H", "\u2665"}, {"D", "\u2666"}, {"C", "\u2663"}, {"S", "\u2660"}};
        std::string symbol = card->suit;
        for (auto& [letter, glyph] : symbols)
            if (card->suit == letter) symbol = glyph;
        face->text = (card->rank == "T" ? std::string("10") : card->rank) + symbol;
        const bool red = card->suit == "H" || card->suit == "D";
        face->color = red ? engine::Color{0.8f, 0.05f, 0.05f, 1} : engine::Color{0.08f, 0.08f, 0.08f, 1};
    }
}

void CardControl::setCardColor(int clr) {
    tinted = clr == 1;
    ApplyColor();
}

void CardControl::FlickCard() {
    EndFlick();
    setCardColor(1);
    auto flick = [](CardControl* self) -> engine::Routine {
        co_await engine::Seconds(kFlickSeconds);
        self->flick_ = 0;
        self->setCardColor(0);
    };
    flick_ = StartCoroutine(flick(this));
}

void CardControl::EndFlick() {
    if (flick_ != 0)
        if (auto* rt = engine::Runtime::Instance()) rt->scheduler().Stop(flick_);
    flick_ = 0;
    setCardColor(0);
}

void CardControl::ApplyColor() {
    if (auto* image = dynamic_cast<engine::ImageView*>(view()))
        image->color = tinted ? kTint : engine::Color::White();
}

void CardControl::FollowCard(CardControl* leader) {
    if (!leader || !leader->view() || !view()) return;
    followedCard = leader;
    followerMargin = leader->view()->WorldPosition() - view()->WorldPosition();
}

void CardControl::StopFollow() {
    // Followers let go a moment after the drop, so they do not jump before the move lands.
    auto later = [](CardControl* self) -> engine::Routine {
        co_await engine::Seconds(0.1);
        self->followedCard = nullptr;
        self->isMove = true;
    };
    StartCoroutine(later(this));
}

void CardControl::MoveBackToPosition() { isMove = true; }

void CardControl::Shake() {
    if (shaking_ || !view()) return;
    shaking_ = true;
    if (pile && pile->view()) pile->view()->SetAsLastSibling();
    isMove = false;
    auto shake = [](CardControl* self) -> engine::Routine {
        engine::View* v = self->view();
        const engine::Vec2 start = v->rect.anchoredPosition;
        // Left by the width, right by twice that, left by one and a half, one step a frame.
        const float width = 12, step = 6;
        const float legs[] = {-width, 2 * width, -1.5f * width};
        for (float leg : legs) {
            float done = 0;
            while (done < std::fabs(leg)) {
                done += step;
                v->rect.anchoredPosition.x += leg < 0 ? -step : step;
                co_await engine::NextFrame();
            }
        }
        v->rect.anchoredPosition = start - engine::Vec2{4, 0};
        co_await engine::Seconds(0.05);
        v->rect.anchoredPosition = start;
        co_await engine::Seconds(0.05);
        self->shaking_ = false;
        self->isMove = true;
    };
    StartCoroutine(shake(this));
}

void CardControl::Update() {
    engine::View* v = view();
    auto* rt = engine::Runtime::Instance();
    if (!v || !rt) return;
    if (followedCard && followedCard->view()) {
        v->SetWorldPosition(followedCard->view()->WorldPosition() - followerMargin);
        return;
    }
    if (isPlayerDrag) {
        // A dragged card follows the pointer a little behind it.
        const float dt = static_cast<float>(rt->time().deltaTime);
        v->SetWorldPosition(SmoothDamp(v->WorldPosition(), newPos, buttonVelocity, smoothTime, dt));
        TrackDropTargets(v->WorldRect());
        return;
    }
    if (shaking_ || !isMove) return;
    const engine::Vec2 d = target - v->rect.anchoredPosition;
    const float t = std::min(1.0f, static_cast<float>(rt->time().deltaTime) * kGlideRate);
    if (d.Length() < 0.5f) {
        v->rect.anchoredPosition = target;
        isMove = false;
    } else {
        v->rect.anchoredPosition = v->rect.anchoredPosition + d * t;
    }
}

// ------------------------------------------------------------------ pointer

bool CardControl::OnPointerClick(const engine::PointerEventData&) {
    BoardSPDR* b = Board();
    if (!b || !card || isPlayerDrag) return false;
    b->PlayerClick(card);
    return true;
}

bool CardControl::OnBeginDrag(const engine::PointerEventData& d) {
    BoardSPDR* b = Board();
    if (!b || !card || !view() || !b->IsCardAvailable(card)) return false;
    isPlayerDrag = true;
    offset = view()->WorldPosition() - d.pressPosition;
    newPos = view()->WorldPosition();
    buttonVelocity = {0, 0};
    if (pile && pile->view()) pile->view()->SetAsLastSibling();
    inside_.clear();
    b->DragBegin(card);
    return true;
}

void CardControl::OnDrag(const engine::PointerEventData& d) {
    if (!isPlayerDrag || !view()) return;
    newPos = d.position + offset;
}

engine::Rect CardControl::HeadingRect() const {
    const engine::View* v = view();
    if (!v) return {};
    const engine::Rect r = v->WorldRect();
    const engine::Vec2 shift = newPos - v->WorldPosition();
    return {r.min + shift, r.max + shift};
}

void CardControl::OnEndDrag(const engine::PointerEventData& d) {
    BoardSPDR* b = Board();
    if (isPlayerDrag) {
        // The drop goes where the card is heading, not where it has got to:
        // a quick flick lands on the column the pointer was let go over. The
        // candidate is found afresh there, as if the card had just arrived.
        newPos = d.position + offset;
        if (b && b->CurCollPile && b->CurCollPile != pile && b->CurCollPile->TopCard() &&
            b->CurCollPile->TopCard()->cardControl)
            b->CurCollPile->TopCard()->cardControl->setCardColor(0);
        if (b) b->CurCollPile = pile;
        inside_.clear();
        TrackDropTargets(HeadingRect());
        isMove = false;
        isPlayerDrag = false;
        inside_.clear();
        buttonVelocity = {0, 0};
        if (b && card) b->DragEnd(card);
    } else {
        isMove = true;
    }
}

engine::Rect CardControl::DropArea(const Pile* column, bool portrait) {
    const engine::View* v = column->view();
    const engine::Rect r = v->WorldRect();
    const float h = v->parent() ? v->parent()->WorldRect().Height() : r.Height();
    const float height = portrait ? h - 50 : 2 * h - 50;
    const float cx = r.Center().x;
    return {{cx - kDropAreaWidth / 2, r.max.y - height}, {cx + kDropAreaWidth / 2, r.max.y}};
}

void CardControl::TrackDropTargets(const engine::Rect& me) {
    BoardSPDR* b = Board();
    if (!b || !card || !view()) return;
    const bool portrait =
        gm ? gm->isPortrait : (core::GameManager::instance && core::GameManager::instance->isPortrait);
    for (PileSPDR* col : b->colomns) {
        if (!col || !col->view() || col == pile) continue;
        const bool now = DropArea(col, portrait).Overlaps(me);
        const bool before = inside_.count(col) > 0;
        if (now && !before) {
            inside_.insert(col);
            Pile* previous = b->CurCollPile;
            auto unmark = [&](Pile* p) {
                if (p && !p->cards.empty() && p->TopCard()->cardControl)
                    p->TopCard()->cardControl->setCardColor(0);
            };
            if (col->cards.empty()) {
                unmark(previous);
                b->CurCollPile = col;
            } else if (col != previous && col->TopCard()->isFlip && b->isCardFit(card, col)) {
                unmark(previous);
                b->CurCollPile = col;
                if (col->TopCard()->cardControl) col->TopCard()->cardControl->setCardColor(1);
            }
        } else if (!now && before) {
            inside_.erase(col);
            if (!col->cards.empty() && col->TopCard()->cardControl)
                col->TopCard()->cardControl->setCardColor(0);
            if (b->CurCollPile == col) b->CurCollPile = pile;
        }
    }
}

}  // namespace Spider
