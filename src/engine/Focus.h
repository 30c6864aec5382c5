#pragma once
// The keyboard focus: the one control the keys work, drawn with a ring.
//
// The stops are the controls a pointer could press now: buttons, toggles,
// sliders and text fields that are shown, not greyed and not covered by a
// panel laid over them (a full-screen backdrop, where a press beside a panel
// closes it, is no stop), and the focus areas: components that work the arrow
// keys themselves while they have the focus (the card table). A view marked
// not focusable keeps itself and everything under it out of the stops.
//
// Keys: Tab and Shift+Tab go through the stops in order (the views' focusOrder
// first, then reading order: top to bottom, left to right); an arrow goes to
// the nearest stop that way, or to the focused area; Enter and Space press
// the focused control. The screens see the keys first: a key a screen takes
// for itself (InputSystem::TakeKey) does not reach the focus.
//
// The ring shows only for a player who uses the keys: the first arrow or Tab
// puts it on the first stop, a press of the pointer takes it away. A focused
// control that goes away or is greyed hands the focus to the next stop; one
// that a panel covers hands it to the panel and gets it back when the panel
// closes. A control inside a scroll view is scrolled into sight when it gets
// the focus.
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/Math.h"

namespace engine {

class InputSystem;
class View;

// A component that takes the focus as one stop and works the keys itself
// while it has it.
class FocusArea {
public:
    virtual ~FocusArea() = default;
    // Whether the area can take the focus now.
    virtual bool CanFocus() const { return true; }
    // Where the ring goes, in canvas units: the part of the area the keys work now.
    virtual Rect FocusRect() const = 0;
    // An arrow, "Enter" or "Space" while the area has the focus; true when taken.
    virtual bool OnFocusKey(const std::string& key) = 0;
    // The area got (true) or lost (false) the focus.
    virtual void OnFocusChanged(bool) {}
    // What the ring marks now, in the automation's words.
    virtual std::string FocusName() const = 0;
    // More marks of the area, drawn with the ring (a run picked up).
    virtual void DrawFocus(DrawList&) const {}
};

struct FocusStop {
    View* view = nullptr;
    FocusArea* area = nullptr;  // set for a focus area (view is the area's view)
    Rect rect;                  // where the ring goes
    int order = 0;              // the view's focusOrder
    // Where it stands for the reading order: a row of a list counts where it
    // lies with the list scrolled to its start, so the order keeps still.
    Rect orderRect;
};

class FocusSystem {
public:
    static constexpr Color kRing{1.0f, 0.82f, 0.18f, 1};
    static constexpr Color kRingEdge{0.04f, 0.04f, 0.04f, 1};
    static constexpr float kRingWidth = 4;  // the bright band
    static constexpr float kEdgeWidth = 2;  // the dark edge on each side of it
    static constexpr float kRingGap = 3;    // between the control and the ring

    // This frame's keys, after the screens have seen them.
    void HandleKeys(InputSystem& input, View* root);
    // After layout: the focus follows controls that went, were greyed or were
    // covered, and the ring is placed.
    void Refresh(View* root);
    void Draw(DrawList& list) const;

    // The focused view (a control, or the view of a focus area), or null.
    View* Focused() const { return focused_; }
    FocusArea* FocusedArea() const { return focused_ ? area_ : nullptr; }
    bool IsFocused(const View* v) const { return v && v == focused_; }
    // The focused control's name, or what the focused area marks; "" for none.
    std::string FocusName() const;
    // Gives the focus to a stop (the view of a control or of a focus area), as
    // the keys would; false when it is no stop now. Null takes the focus away.
    bool SetFocus(View* root, View* v);
    // The player went back to the pointer: no focus, no ring.
    void Clear();
    void Forget(const View* v);

    // Every stop under root now, in Tab order.
    static std::vector<FocusStop> Stops(View* root);
    // A ring round a rectangle: a bright band with a dark edge each side.
    static void AddRing(DrawList& list, Rect around, Color color);

private:
    void Focus(const FocusStop* stop);
    bool Move(View* root, const std::string& key);
    void Press();
    void Remember(const FocusStop& s);

    View* focused_ = nullptr;
    FocusArea* area_ = nullptr;
    // A stop that a panel laid over it took the focus from.
    View* covered_ = nullptr;
    // The player works with the keys: the ring comes back when a screen or a
    // panel brings new stops.
    bool keyboard_ = false;
    // Where the focused stop stood in the order, to find the next one when it goes.
    FocusStop last_;
};

}  // namespace engine
