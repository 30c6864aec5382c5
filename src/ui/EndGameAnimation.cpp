#include "ui/EndGameAnimation.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Motion.h"
#include "ui/AnimationPathPiles.h"
#include "ui/CascadeAnimationWorld.h"
#include "ui/DialogControl.h"

namespace Spider {

namespace {

using Edge = CascadeAnimationWorld::Edge;
constexpr Edge kEdges[] = {Edge::Bottom, Edge::Left, Edge::Right};

// The seconds a card of each kind waits before it sets off.
constexpr double kFallDelay = 0.2;
constexpr double kSquareDelay = 0.3;
constexpr double kFallSeconds = 3;  // a falling card vanishes this long after it set off
constexpr float kFallGravityScale = 1000;

// The cover takes every press, click and drag that reaches it.
class ShowCover : public engine::Behaviour {
public:
    bool OnPointerDown(const engine::PointerEventData&) override { return true; }
    bool OnPointerClick(const engine::PointerEventData&) override { return true; }
    bool OnBeginDrag(const engine::PointerEventData&) override { return true; }
};

// While the show runs, the keys and the back key of a frame are the show's:
// the table under it, which reads them later in the frame, sees none. It sits
// on the view above the board's, whose components run first.
class ShowInputGuard : public engine::Behaviour {
public:
    std::shared_ptr<bool> blocking;
    void Update() override {
        if (blocking && *blocking)
            if (auto* rt = engine::Runtime::Instance()) rt->input().BeginFrame();
    }
};

double GameTime() {
    auto* rt = engine::Runtime::Instance();
    return rt ? rt->time().time : 0;
}

// ---- the card animations; each runs on its card, so it ends with it ----

engine::Routine LayOnSquare(SquarePile* square, Card* card) {
    co_await engine::Seconds(kSquareDelay);
    square->Move(card);
}

engine::Routine JoinCircle(CirclePile* circle, Card* card, double wait) {
    co_await engine::Seconds(wait);
    circle->Move(card);
}

engine::Routine Fall(WastePile* waste, std::shared_ptr<CascadeAnimationWorld> world, Card* card, float push) {
    co_await engine::Seconds(kFallDelay);
    waste->Move(card);
    engine::View* v = card->view();
    // The card's own movement is off: the world moves it from here.
    if (CardControl* cc = card->cardControl) {
        cc->isMove = false;
        cc->buttonVelocity = {0, 0};
    }
    v->drawAbove = false;
    const engine::Rect rect = v->WorldRect();
    const engine::Vec2 pivot = v->WorldPosition() - rect.Center();
    CascadeBody body(world, rect, kFallGravityScale);
    auto& random = engine::SharedRandom();
    for (Edge e : kEdges) world->SetBounciness(e, 0.5f + 0.7f * random.Value01());
    const int k = random.Range(2, 5);
    body.Push({push * static_cast<float>(k), 0});
    const double start = GameTime();
    while (GameTime() - start < kFallSeconds) {
        co_await engine::NextFrame();
        v->SetWorldPosition(body.Center() + pivot);
    }
    v->SetActive(false);
    waste->cards.clear();
}

}  // namespace

// ------------------------------------------------------------------ WastePile

void WastePile::Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) {
    if (!card || !card->view()) return;
    cards.push_back(card);
    if (card->cardControl) card->cardControl->pile = this;
    engine::View* v = card->view();
    if (view() && v->parent() != view()) {
        const engine::Vec2 world = v->WorldPosition();
        v->SetParent(view());
        v->SetWorldPosition(world);
    }
}

// ------------------------------------------------------------------ set-up

EndGameAnimation::~EndGameAnimation() { *blocking_ = false; }

void EndGameAnimation::Initialize() {
    if (IsInitialized) return;
    SetGameManagerLink();
    engine::View* owner = view();
    if (!owner) return;
    IsInitialized = true;
    if (!board) board = owner->GetComponent<BoardSPDR>();
    if (board) {
        colomns = board->colomns;
        drops = board->drops;
    }
    world_ = std::make_shared<CascadeAnimationWorld>();

    layer = owner->AddChild<engine::View>("EndGameAnimation");
    layer->rect.Stretch();
    // Cards on their way are drawn over the other cards of the show, never over the dialogs.
    layer->layer = true;
    layer->SetActive(false);
    auto addPile = [&](const std::string& name) {
        auto* v = layer->AddChild<engine::View>(name);
        return v;
    };
    engine::View* waste = addPile("WastePile");
    waste->rect.Stretch();
    wastePile = waste->AddComponent<WastePile>();
    circlePile = addPile("CirclePile")->AddComponent<CirclePile>();
    squarePile = addPile("SquarePile")->AddComponent<SquarePile>();
    for (PathPile* p : {static_cast<PathPile*>(circlePile), static_cast<PathPile*>(squarePile)}) {
        p->isFaceUp = true;
        // The cards leave the completed runs by their upper left and go round
        // over the top first.
        p->HorizontalLeftHandEnterPoint = p->HorizontalRightHandEnterPoint = 14;
        p->VerticalLeftHandEnterPoint = p->VerticalRigthHandEnterPoint = 12;
    }
    wastePile->isFaceUp = true;
    circlePile->vertexCount = 36;
    circlePile->speed = 16;
    circlePile->shafleRadius = 120;
    squarePile->vertexCount = 56;
    squarePile->shafleRadius = 120;
    squarePile->HorizontalLeftHandEnterPoint = squarePile->HorizontalRightHandEnterPoint = 0;
    squarePile->VerticalLeftHandEnterPoint = squarePile->VerticalRigthHandEnterPoint = 0;

    // The cover reaches past the screen's margins, like the dialogs' cover.
    locedPanel = layer->AddChild<engine::ImageView>("locedPanel");
    locedPanel->rect.Stretch();
    locedPanel->rect.SetOffsetMin({-200, -200});
    locedPanel->rect.SetOffsetMax({200, 200});
    locedPanel->color = engine::Color::Clear();
    locedPanel->AddComponent<ShowCover>();
    locedPanel->SetActive(false);

    if (engine::View* above = owner->parent()) above->AddComponent<ShowInputGuard>()->blocking = blocking_;
    LayoutPiles();
}

void EndGameAnimation::PlaceLayer() {
    // Over everything of the table and under the dialogs, which the board
    // makes after the show's layer or before it.
    engine::View* owner = view();
    if (!owner || !layer) return;
    engine::View* dialog = owner->FindChild("Dialog");
    if (!dialog) {
        layer->SetAsLastSibling();
        return;
    }
    const int at = dialog->GetSiblingIndex();
    if (layer->GetSiblingIndex() > at) layer->SetSiblingIndex(at);
}

void EndGameAnimation::LayoutPiles() {
    auto* g = gm ? gm : core::GameManager::instance;
    const bool portrait = g && g->isPortrait;
    // A completed run's spot is the size of a card as the table shows it.
    float scale = 1;
    engine::Vec2 card{74, 104};
    if (!drops.empty() && drops.front()) {
        scale = drops.front()->scale;
        card = card * scale;
        if (drops.front()->view()) card = drops.front()->view()->rect.sizeDelta;
    }
    // A path pile is a card's spot at the middle of the screen; its path is
    // the offsets of the cards from there. The radii keep every card of the
    // path on the screen, the diamond's corners a little farther out.
    circlePile->CircleRadius = portrait ? 270 : 250;
    squarePile->pathRadius = portrait ? 290 : 270;
    for (PathPile* p : {static_cast<PathPile*>(circlePile), static_cast<PathPile*>(squarePile)}) {
        p->scale = scale;
        if (engine::View* v = p->view()) {
            v->rect.anchorMin = v->rect.anchorMax = v->rect.pivot = {0.5f, 0.5f};
            v->rect.anchoredPosition = {0, 0};
            v->rect.sizeDelta = card;
        }
        p->Initialize();
    }
    wastePile->scale = scale;
}

// ------------------------------------------------------------------ the show

void EndGameAnimation::Play(std::function<void()> done) {
    Initialize();
    if (!IsInitialized) {
        if (done) done();
        return;
    }
    ResetAnimation();
    done_ = std::move(done);
    if (Motion::Reduced()) {
        // No show for a player who asked for less motion: the victory panel
        // opens, still, on the next frame.
        auto still = [](EndGameAnimation* self) -> engine::Routine {
            co_await engine::NextFrame();
            self->OpenVictory();
        };
        StartCoroutine(still(this));
        return;
    }
    playing_ = true;
    StartCoroutine(AnimateEndGame());
}

engine::Routine EndGameAnimation::AnimateEndGame() {
    PlaceLayer();
    layer->SetActive(true);
    LayoutPiles();
    ClearPiles();
    co_await ShowRoutine();
    ClearPiles();
}

engine::Routine EndGameAnimation::ShowRoutine() {
    co_await engine::Seconds(pause);
    if (engine::View* root = view()->Root()) world_->SetEdges(root->WorldRect());
    for (Edge e : kEdges) world_->EnableEdge(e, true);
    squarePile->lastIndex = 0;
    int code = core::PlayerPrefs::GetInt("_Animatioin", Random);
    circlePile->SetParameters();
    squarePile->SetParameters();
    if (code == Random) code = engine::SharedRandom().Range(Cascade, Square + 1);
    currentCode = code;
    Block(true);
    if (code == Circle) circlePile->isShafle = false;
    if (code == Cascade) {
        // The cards leave the screen at its sides.
        world_->EnableEdge(Edge::Left, false);
        world_->EnableEdge(Edge::Right, false);
    }
    // The last completed run first, each from its top card down: the cards
    // at even places are animated one after the other, the others vanish.
    std::vector<Pile*> order(drops.rbegin(), drops.rend());
    for (Pile* pile : order) {
        if (!pile) continue;
        const std::vector<Card*> run = pile->cards;
        for (int i = static_cast<int>(run.size()) - 1; i >= 0; --i) {
            Card* card = run[static_cast<size_t>(i)];
            if (i % 2 == 0) {
                AnimateCard(card, code);
                co_await engine::Seconds(speedFall);
            } else if (card->view()) {
                card->view()->SetActive(false);
            }
        }
    }
    co_await engine::Seconds(2 * pause);
    for (Edge e : kEdges) world_->EnableEdge(e, false);
    playing_ = false;
    OpenVictory();
    Block(false);
}

void EndGameAnimation::AnimateCard(Card* card, int code) {
    if (!card || !card->view()) return;
    switch (code) {
        case Square:
            card->StartCoroutine(LayOnSquare(squarePile, card));
            break;
        case Circle:
            card->StartCoroutine(JoinCircle(circlePile, card, circleDealPause));
            break;
        case Cascade: {
            auto* g = gm ? gm : core::GameManager::instance;
            const bool portrait = g && g->isPortrait, leftHand = g && g->isLeftHand;
            const int sign = followsTable ? RightwardDirection(portrait, leftHand) : direction;
            card->StartCoroutine(
                Fall(wastePile, world_, card, magnitude * PushFactor(portrait, leftHand, sign)));
            break;
        }
        default:
            break;  // no animation of that name: the show keeps its time
    }
}

float EndGameAnimation::PushFactor(bool portrait, bool leftHand, int direction) {
    const float f = portrait ? 0.5f : 1.5f;
    const bool asIs = portrait ? leftHand : !leftHand;
    return f * static_cast<float>(asIs ? direction : -direction);
}

int EndGameAnimation::RightwardDirection(bool portrait, bool leftHand) {
    return PushFactor(portrait, leftHand, 1) > 0 ? 1 : -1;
}

void EndGameAnimation::OpenVictory() {
    if (done_) {
        auto done = std::move(done_);
        done_ = nullptr;
        done();
    } else if (board && board->Views().dialog) {
        board->Views().dialog->ShowWinGame(board->Views().indicators, board->rule);
    }
}

void EndGameAnimation::Block(bool blocked) {
    if (locedPanel) locedPanel->SetActive(blocked);
    *blocking_ = blocked;
}

void EndGameAnimation::Update() {
    auto* rt = engine::Runtime::Instance();
    if (!rt || !world_ || world_->CardCount() == 0) return;
    world_->Advance(rt->time().deltaTime);
}

// ------------------------------------------------------------------ reset

void EndGameAnimation::ResetAnimation() {
    StopAllCoroutines();
    if (playing_) {
        playing_ = false;
        done_ = nullptr;
    }
    Block(false);
    if (world_)
        for (Edge e : kEdges) world_->EnableEdge(e, false);
    ClearPiles();
}

void EndGameAnimation::ClearPiles() {
    for (Pile* p :
         {static_cast<Pile*>(wastePile), static_cast<Pile*>(circlePile), static_cast<Pile*>(squarePile)})
        if (p) p->cards.clear();
}

void EndGameAnimation::Stop() {
    if (circlePile) circlePile->isStop = true;
}

}  // namespace Spider
