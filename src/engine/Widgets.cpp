#include "engine/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/Failure.h"
#include "engine/Runtime.h"

namespace engine {

// ---------------------------------------------------------------- image, text

void ImageView::Draw(DrawList& list) const {
    const float alpha = color.a * WorldAlpha();
    if (alpha <= 0.0f) return;
    DrawCommand c;
    c.kind = picture.empty() ? DrawCommand::Kind::Fill : DrawCommand::Kind::Image;
    c.rect = WorldRect();
    c.rotation = rect.rotation;
    c.pivot = rect.pivot;
    c.color = color;
    c.color.a = alpha;
    c.picture = picture;
    c.preserveAspect = preserveAspect;
    list.commands.push_back(std::move(c));
}

int FitTextSize(int size, int minSize, int boxWidth, int boxHeight,
                const std::function<std::pair<int, int>(int size)>& measure) {
    if (boxWidth < 1 || boxHeight < 1 || size <= minSize) return size;
    auto fits = [&](int s) {
        const auto [w, h] = measure(s);
        return w <= boxWidth && h <= boxHeight;
    };
    if (fits(size)) return size;
    // The largest size that fits, by halving the range: a text grows with its size.
    int lo = std::max(1, minSize), hi = size - 1;
    int best = lo;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

void TextView::Draw(DrawList& list) const {
    float alpha = color.a * WorldAlpha();
    // The caption of a button that cannot be pressed is greyed with it.
    for (const View* p = parent(); p; p = p->parent())
        if (auto* b = dynamic_cast<const ButtonView*>(p); b && !b->interactable) alpha *= 0.4f;
    if (alpha <= 0.0f || text.empty()) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.rect = WorldRect();
    c.rotation = rect.rotation;
    c.pivot = rect.pivot;
    c.color = color;
    c.color.a = alpha;
    c.text = text;
    c.fontSize = fontSize * WorldScale().y;
    c.bold = bold;
    c.font = font;
    c.hAlign = hAlign;
    c.vAlign = vAlign;
    c.wrap = wrap;
    c.label = parent() ? parent()->name + "/" + name : name;
    list.commands.push_back(std::move(c));
}

// ---------------------------------------------------------------- button

TextView* ButtonView::Caption() const {
    for (const auto& child : children())
        if (auto* t = dynamic_cast<TextView*>(child.get())) return t;
    return nullptr;
}

bool ButtonView::CanPress() const { return interactable && ActiveInHierarchy() && InteractableInHierarchy(); }

bool ButtonView::Press() {
    if (!CanPress()) return false;
    // Each listener is on its own: one that fails is reported, the next still runs.
    onClick.InvokeEach([this](std::exception_ptr e) { ReportFailure(this, "[" + name + ".onClick]", e); });
    return true;
}

bool ButtonView::OnPointerClick(const PointerEventData&) { return Press(); }

bool ButtonView::IsBackdrop() const {
    const View* top = this;
    while (top->parent()) top = top->parent();
    const Rect r = WorldRect(), screen = top->WorldRect();
    return r.min.x <= screen.min.x && r.min.y <= screen.min.y && r.max.x >= screen.max.x &&
           r.max.y >= screen.max.y;
}

bool ButtonView::ShowsHover() const { return highlightOnHover && CanPress() && !IsBackdrop(); }

bool ButtonView::Focused() const {
    auto* rt = Runtime::Instance();
    return rt && rt->focus().IsFocused(this) && CanPress();
}

bool ButtonView::Hovered() const {
    auto* rt = Runtime::Instance();
    return rt && rt->input().Hovered() == this && ShowsHover();
}

void ButtonView::Draw(DrawList& list) const {
    const size_t before = list.commands.size();
    ImageView::Draw(list);
    if (list.commands.size() == before) return;
    // A button that cannot be pressed is drawn dimmed.
    if (!interactable) list.commands.back().color.a *= 0.5f;
    if (Hovered() || Focused()) {
        // The glow takes the button's own shape: its picture's outline, or its fill.
        DrawCommand glow = list.commands.back();
        glow.silhouette = glow.kind == DrawCommand::Kind::Image;
        glow.color = kHoverGlow;
        glow.color.a *= WorldAlpha();
        list.commands.push_back(std::move(glow));
    }
}

// ---------------------------------------------------------------- toggle

ToggleView::~ToggleView() {
    if (group_) group_->Unregister(this);
}

void ToggleView::SetGroup(ToggleGroup* g) {
    if (group_) group_->Unregister(this);
    group_ = g;
    if (group_) group_->Register(this);
}

void ToggleView::SetIsOn(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    if (graphic) graphic->SetActive(on);
    if (on && group_) group_->NotifyOn(this);
    if (notify) onValueChanged.Invoke(on);
}

bool ToggleView::Press() {
    if (!interactable || !ActiveInHierarchy() || !InteractableInHierarchy()) return false;
    if (isOn_ && group_ && !group_->allowSwitchOff) return true;  // stays on
    SetIsOn(!isOn_);
    return true;
}

void ToggleView::LateLayout() {
    if (graphic) graphic->SetActive(isOn_);
}

ToggleGroup::~ToggleGroup() {
    for (ToggleView* t : toggles_) t->group_ = nullptr;
}

void ToggleGroup::Register(ToggleView* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(ToggleView* t) {
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end());
}

void ToggleGroup::NotifyOn(ToggleView* on) {
    for (ToggleView* t : toggles_)
        if (t != on && t->isOn()) t->SetIsOn(false);
}

ToggleView* ToggleGroup::ActiveToggle() const {
    for (ToggleView* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

// ---------------------------------------------------------------- slider

void SliderView::SetValue(float v, bool notify) {
    float clamped = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) clamped = std::round(clamped);
    if (clamped == value_) return;
    value_ = clamped;
    if (notify) onValueChanged.Invoke(value_);
}

float SliderView::NormalizedValue() const {
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

bool SliderView::OnPointerDown(const PointerEventData& d) {
    if (!interactable || !InteractableInHierarchy()) return false;
    SetFromPoint(d.position);
    return true;
}

void SliderView::SetFromPoint(Vec2 p) {
    const Rect r = WorldRect();
    if (r.Width() <= 0) return;
    const float t = std::clamp((p.x - r.min.x) / r.Width(), 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void SliderView::LateLayout() {
    const float t = NormalizedValue();
    if (fill) {
        fill->rect.anchorMin = {0, 0};
        fill->rect.anchorMax = {t, 1};
        fill->rect.sizeDelta = {0, 0};
        fill->rect.anchoredPosition = {0, 0};
    }
    if (handle) {
        handle->rect.anchorMin = handle->rect.anchorMax = {t, 0.5f};
        handle->rect.anchoredPosition = {0, 0};
    }
}

// ---------------------------------------------------------------- input field

void InputFieldView::SetText(const std::string& t) {
    std::string v = t;
    if (digitsOnly) {
        std::string d;
        for (char c : v)
            if ((c >= '0' && c <= '9') || (c == '-' && d.empty())) d += c;
        v = d;
    }
    if (characterLimit && v.size() > characterLimit) v.resize(characterLimit);
    if (v == text_) return;
    text_ = v;
    onValueChanged.Invoke(text_);
}

void InputFieldView::AppendText(const std::string& t) { SetText(text_ + t); }

void InputFieldView::Backspace() {
    if (text_.empty()) return;
    // Remove one whole UTF-8 character.
    size_t n = text_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80) --n;
    SetText(text_.substr(0, n));
}

void InputFieldView::EndEdit() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

bool InputFieldView::OnPointerClick(const PointerEventData&) {
    if (!InteractableInHierarchy()) return false;
    focused_ = true;
    return true;
}

void InputFieldView::Focus() {
    if (!InteractableInHierarchy()) return;
    focused_ = true;
    if (auto* rt = Runtime::Instance()) {
        auto* other = dynamic_cast<InputFieldView*>(rt->input().FocusedInput());
        if (other && other != this) other->EndEdit();
        rt->input().SetFocusedInput(this);
    }
}

std::string InputFieldView::ShownText() const {
    std::string shown;
    if (masked) {
        // One dot for every character, however many bytes it takes.
        for (unsigned char c : text_)
            if ((c & 0xC0) != 0x80) shown += "\u2022";
    } else {
        shown = text_;
    }
    if (focused_) return shown + "|";
    return shown.empty() ? placeholder : shown;
}

void InputFieldView::LateLayout() {
    if (textView) textView->text = ShownText();
}

// ---------------------------------------------------------------- layout

void LayoutGroup::LateLayout() {
    std::vector<View*> items;
    for (auto& c : children())
        if (c->activeSelf()) items.push_back(c.get());
    if (reverse) std::reverse(items.begin(), items.end());
    float cursor = padding;
    for (View* v : items) {
        if (direction == Direction::Horizontal) {
            v->rect.anchorMin = v->rect.anchorMax = {0, 0.5f};
            v->rect.pivot = {0, 0.5f};
            v->rect.anchoredPosition = {cursor, 0};
            cursor += v->rect.sizeDelta.x * v->rect.scale.x + spacing;
        } else {
            v->rect.anchorMin = v->rect.anchorMax = {0.5f, 1};
            v->rect.pivot = {0.5f, 1};
            v->rect.anchoredPosition = {0, -cursor};
            cursor += v->rect.sizeDelta.y * v->rect.scale.y + spacing;
        }
    }
}

// ---------------------------------------------------------------- scroll

void ScrollView::OnDrag(const PointerEventData& d) {
    if (!content) return;
    const Vec2 s = WorldScale();
    if (horizontal) content->rect.anchoredPosition.x += d.delta.x / (s.x == 0 ? 1 : s.x);
    if (vertical) content->rect.anchoredPosition.y += d.delta.y / (s.y == 0 ? 1 : s.y);
    Clamp();
    onValueChanged.Invoke(NormalizedPosition());
}

bool ScrollView::ScrollIntoView(const Rect& r) {
    if (!content) return false;
    const Rect window = WorldRect();
    const Vec2 s = WorldScale();
    Vec2 shift{0, 0};  // in canvas units, how far the content moves
    if (horizontal) {
        if (r.min.x < window.min.x)
            shift.x = window.min.x - r.min.x;
        else if (r.max.x > window.max.x)
            shift.x = std::max(window.max.x - r.max.x, window.min.x - r.min.x);
    }
    if (vertical) {
        if (r.max.y > window.max.y)
            shift.y = window.max.y - r.max.y;
        else if (r.min.y < window.min.y)
            shift.y = std::min(window.min.y - r.min.y, window.max.y - r.max.y);
    }
    if (shift.x == 0 && shift.y == 0) return false;
    const Vec2 before = content->rect.anchoredPosition;
    content->rect.anchoredPosition.x += shift.x / (s.x == 0 ? 1 : s.x);
    content->rect.anchoredPosition.y += shift.y / (s.y == 0 ? 1 : s.y);
    Clamp();
    if (content->rect.anchoredPosition == before) return false;
    onValueChanged.Invoke(NormalizedPosition());
    return true;
}

bool ScrollView::OnScroll(const PointerEventData& d) {
    if (!content || !InteractableInHierarchy()) return false;
    // The wheel turned up (away from the player) goes back towards the start.
    Vec2 turn = d.scrollDelta;
    if (horizontal && !vertical && turn.x == 0) turn.x = -turn.y;
    if (vertical) content->rect.anchoredPosition.y -= turn.y * wheelStep;
    if (horizontal) content->rect.anchoredPosition.x -= turn.x * wheelStep;
    Clamp();
    onValueChanged.Invoke(NormalizedPosition());
    return true;
}

void ScrollView::Clamp() {
    if (!content) return;
    const Vec2 view = rect.sizeDelta;
    const Vec2 size = content->rect.sizeDelta;
    // Content hangs from the top-left corner of the window.
    const float maxX = 0, minX = std::min(0.0f, view.x - size.x);
    const float minY = 0, maxY = std::max(0.0f, size.y - view.y);
    content->rect.anchoredPosition.x = std::clamp(content->rect.anchoredPosition.x, minX, maxX);
    content->rect.anchoredPosition.y = std::clamp(content->rect.anchoredPosition.y, minY, maxY);
}

Vec2 ScrollView::NormalizedPosition() const {
    if (!content) return {0, 0};
    const float rangeX = std::max(0.0f, content->rect.sizeDelta.x - rect.sizeDelta.x);
    const float rangeY = std::max(0.0f, content->rect.sizeDelta.y - rect.sizeDelta.y);
    return {rangeX > 0 ? -content->rect.anchoredPosition.x / rangeX : 0,
            rangeY > 0 ? content->rect.anchoredPosition.y / rangeY : 0};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
    if (!content) return;
    const float rangeX = std::max(0.0f, content->rect.sizeDelta.x - rect.sizeDelta.x);
    const float rangeY = std::max(0.0f, content->rect.sizeDelta.y - rect.sizeDelta.y);
    content->rect.anchoredPosition = {-p.x * rangeX, p.y * rangeY};
    Clamp();
}

}  // namespace engine
