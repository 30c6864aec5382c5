#include "engine/View.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Draw.h"
#include "engine/Failure.h"
#include "engine/Runtime.h"

namespace engine {

Behaviour::~Behaviour() {
    if (auto* rt = Runtime::Instance()) rt->scheduler().StopAllRoutines(this);
}

void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offsetMax = OffsetMax();
    sizeDelta = offsetMax - v;
    anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offsetMin = OffsetMin();
    sizeDelta = v - offsetMin;
    anchoredPosition = offsetMin + sizeDelta * pivot;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

View::View(std::string n) : name(std::move(n)) {}

View::~View() {
    if (auto* rt = Runtime::Instance()) rt->OnViewDestroyed(this);
    // Components first: their destructors may still look at the view's children.
    components_.clear();
    children_.clear();
}

View* View::Adopt(std::unique_ptr<View> child) {
    if (!child) return nullptr;
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

std::unique_ptr<View> View::Detach() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<View> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void View::SetParent(View* newParent) {
    if (!newParent) throw std::invalid_argument("SetParent: no parent given");
    if (newParent == parent_) {
        SetAsLastSibling();
        return;
    }
    for (View* v = newParent; v; v = v->parent_)
        if (v == this) throw std::invalid_argument("SetParent: a view cannot go under itself");
    auto self = Detach();
    if (!self) throw std::logic_error("SetParent: a root view cannot be moved");
    newParent->Adopt(std::move(self));
}

void View::Destroy() {
    if (auto* rt = Runtime::Instance(); rt && parent_) {
        rt->QueueDestroy(this);
        return;
    }
    if (parent_) Detach();  // the returned owner destroys us
}

int View::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void View::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == index) return;
    auto self = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + index, std::move(self));
}

void View::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}
void View::SetAsFirstSibling() { SetSiblingIndex(0); }

View* View::Find(const std::string& childName) {
    if (name == childName) return this;
    for (auto& c : children_)
        if (View* f = c->Find(childName)) return f;
    return nullptr;
}

View* View::FindChild(const std::string& childName) {
    for (auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

View* View::Root() {
    View* v = this;
    while (v->parent_) v = v->parent_;
    return v;
}

bool View::ActiveInHierarchy() const {
    for (const View* v = this; v; v = v->parent_)
        if (!v->active_) return false;
    return true;
}

Rect View::ParentRect() const { return parent_ ? parent_->WorldRect() : rootRect_; }

Vec2 View::WorldScale() const {
    Vec2 s = rect.scale;
    for (const View* v = parent_; v; v = v->parent_) s = s * v->rect.scale;
    return s;
}

Rect View::WorldRect() const {
    if (!parent_) {
        // A root view fills the canvas, scaled about its centre.
        return rootRect_;
    }
    const Rect p = ParentRect();
    // Children of a scaled parent are laid out in the parent's unscaled units.
    const Vec2 parentScale = parent_->WorldScale();
    const Vec2 pSize{p.Width() / (parentScale.x == 0 ? 1 : parentScale.x),
                     p.Height() / (parentScale.y == 0 ? 1 : parentScale.y)};
    const Vec2 aMin = pSize * rect.anchorMin;
    const Vec2 aMax = pSize * rect.anchorMax;
    const Vec2 size = (aMax - aMin) + rect.sizeDelta;
    const Vec2 pivotLocal = aMin + (aMax - aMin) * rect.pivot + rect.anchoredPosition;
    const Vec2 minLocal = pivotLocal - size * rect.pivot;
    const Vec2 scale = WorldScale();
    const Vec2 pivotWorld = p.min + pivotLocal * parentScale;
    const Vec2 minWorld = pivotWorld - (pivotLocal - minLocal) * scale;
    return {minWorld, minWorld + size * scale};
}

Vec2 View::WorldPosition() const {
    const Rect r = WorldRect();
    return r.min + r.Size() * rect.pivot;
}

void View::SetWorldPosition(Vec2 world) {
    if (!parent_) return;
    const Vec2 now = WorldPosition();
    const Vec2 parentScale = parent_->WorldScale();
    const Vec2 delta = world - now;
    rect.anchoredPosition = rect.anchoredPosition + Vec2{parentScale.x == 0 ? 0 : delta.x / parentScale.x,
                                                         parentScale.y == 0 ? 0 : delta.y / parentScale.y};
}

float View::WorldAlpha() const {
    float a = 1.0f;
    for (const View* v = this; v; v = v->parent_) a *= v->LocalAlpha();
    return a;
}

bool View::RaycastsAllowed() const {
    for (const View* v = this; v; v = v->parent_)
        if (!v->BlocksRaycasts()) return false;
    return true;
}

bool View::InteractableInHierarchy() const {
    for (const View* v = this; v; v = v->parent_)
        if (!v->Interactable()) return false;
    return true;
}

void View::UpdateTree() {
    if (!active_) return;
    for (size_t i = 0; i < components_.size(); ++i) {
        Behaviour* b = components_[i].get();
        // A component that fails is reported and the others still run.
        auto tag = [b](const char* what) {
            return [b, what] { return "[" + TypeName(typeid(*b)) + "." + what + "]"; };
        };
        if (!b->started_) {
            b->started_ = true;
            Guarded(b, tag("Start"), [b] { b->Start(); });
        }
        if (!active_) return;
        Guarded(b, tag("Update"), [b] { b->Update(); });
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateTree();
}

void View::LayoutTree() {
    if (!active_) return;
    LateLayout();
    for (auto& c : children_) c->LayoutTree();
}

void View::DrawTree(DrawList& list) const {
    std::vector<const View*> above;
    DrawPass(list, &above);
    for (const View* v : above) v->DrawPass(list, nullptr);
}

void View::DrawPass(DrawList& list, std::vector<const View*>* above) const {
    if (!active_) return;
    // A layer keeps the views lifted inside it to itself: they pass over its
    // other views, and what is drawn after the layer still covers them.
    std::vector<const View*> lifted;
    std::vector<const View*>* into = (layer && above) ? &lifted : above;
    Draw(list);
    for (auto& c : children_) {
        if (into && c->drawAbove && c->active_)
            into->push_back(c.get());
        else
            c->DrawPass(list, into);
    }
    for (const View* v : lifted) v->DrawPass(list, nullptr);
}

}  // namespace engine
