#pragma once
// One pointer model for touch and mouse. The backend turns its raw events into
// InputEvents in canvas units; the input system finds the view under the
// pointer and delivers press, click, begin-drag, drag and end-drag to the first
// handler that takes them, walking from that view towards the root. A press
// that moves farther than the drag threshold becomes a drag; otherwise a
// release over the same handler is a click. The back key (Escape on desktop,
// the system back button on phones) is seen by polling BackPressed() during the
// frame it arrived, and so are the keys of a keyboard, by name: "H", "Space",
// "Backspace", "Ctrl+Z", "Shift+H" (modifiers in the order Ctrl, Alt, Shift).
// Enter ends the edit of a focused text field; otherwise it is the key
// "Enter". Tab and Shift+Tab leave a text field and are keys like the others.
// A turn of the mouse wheel (or a two-finger swipe of a touchpad) goes to the
// first handler that takes it from the view under the pointer towards the
// root, whether or not a button is held.
//
// A mouse also hovers: the button under a resting mouse pointer is the hovered
// one (ButtonView draws its highlight), found again every frame, so a button
// that appears under the pointer or moves away from it follows at once. A
// finger never hovers: a touch ends the hover, as does the mouse leaving the
// window.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class View;
class PointerHandler;

struct PointerEventData {
    Vec2 position;  // canvas units
    Vec2 pressPosition;
    Vec2 delta;              // since the previous event of this press
    View* hit = nullptr;     // the view under the pointer (may be null)
    View* target = nullptr;  // the view whose handler receives the event
    // A wheel's turn in notches: x to the right, y away from the player (up);
    // a touchpad gives fractions.
    Vec2 scrollDelta;
};

struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Back,
        Quit,
        Pause,
        Resume,
        TextInput,
        Submit,
        Key,
        Wheel,
        PointerLeave  // the mouse left the window
    };
    Kind kind = Kind::PointerMove;
    Vec2 position;
    std::string text;
    Vec2 scroll;         // Wheel: the turn, as PointerEventData::scrollDelta
    bool touch = false;  // pointer events of a finger rather than a mouse
};

// Whole steps of the wheel for what turns a page at a time: adds up the turns
// (a touchpad gives fractions) and answers the whole notches among them, at
// most one either way per turn, keeping the rest for the next. The wheel
// turned towards the player, or to the right, counts forwards (the next page).
class WheelSteps {
public:
    int Add(Vec2 scrollDelta);

private:
    float rest_ = 0;
};

class InputSystem {
public:
    float dragThreshold = 10.0f;  // canvas units

    void BeginFrame() {
        backPressed_ = false;
        pointerPressed_ = false;
        keys_.clear();
    }
    // Delivers one event to the tree under root (the current scene's canvas).
    void Process(const InputEvent& e, View* root);
    bool BackPressed() const { return backPressed_; }
    void PressBack() { backPressed_ = true; }
    // A key pressed during this frame; keys typed into a focused text field are
    // the field's alone.
    bool KeyPressed(const std::string& name) const {
        return std::find(keys_.begin(), keys_.end(), name) != keys_.end();
    }
    const std::vector<std::string>& KeysPressed() const { return keys_; }
    // Takes a key pressed during this frame for the caller alone: whoever
    // looks later this frame (the keyboard focus) no longer sees it. False
    // when it was not pressed.
    bool TakeKey(const std::string& name) {
        const auto it = std::find(keys_.begin(), keys_.end(), name);
        if (it == keys_.end()) return false;
        keys_.erase(it);
        return true;
    }
    // A press of the pointer (mouse or finger) came during this frame.
    bool PointerPressed() const { return pointerPressed_; }

    // The top-most view under a point that takes the pointer, or null.
    static View* Raycast(View* root, Vec2 point);
    // Forget a view that is going away (and everything that points into it).
    void Forget(const View* v);

    // The view whose handler took the last turn of the wheel (null when none did).
    View* LastScrolled() const { return scrolled_; }

    bool IsPressed() const { return pressed_; }
    bool IsDragging() const { return dragHandler_ != nullptr; }
    View* FocusedInput() const { return focused_; }
    void SetFocusedInput(View* v) { focused_ = v; }

    // The button the mouse pointer rests over, or null (no mouse over the
    // window, a touch screen, a drag under way, or nothing to press there).
    View* Hovered() const { return hovered_; }
    // Finds the hovered button again at the mouse's last place: the runtime
    // calls it once a frame after layout, when views may have moved.
    void UpdateHover(View* root);

private:
    struct Found {
        PointerHandler* handler = nullptr;
        View* view = nullptr;
    };
    // Offers an event to the handlers from a view towards the root; what names
    // the event in the tag of a failure.
    template <typename F>
    static Found Deliver(View* from, const char* what, F&& call);

    bool backPressed_ = false;
    bool pointerPressed_ = false;
    std::vector<std::string> keys_;
    bool pressed_ = false;
    Vec2 pressPos_, lastPos_;
    View* pressHit_ = nullptr;
    Found pressHandler_;
    bool mayClick_ = false;
    PointerHandler* dragHandler_ = nullptr;
    View* dragView_ = nullptr;
    View* focused_ = nullptr;
    View* scrolled_ = nullptr;
    // The mouse: whether it is over the window, where, and the button it hovers.
    void MouseAt(const InputEvent& e, View* root);
    bool mouseIn_ = false;
    Vec2 mousePos_;
    View* hovered_ = nullptr;
};

}  // namespace engine
