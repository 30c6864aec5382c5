#include "spider/CardControl.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Motion.h"
#include "spider/Pile.h"

namespace Spider {

namespace {

// A critically damped step from current towards target taking about smoothTime,
// at most maxSpeed units a second, without overshooting; velocity carries the
// motion from frame to frame.
engine::Vec2 SmoothDamp(engine::Vec2 current, engine::Vec2 target, engine::Vec2& velocity, float smoothTime,
                        float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    engine::Vec2 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    if (const float len = change.Length(); len > maxChange && len > 0) change = change * (maxChange / len);
    const engine::Vec2 aim = current - change;
    const engine::Vec2 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    engine::Vec2 out = aim + (change + temp) * decay;
    // Never past the target.
    const engine::Vec2 before = target - current, after = out - target;
    if (before.x * after.x + before.y * after.y > 0) {
        out = target;
        velocity = {0, 0};
    }
    return out;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

constexpr float kNoSpeedLimit = 1e9f;

}  // namespace

BoardSPDR* CardControl::Board() const {
    auto* g = gm ? gm : core::GameManager::instance;
    return g ? Game(g)->board : nullptr;
}

void CardControl::PlaceInPile(Pile* p, engine::Vec2 localPosition, bool showFace, bool isSet,
                              bool isShadowed) {
    pile = p;
    shadow = isShadowed;
    target = localPosition;
    engine::View* v = view();
    if (!v) return;
    if (isSet) {
        // The card is being set up: its glide follows the settings.
        cardSmooth = Motion::GlideSpeedLimit(Motion::Speed());
        reduceMotion = Motion::Reduced();
    }
    if (p && p->view() && v->parent() && v->parent() != p->view()) {
        // Keep the card where it is on screen while it changes parent, so it glides from there.
        const engine::Vec2 world = v->WorldPosition();
        v->SetParent(p->view());
        v->SetWorldPosition(world);
    } else if (p && p->view() && v->parent() == p->view()) {
        v->SetAsLastSibling();
    }
    targetScale = p ? p->scale : 1.0f;
    const bool atOnce = isSet || !engine::Runtime::Instance();
    if (atOnce) {
        isFaceUp = showFace;
        isRotation = false;
        turnAngle = targetTurn = 0;
        currentScale = targetScale;
        v->rect.anchoredPosition = target;
        buttonVelocity = {0, 0};
        isMove = false;
    } else if (reduceMotion) {
        // No glide and no turn: the card is at its place with its new face at once.
        isFaceUp = showFace;
        isRotation = false;
        turnAngle = targetTurn = 0;
        Cut();
    } else {
        // A change of face is a half turn; the picture changes when the card is edge on.
        isRotation = showFace != isFaceUp;
        targetTurn = isRotation ? 180.0f : 0.0f;
        isMove = true;
    }
    if (!picturesRead_)
        ReadPictures();
    else
        ShowSide();
    ApplyScale();
    v->drawAbove = InFlight();
}

void CardControl::Cut() {
    engine::View* v = view();
    if (!v) return;
    const bool moved = v->rect.anchoredPosition != target || currentScale != targetScale;
    v->rect.anchoredPosition = target;
    currentScale = targetScale;
    buttonVelocity = {0, 0};
    isMove = false;
    ApplyScale();
    // A card that changed its place fades in there, so the eye finds it.
    if (moved) {
        fadeLeft_ = Motion::kReducedFadeSeconds;
        ApplyColor();
    }
}

float CardControl::FadeOpacity() const {
    if (fadeLeft_ <= 0) return 1;
    const float t = 1 - fadeLeft_ / Motion::kReducedFadeSeconds;
    return Motion::kReducedFadeFrom + (1 - Motion::kReducedFadeFrom) * t;
}

void CardControl::ApplyScale() {
    if (engine::View* v = view()) {
        // Turning about the vertical axis narrows the card to its edge and back.
        const float turn = std::max(0.02f, std::fabs(std::cos(turnAngle * 3.14159265f / 180.0f)));
        v->rect.scale = {currentScale * turn, currentScale};
    }
}

void CardControl::TurnOverCheck() {
    if (!isRotation) return;
    const float a = std::fmod(std::fmod(turnAngle, 360.0f) + 360.0f, 360.0f);
    if (a < 90.0f || a > 270.0f) return;
    // Edge on: the other picture, turning back to flat.
    turnAngle = -90;
    targetTurn = 0;
    isRotation = false;
    isFaceUp = !isFaceUp;
    ShowSide();
}

namespace {

// Whether a picture of the catalogue was drawn by the build. The answer is
// kept: the pictures do not change while the game runs.
bool PictureExists(const std::string& sprite) {
    static std::unordered_map<std::string, bool> known;
    if (sprite.empty()) return false;
    auto it = known.find(sprite);
    if (it == known.end()) {
        std::error_code ec;
        it = known
                 .emplace(sprite,
                          std::filesystem::is_regular_file(ContentDeliveryManager::PicturePath(sprite), ec))
                 .first;
    }
    return it->second;
}

void Inset(engine::View* v, float by) {
    v->rect.Stretch();
    v->rect.SetOffsetMin({by, by});
    v->rect.SetOffsetMax({-by, -by});
}

}  // namespace

void CardControl::ReadPictures() {
    picturesRead_ = true;
    backSprite.clear();
    faceSprite.clear();
    needBorder = true;
    auto* g = gm ? gm : core::GameManager::instance;
    if (g && Game(g)->contentManager && card) {
        try {
            const ContentDeliveryManager& content = *Game(g)->contentManager;
            backSprite = content.GetCardBackSprite();
            faceSprite = content.GetCardFaceSprite(card->suit + card->rank);
            needBorder = content.IsChosenDeckNeedBorder();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("[CardControl.ReadPictures] error = ") + e.what());
        }
    }
    if (!PictureExists(backSprite)) backSprite.clear();
    if (!PictureExists(faceSprite)) faceSprite.clear();
    ShowSide();
}

void CardControl::ShowSide() {
    engine::View* v = view();
    if (!v || !card) return;
    const std::string& picture = ShownPicture();
    auto* face = dynamic_cast<engine::ImageView*>(v->FindChild("Face"));
    if (face) {
        face->SetActive(!picture.empty());
        face->picture = picture;
        Inset(face, kFaceInset);
    }
    // The border: the card's own outline drawn dark behind the picture, so it
    // follows the picture's rounded corners. A back always has one.
    if (auto* border = dynamic_cast<engine::ImageView*>(v->FindChild("Border"))) {
        border->SetActive(!isFaceUp || needBorder);
        border->picture = picture;
        border->color = kBorderTint;
        Inset(border, isFaceUp ? 0 : kFaceDownBorder);
    }
    // Without its picture the card is still readable: white paper with the
    // rank and suit in the corner, or a plain blue back.
    if (auto* plain = dynamic_cast<engine::ImageView*>(v->FindChild("Background"))) {
        plain->SetActive(picture.empty());
        plain->picture.clear();
        Inset(plain, kFaceInset);
        if (auto* label = dynamic_cast<engine::TextView*>(plain->FindChild("Label"))) {
            label->SetActive(isFaceUp);
            static const std::pair<const char*, const char*> symbols[] = {
                {"H", "\u2665"}, {"D", "\u2666"}, {"C", "\u2663"}, {"S", "\u2660"}};
            std::string symbol = card->suit;
            for (auto& [letter, glyph] : symbols)
                if (card->suit == letter) symbol = glyph;
            label->text = (card->rank == "T" ? std::string("10") : card->rank) + symbol;
            const bool red = card->suit == "H" || card->suit == "D";
            label->color = red ? engine::Color{0.8f, 0.05f, 0.05f, 1} : engine::Color{0.08f, 0.08f, 0.08f, 1};
        }
    }
    // The shadow is the card's own picture: the outline of its back, dark and
    // see-through, showing round the picture where the pile asks for it.
    if (auto* image = dynamic_cast<engine::ImageView*>(v)) image->picture = backSprite;
    ApplyColor();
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
    engine::View* v = view();
    if (!v) return;
    // The hint tint greys what shows of the card: its picture, or the plain stand-in.
    // A refused card (with "Reduce motion") tints instead of shaking.
    engine::Color tint = refused_ ? kRefusalTint : tinted ? kTint : engine::Color::White();
    const float opacity = FadeOpacity();
    tint.a *= opacity;
    if (auto* face = dynamic_cast<engine::ImageView*>(v->FindChild("Face"))) face->color = tint;
    if (auto* plain = dynamic_cast<engine::ImageView*>(v->FindChild("Background")))
        plain->color = isFaceUp ? tint
                                : engine::Color{kPlainBack.r * tint.r, kPlainBack.g * tint.g,
                                                kPlainBack.b * tint.b, kPlainBack.a * opacity};
    if (auto* border = dynamic_cast<engine::ImageView*>(v->FindChild("Border")))
        border->color = {kBorderTint.r, kBorderTint.g, kBorderTint.b, kBorderTint.a * opacity};
    if (auto* image = dynamic_cast<engine::ImageView*>(v))
        image->color =
            shadow ? engine::Color{kShadowTint.r, kShadowTint.g, kShadowTint.b, kShadowTint.a * opacity}
                   : engine::Color{0, 0, 0, 0};
}

void CardControl::FollowCard(CardControl* leader) {
    if (!leader || !leader->view() || !view()) return;
    followedCard = leader;
    followerMargin = leader->view()->WorldPosition() - view()->WorldPosition();
    view()->drawAbove = true;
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
    if (reduceMotion || Motion::Reduced()) {
        // No movement: the card tints for a moment, a new refusal starting it afresh.
        refused_ = true;
        ApplyColor();
        auto tint = [](CardControl* self) -> engine::Routine {
            co_await engine::Seconds(Motion::kRefusalSeconds);
            self->refusal_ = 0;
            self->refused_ = false;
            self->ApplyColor();
        };
        if (refusal_ != 0)
            if (auto* rt = engine::Runtime::Instance()) rt->scheduler().Stop(refusal_);
        refusal_ = StartCoroutine(tint(this));
        return;
    }
    shaking_ = true;
    if (pile && pile->view()) pile->view()->SetAsLastSibling();
    isMove = false;
    view()->drawAbove = true;
    bool powerSaving = false;
    try {
        powerSaving = core::PlayerPrefs::GetInt("_PowerSavings", 0) != 0;
    } catch (const std::exception&) {
    }
    const float step = powerSaving ? shakerStepPowerSaving : shakerStep;
    auto shake = [](CardControl* self, float step) -> engine::Routine {
        engine::View* v = self->view();
        const engine::Vec2 start = v->rect.anchoredPosition;
        const float width = self->shakerWidth;
        // Left to the width, right from there to twice the width, left from
        // there to one and a half: one step a frame.
        const float legs[] = {-width, 2 * width, -1.5f * width};
        for (float leg : legs) {
            const float from = v->rect.anchoredPosition.x;
            while (std::fabs(v->rect.anchoredPosition.x - from) < std::fabs(leg)) {
                co_await engine::NextFrame();
                v->rect.anchoredPosition.x += leg < 0 ? -step : step;
            }
        }
        v->rect.anchoredPosition = start - engine::Vec2{4, 0};
        co_await engine::Seconds(self->shakerPause);
        v->rect.anchoredPosition = start;
        co_await engine::Seconds(self->shakerPause);
        self->shaking_ = false;
        self->isMove = true;
    };
    StartCoroutine(shake(this, step));
}

void CardControl::Update() {
    engine::View* v = view();
    auto* rt = engine::Runtime::Instance();
    if (!v || !rt) return;
    const float dt = static_cast<float>(rt->time().deltaTime);
    if (fadeLeft_ > 0) {
        fadeLeft_ = std::max(0.0f, fadeLeft_ - dt);
        ApplyColor();
    }
    if (followedCard && followedCard->view()) {
        v->SetWorldPosition(followedCard->view()->WorldPosition() - followerMargin);
    } else if (isPlayerDrag) {
        // A dragged card follows the pointer a little behind it.
        v->SetWorldPosition(
            SmoothDamp(v->WorldPosition(), newPos, buttonVelocity, smoothTime, kNoSpeedLimit, dt));
        TrackDropTargets(v->WorldRect());
    } else if (isMove && !shaking_ && reduceMotion) {
        // Back from a drag, or let go by a leader: no glide either.
        turnAngle = targetTurn = 0;
        isRotation = false;
        Cut();
    } else if (isMove && !shaking_) {
        v->rect.anchoredPosition =
            SmoothDamp(v->rect.anchoredPosition, target, buttonVelocity, kGlideSmoothTime, cardSmooth, dt);
        // The last two units of the damped tail are not worth a frame of their own.
        if ((target - v->rect.anchoredPosition).Length() < 2.0f) v->rect.anchoredPosition = target;
        turnAngle = MoveTowards(turnAngle, targetTurn, cardSmooth * 0.5f * dt);
        currentScale = MoveTowards(currentScale, targetScale, cardSmooth * 0.002f * dt);
        TurnOverCheck();
        ApplyScale();
        if (v->rect.anchoredPosition == target && turnAngle == targetTurn && currentScale == targetScale &&
            !isRotation) {
            isMove = false;
            buttonVelocity = {0, 0};
        }
    }
    v->drawAbove = InFlight();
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
    newPos = d.position + offset + dynaicoffset;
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
        newPos = d.position + offset + dynaicoffset;
        if (b && b->DragTarget() && b->DragTarget() != pile) MarkColumn(b->DragTarget(), false);
        if (b) b->SetDragTarget(pile);
        inside_.clear();
        TrackDropTargets(HeadingRect());
        isMove = false;
        isPlayerDrag = false;
        inside_.clear();
        buttonVelocity = {0, 0};
        dynaicoffset = {0, 0};
        if (b && b->DragTarget() && b->DragTarget()->cards.empty()) MarkColumn(b->DragTarget(), false);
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

void CardControl::MarkColumn(Pile* column, bool marked) {
    if (!column) return;
    if (column->cards.empty()) {
        if (auto* marker = dynamic_cast<engine::ImageView*>(column->view()))
            // Let go, the marker takes the look of every other empty spot again.
            marker->color = marked ? kMarkerTarget : BoardSPDR::PlaceHolderColor();
    } else if (Card* top = column->TopCard(); top && top->cardControl) {
        top->cardControl->setCardColor(marked ? 1 : 0);
    }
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
            Pile* previous = b->DragTarget();
            const bool takes =
                col->cards.empty() || (col != previous && col->TopCard()->isFlip && b->isCardFit(card, col));
            // A column that does not take the run leaves the previous candidate marked.
            if (!takes) continue;
            if (previous && previous != pile && previous != col) MarkColumn(previous, false);
            b->SetDragTarget(col);
            MarkColumn(col, true);
        } else if (!now && before) {
            inside_.erase(col);
            MarkColumn(col, false);
            if (b->DragTarget() == col) b->SetDragTarget(pile);
        }
    }
}

}  // namespace Spider
