#include "engine/Focus.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "engine/Failure.h"
#include "engine/Input.h"
#include "engine/View.h"
#include "engine/Widgets.h"

namespace engine {

namespace {

bool Within(const View* v, const View* ancestor) {
    for (const View* x = v; x; x = x->parent())
        if (x == ancestor) return true;
    return false;
}

// The scroll view whose content holds v, if any.
ScrollView* ScrollerOf(const View* v) {
    for (const View* x = v ? v->parent() : nullptr; x; x = x->parent())
        if (auto* s = dynamic_cast<ScrollView*>(const_cast<View*>(x));
            s && s->content && Within(v, s->content))
            return s;
    return nullptr;
}

// Whether the pointer could reach the view at some point of the rectangle
// that lies on the screen: a panel laid over it, or the screen's edge, keeps
// it out of reach. For an area, a point where nothing takes the pointer (an
// empty place of the table) is within reach too.
bool Reachable(View* root, const View* v, const Rect& r, bool nothingIsFine = false) {
    const Rect screen = root->WorldRect();
    static constexpr float kAt[][2] = {{0.5f, 0.5f},   {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f},
                                       {0.75f, 0.75f}, {0.5f, 0.9f},   {0.5f, 0.1f}};
    for (const auto& at : kAt) {
        const Vec2 p{r.min.x + r.Width() * at[0], r.min.y + r.Height() * at[1]};
        if (!screen.Contains(p)) continue;
        const View* hit = InputSystem::Raycast(root, p);
        if (Within(hit, v) || (nothingIsFine && !hit)) return true;
    }
    return false;
}

// A control that the keys may work now, before the question of its reach.
bool Pressable(View* v) {
    if (v->WorldAlpha() <= 0.0f || !v->InteractableInHierarchy()) return false;
    if (auto* b = dynamic_cast<ButtonView*>(v)) return b->CanPress() && !b->IsBackdrop();
    if (auto* t = dynamic_cast<ToggleView*>(v)) return t->interactable;
    if (auto* s = dynamic_cast<SliderView*>(v)) return s->interactable;
    return dynamic_cast<InputFieldView*>(v) != nullptr;
}

FocusArea* AreaOf(const View* v) {
    for (const auto& c : v->components())
        if (auto* a = dynamic_cast<FocusArea*>(c.get()); a && c->started()) return a;
    return nullptr;
}

// The stop v makes now, if it is one.
bool StopOf(View* root, View* v, FocusStop& out) {
    out = {};
    if (!v->ActiveInHierarchy()) return false;
    for (const View* x = v; x; x = x->parent())
        if (!x->focusable) return false;
    if (FocusArea* a = AreaOf(v)) {
        bool can = false;
        Guarded(
            v, [] { return std::string("[FocusArea.CanFocus]"); }, [&] { can = a->CanFocus(); });
        if (!can || !v->InteractableInHierarchy()) return false;
        Rect r;
        Guarded(
            v, [] { return std::string("[FocusArea.FocusRect]"); }, [&] { r = a->FocusRect(); });
        if (r.Width() <= 0 || r.Height() <= 0 || !Reachable(root, v, r, true)) return false;
        out = {v, a, r, v->focusOrder, r};
        return true;
    }
    if (!Pressable(v)) return false;
    const Rect r = v->WorldRect();
    if (r.Width() <= 0 || r.Height() <= 0) return false;
    Rect orderRect = r;
    // A row of a list that lies beyond its window is reached by scrolling.
    if (ScrollView* s = ScrollerOf(v)) {
        const Vec2 scale = s->content->parent() ? s->content->parent()->WorldScale() : Vec2{1, 1};
        const Vec2 shift = s->content->rect.anchoredPosition * scale;
        orderRect = {r.min - shift, r.max - shift};
        const Rect window = s->WorldRect();
        const Rect seen{{std::max(r.min.x, window.min.x), std::max(r.min.y, window.min.y)},
                        {std::min(r.max.x, window.max.x), std::min(r.max.y, window.max.y)}};
        const bool inside = seen.Width() > 0 && seen.Height() > 0;
        if (inside ? !Reachable(root, v, seen) : !Reachable(root, s, window)) return false;
    } else if (!Reachable(root, v, r)) {
        return false;
    }
    out = {v, nullptr, r, v->focusOrder, orderRect};
    return true;
}

// Tab order: the views' own order first, then reading order in bands.
auto OrderKey(const FocusStop& s) {
    constexpr float kBand = 24;
    const Vec2 c = s.orderRect.Center();
    return std::make_tuple(s.order > 0 ? 0 : 1, s.order, static_cast<long>(std::floor(-c.y / kBand)), c.x);
}

bool IsArrow(const std::string& k) { return k == "Left" || k == "Right" || k == "Up" || k == "Down"; }

}  // namespace

std::vector<FocusStop> FocusSystem::Stops(View* root) {
    std::vector<FocusStop> stops;
    if (!root) return stops;
    std::function<void(View*)> walk = [&](View* v) {
        if (!v->activeSelf() || !v->focusable) return;
        FocusStop s;
        if (StopOf(root, v, s)) {
            stops.push_back(s);
            if (s.area) return;  // the area works what lies inside it
        }
        for (const auto& c : v->children()) walk(c.get());
    };
    walk(root);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const FocusStop& a, const FocusStop& b) { return OrderKey(a) < OrderKey(b); });
    return stops;
}

void FocusSystem::Remember(const FocusStop& s) { last_ = s; }

void FocusSystem::Focus(const FocusStop* stop) {
    View* v = stop ? stop->view : nullptr;
    FocusArea* a = stop ? stop->area : nullptr;
    if (v == focused_ && a == area_) {
        if (stop) Remember(*stop);
        return;
    }
    if (focused_ && area_) {
        FocusArea* old = area_;
        Guarded(
            focused_, [] { return std::string("[FocusArea.OnFocusChanged]"); },
            [&] { old->OnFocusChanged(false); });
    }
    focused_ = v;
    area_ = a;
    if (!stop) return;
    Remember(*stop);
    if (ScrollView* s = ScrollerOf(v)) {
        // The ring too comes into sight, as far as the list reaches.
        const float m = kRingGap + kRingWidth + 2 * kEdgeWidth;
        const Rect r = v->WorldRect();
        s->ScrollIntoView({{r.min.x, r.min.y - m}, {r.max.x, r.max.y + m}});
    }
    if (a)
        Guarded(
            v, [] { return std::string("[FocusArea.OnFocusChanged]"); }, [&] { a->OnFocusChanged(true); });
    // A text field takes the typing at once, as a click would give it.
    if (auto* field = dynamic_cast<InputFieldView*>(v)) field->Focus();
}

bool FocusSystem::SetFocus(View* root, View* v) {
    if (!v) {
        Clear();
        return true;
    }
    FocusStop s;
    if (!root || !StopOf(root, v, s)) return false;
    keyboard_ = true;
    covered_ = nullptr;
    Focus(&s);
    return true;
}

void FocusSystem::Clear() {
    Focus(nullptr);
    covered_ = nullptr;
    keyboard_ = false;
}

void FocusSystem::Forget(const View* v) {
    auto gone = [&](const View* x) { return x && Within(x, v); };
    if (gone(focused_)) {
        focused_ = nullptr;  // its area goes with it: nothing more is said to it
        area_ = nullptr;
    }
    if (gone(covered_)) covered_ = nullptr;
}

std::string FocusSystem::FocusName() const {
    if (!focused_) return "";
    if (area_) {
        std::string name;
        Guarded(
            focused_, [] { return std::string("[FocusArea.FocusName]"); },
            [&] { name = area_->FocusName(); });
        return name;
    }
    return focused_->name;
}

bool FocusSystem::Move(View* root, const std::string& key) {
    const std::vector<FocusStop> stops = Stops(root);
    if (stops.empty()) return false;
    if (!focused_) {
        // The first key shows where the focus is: the first stop (the last for Shift+Tab).
        Focus(key == "Shift+Tab" ? &stops.back() : &stops.front());
        return true;
    }
    const auto here =
        std::find_if(stops.begin(), stops.end(), [&](const FocusStop& s) { return s.view == focused_; });
    if (key == "Tab" || key == "Shift+Tab") {
        if (here == stops.end()) {
            Focus(&stops.front());
            return true;
        }
        const long n = static_cast<long>(stops.size());
        const long i = here - stops.begin();
        Focus(&stops[static_cast<size_t>((i + (key == "Tab" ? 1 : n - 1)) % n)]);
        return true;
    }
    // An arrow: the nearest stop whose middle lies that way, what lies across
    // the way counting double; a stop beside the focused one across the way
    // (their edges overlap) is nearer than any that is not.
    const Rect from = here != stops.end() ? here->rect : last_.rect;
    const Vec2 c = from.Center();
    const FocusStop* best = nullptr;
    float bestScore = 0;
    for (const FocusStop& s : stops) {
        if (s.view == focused_) continue;
        const Vec2 d = s.rect.Center() - c;
        float along = 0, across = 0;
        bool overlap = false;
        if (key == "Left" || key == "Right") {
            along = key == "Right" ? d.x : -d.x;
            across = std::fabs(d.y);
            overlap = s.rect.min.y < from.max.y && from.min.y < s.rect.max.y;
        } else {
            along = key == "Up" ? d.y : -d.y;
            across = std::fabs(d.x);
            overlap = s.rect.min.x < from.max.x && from.min.x < s.rect.max.x;
        }
        if (along <= 1) continue;
        const float score = along + 2 * across + (overlap ? 0 : 100000);
        if (!best || score < bestScore) {
            best = &s;
            bestScore = score;
        }
    }
    if (!best) return false;  // nothing that way: the focus stays
    Focus(best);
    return true;
}

void FocusSystem::Press() {
    View* v = focused_;
    if (auto* b = dynamic_cast<ButtonView*>(v))
        b->Press();
    else if (auto* t = dynamic_cast<ToggleView*>(v))
        t->Press();
    else if (auto* f = dynamic_cast<InputFieldView*>(v))
        f->Focus();
}

void FocusSystem::HandleKeys(InputSystem& input, View* root) {
    if (input.PointerPressed()) Clear();  // the player went back to the pointer
    if (!root) return;
    // A copy: what is taken goes out of the input's own list.
    const std::vector<std::string> keys = input.KeysPressed();
    for (const std::string& k : keys) {
        const bool tab = k == "Tab" || k == "Shift+Tab";
        const bool press = k == "Enter" || k == "Space";
        if (!tab && !press && !IsArrow(k)) continue;
        if (focused_) {
            FocusStop s;
            if (!StopOf(root, focused_, s)) Refresh(root);
        }
        bool taken = false;
        if (tab || (IsArrow(k) && !focused_)) {
            keyboard_ = true;
            taken = Move(root, k);
        } else if (focused_ && area_) {
            FocusArea* a = area_;
            Guarded(
                focused_, [] { return std::string("[FocusArea.OnFocusKey]"); },
                [&] { taken = a->OnFocusKey(k); });
            if (!taken && IsArrow(k)) taken = Move(root, k);
        } else if (focused_ && IsArrow(k)) {
            if (auto* slider = dynamic_cast<SliderView*>(focused_); slider && (k == "Left" || k == "Right")) {
                const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / 10;
                slider->SetValue(slider->value() + (k == "Right" ? step : -step));
                taken = true;
            } else {
                taken = Move(root, k);
            }
        } else if (focused_ && press) {
            Press();
            taken = true;
        }
        if (taken) input.TakeKey(k);
    }
}

void FocusSystem::Refresh(View* root) {
    if (!root) return;
    if (focused_) {
        FocusStop s;
        if (StopOf(root, focused_, s)) {
            Remember(s);
            return;
        }
        // Still there and pressable, but out of reach: a panel lies over it.
        if (focused_->ActiveInHierarchy() && (area_ || Pressable(focused_))) covered_ = focused_;
        Focus(nullptr);
    }
    if (!keyboard_) return;
    // A stop a panel covered comes back when the panel closes.
    if (covered_) {
        FocusStop s;
        if (StopOf(root, covered_, s)) {
            covered_ = nullptr;
            Focus(&s);
            return;
        }
    }
    const std::vector<FocusStop> stops = Stops(root);
    if (stops.empty()) return;
    // A panel over the focus: its first stop. A stop that went or was greyed:
    // the next one after its place in the order.
    const FocusStop* next = &stops.front();
    if (!covered_ && last_.view) {
        for (const FocusStop& s : stops)
            if (OrderKey(last_) < OrderKey(s)) {
                next = &s;
                break;
            }
    }
    Focus(next);
}

void FocusSystem::AddRing(DrawList& list, Rect r, Color color) {
    auto band = [&](Rect b, float w, Color c) {
        const Rect sides[] = {
            {{b.min.x - w, b.max.y}, {b.max.x + w, b.max.y + w}},  // top
            {{b.min.x - w, b.min.y - w}, {b.max.x + w, b.min.y}},  // bottom
            {{b.min.x - w, b.min.y}, {b.min.x, b.max.y}},          // left
            {{b.max.x, b.min.y}, {b.max.x + w, b.max.y}},          // right
        };
        for (const Rect& s : sides) {
            DrawCommand d;
            d.kind = DrawCommand::Kind::Fill;
            d.rect = s;
            d.color = c;
            list.commands.push_back(d);
        }
    };
    const Rect outer{{r.min.x - kRingGap, r.min.y - kRingGap}, {r.max.x + kRingGap, r.max.y + kRingGap}};
    band(outer, 2 * kEdgeWidth + kRingWidth, kRingEdge);
    const Rect inner{{outer.min.x - kEdgeWidth, outer.min.y - kEdgeWidth},
                     {outer.max.x + kEdgeWidth, outer.max.y + kEdgeWidth}};
    band(inner, kRingWidth, color);
}

void FocusSystem::Draw(DrawList& list) const {
    if (!focused_) return;
    if (area_) {
        FocusArea* a = area_;
        Guarded(
            focused_, [] { return std::string("[FocusArea.DrawFocus]"); }, [&] { a->DrawFocus(list); });
    }
    AddRing(list, last_.rect, kRing);
}

}  // namespace engine
