#include "ui/AnimationPathPiles.h"

#include <cmath>
#include <cstdlib>

#include "core/GameManager.h"
#include "engine/Random.h"
#include "spider/Card.h"
#include "spider/CardControl.h"

namespace Spider {

namespace {

engine::Vec2 MoveTowards(engine::Vec2 from, engine::Vec2 to, float maxStep) {
    const engine::Vec2 d = to - from;
    const float len = d.Length();
    if (len <= maxStep || len == 0) return to;
    return from + d * (maxStep / len);
}

// A card's trip round the circle: one vertex after the other at the pile's
// speed, then the card vanishes. It runs on the card, so it ends with it.
engine::Routine TravelTrip(CirclePile* pile, Card* card, std::vector<int> vertices) {
    engine::View* v = card->view();
    for (int n : vertices) {
        const engine::Vec2 target = pile->GetVertexPoint(n);
        while (!pile->isStop && (target - v->rect.anchoredPosition).Length() > 0.01f) {
            v->rect.anchoredPosition = MoveTowards(v->rect.anchoredPosition, target, pile->speed);
            co_await engine::NextFrame();
        }
    }
    v->SetActive(false);
}

}  // namespace

// ------------------------------------------------------------------ PathPile

void PathPile::Initialize() {
    Pile::Initialize();
    path = BuildPath(Radius());
    isStop = false;
}

void PathPile::SetParameters() {
    auto* g = gm ? gm : core::GameManager::instance;
    const bool portrait = g && g->isPortrait;
    const bool leftHand = g && g->isLeftHand;
    if (!portrait) {
        enterPoint = leftHand ? HorizontalLeftHandEnterPoint : HorizontalRightHandEnterPoint;
        bySecondArrow = leftHand ? bySecondArrowHorizontalLeftHand : bySecondArrowHorizontalRightHand;
    } else {
        enterPoint = leftHand ? VerticalLeftHandEnterPoint : VerticalRigthHandEnterPoint;
        bySecondArrow = leftHand ? bySecondArrowVerticalLeftHand : bySecondArrowVerticalRightHand;
    }
}

engine::Vec2 PathPile::GetVertexPoint(int n) const {
    if (path.empty()) return {0, 0};
    const int size = static_cast<int>(path.size());
    return path[((n % size) + size) % size];
}

bool PathPile::TakeCard(Card* card) {
    if (!card || !card->cardControl || !card->view()) return false;
    cards.push_back(card);
    CardControl* cc = card->cardControl;
    engine::View* v = card->view();
    cc->pile = this;
    if (view() && v->parent() != view()) {
        const engine::Vec2 world = v->WorldPosition();
        v->SetParent(view());
        v->SetWorldPosition(world);
    } else {
        v->SetAsLastSibling();
    }
    // The card's own movement stops: the path moves it from here.
    cc->isMove = false;
    cc->buttonVelocity = {0, 0};
    cc->target = v->rect.anchoredPosition;
    return true;
}

void PathPile::GlideTo(Card* card, engine::Vec2 at) {
    // Face up, as the completed runs show their cards.
    if (card && card->cardControl)
        card->cardControl->PlaceInPile(this, at, card->cardControl->isFaceUp, false);
}

// ------------------------------------------------------------------ circle

std::vector<engine::Vec2> CirclePile::CirclePath(int radius, int vertexCount) {
    std::vector<engine::Vec2> out;
    if (vertexCount <= 0) return out;
    out.reserve(static_cast<size_t>(vertexCount));
    for (int n = 0; n < vertexCount; ++n) {
        const double angle = 2.0 * M_PI * n / vertexCount;
        const float theta = static_cast<float>(angle);
        out.push_back({radius * std::cos(theta), radius * std::sin(theta)});
    }
    return out;
}

std::vector<int> CirclePile::TripVertices(int enterPoint, int vertexCount, bool backwards) {
    std::vector<int> out;
    if (vertexCount <= 0) return out;
    const int steps = backwards ? enterPoint + vertexCount + 1 : 2 * vertexCount - enterPoint;
    for (int s = 0; s < steps; ++s) {
        int n = backwards ? enterPoint - s : enterPoint + s;
        n = ((n % vertexCount) + vertexCount) % vertexCount;
        out.push_back(n);
    }
    return out;
}

void CirclePile::Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) {
    if (!TakeCard(card)) return;
    if (path.empty()) Initialize();
    if (isShafle) {
        GlideTo(card, GetVertexPoint(engine::SharedRandom().Range(0, vertexCount)));
        return;
    }
    card->StartCoroutine(TravelTrip(this, card, TripVertices(enterPoint, vertexCount, bySecondArrow)));
}

// ------------------------------------------------------------------ square

std::vector<engine::Vec2> SquarePile::SquarePath(int radius, int vertexCount) {
    std::vector<engine::Vec2> out(static_cast<size_t>(std::max(0, vertexCount)));
    if (vertexCount <= 0) return out;
    const int d = (4 * radius) / vertexCount;
    const float r = static_cast<float>(radius);
    for (int i = 0; i < vertexCount / 2; ++i) {
        const float x = r - static_cast<float>(i * d);
        const float y = r - std::fabs(x);
        out[static_cast<size_t>(i)] = {x, y};
        out[static_cast<size_t>(vertexCount - 1 - i)] = {-x, -y};
    }
    return out;
}

int SquarePile::NextIndex(int last, int vertexCount) {
    return last + 1 < vertexCount ? last + 1 : 2 * vertexCount - last - 2;
}

void SquarePile::Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) {
    Initialize();
    if (!TakeCard(card)) return;
    if (isShafle) {
        GlideTo(card, GetVertexPoint(enterPoint));
        return;
    }
    lastIndex = NextIndex(lastIndex, vertexCount);
    GlideTo(card, GetVertexPoint(lastIndex));
}

}  // namespace Spider
