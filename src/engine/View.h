#pragma once
// The view tree: every thing on screen is a View with a rectangle transform,
// children in sibling order (later siblings are drawn above earlier ones), an
// active flag and a name. Components (Behaviour) attach game logic to a view;
// they get Start once and Update every frame while the view is active.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"

namespace engine {

class View;
struct PointerEventData;
struct DrawList;

// Receives pointer events delivered to the view under the pointer. Each
// operation answers true when it took the event; the event then goes no
// further up the tree.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool OnPointerDown(const PointerEventData&) { return false; }
    virtual bool OnPointerUp(const PointerEventData&) { return false; }
    virtual bool OnPointerClick(const PointerEventData&) { return false; }
    virtual bool OnBeginDrag(const PointerEventData&) { return false; }
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    // A turn of the wheel over the view; true when taken.
    virtual bool OnScroll(const PointerEventData&) { return false; }
};

// Game logic attached to a view. Its routines are stopped when it is destroyed.
class Behaviour : public PointerHandler {
public:
    virtual ~Behaviour();
    View* view() const { return view_; }
    bool started() const { return started_; }
    virtual void Start() {}
    virtual void Update() {}

private:
    friend class View;
    View* view_ = nullptr;
    bool started_ = false;
};

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise; drawn, not used for hit tests

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Stretch over the whole parent.
    void Stretch();
};

class View {
public:
    explicit View(std::string name = "View");
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    std::string name;
    RectTransform rect;
    bool raycastTarget = false;  // can be hit by the pointer
    // Drawn, with its subtree, after the whole tree it belongs to: a card in
    // flight passes over every pile, whatever their order. Inside such a
    // subtree the flag has no further effect.
    bool drawAbove = false;
    // The views of this subtree drawn above are drawn at the end of this view,
    // not of the whole tree (a card in flight stays under the dialogs).
    bool layer = false;
    // Keyboard focus (engine/Focus.h): a view that is not focusable keeps
    // itself and its subtree out of the focus stops; a focusOrder above 0
    // puts the view's stops before the others, in that order, for Tab.
    bool focusable = true;
    int focusOrder = 0;

    // ---- tree ----
    View* parent() const { return parent_; }
    const std::vector<std::unique_ptr<View>>& children() const { return children_; }
    template <typename T, typename... A>
    T* AddChild(A&&... args) {
        auto v = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = v.get();
        Adopt(std::move(v));
        return raw;
    }
    View* Adopt(std::unique_ptr<View> child);
    // Moves this view under another parent, as its last child, keeping its
    // transform values. A null parent is refused.
    void SetParent(View* newParent);
    // Removes this view from its parent and answers it (the caller now owns it).
    std::unique_ptr<View> Detach();
    // Destroys this view, its children and their components, at once.
    void Destroy();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    View* Find(const std::string& childName);       // depth-first, this view included
    View* FindChild(const std::string& childName);  // direct children only
    View* Root();

    // ---- activity ----
    bool activeSelf() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    bool ActiveInHierarchy() const;

    // ---- components ----
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        raw->view_ = this;
        components_.push_back(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const View* v = this; v; v = v->parent_)
            if (auto* t = v->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

    // ---- geometry ----
    // The rectangle in canvas units, with the scales of this view and its parents applied.
    Rect WorldRect() const;
    // The product of the scales from the root down to this view.
    Vec2 WorldScale() const;
    // The world position of the pivot.
    Vec2 WorldPosition() const;
    // Places the pivot at a world position (changes anchoredPosition).
    void SetWorldPosition(Vec2 world);
    // Root views take this rectangle as their parent rectangle (the canvas).
    void SetRootRect(Rect r) { rootRect_ = r; }

    // ---- opacity (opacity groups multiply it for their subtree) ----
    virtual float LocalAlpha() const { return 1.0f; }
    virtual bool BlocksRaycasts() const { return true; }
    virtual bool Interactable() const { return true; }
    float WorldAlpha() const;
    bool RaycastsAllowed() const;  // no group above blocks the pointer
    bool InteractableInHierarchy() const;

    // ---- drawing and input ----
    // Adds this view's own drawing (not its children's) to the list.
    virtual void Draw(DrawList& list) const {}
    // The view itself may take pointer events (buttons, toggles, sliders...).
    virtual PointerHandler* SelfHandler() { return nullptr; }
    // Per-frame work of the view itself (layout groups, sliders).
    virtual void LateLayout() {}

    // Runs Start (once) and Update of every active component in this subtree.
    void UpdateTree();
    // Arranges layout groups in this subtree.
    void LayoutTree();
    void DrawTree(DrawList& list) const;

private:
    // Draws the subtree; views drawn above the rest go to `above` when it is given.
    void DrawPass(DrawList& list, std::vector<const View*>* above) const;
    Rect ParentRect() const;
    View* parent_ = nullptr;
    std::vector<std::unique_ptr<View>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    bool active_ = true;
    Rect rootRect_{{0, 0}, {1280, 720}};
};

}  // namespace engine
