#pragma once
// The kinds of view the screens are made of.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Draw.h"
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/View.h"

namespace engine {

// A picture (by name) drawn with a tint; an empty name draws the tint as a fill.
class ImageView : public View {
public:
    explicit ImageView(std::string name = "Image") : View(std::move(name)) { raycastTarget = true; }
    std::string picture;
    Color color = Color::White();
    bool preserveAspect = false;
    void Draw(DrawList& list) const override;
};

// Texts never spill out of their box: a backend that can measure a text lays
// it out at the largest font size, between the asked size and minFitScale of
// it, at which it fits (wrapped at the box width when it wraps). `measure`
// gives the width and height a text takes at a size; sizes are in pixels.
// Answers minSize when even that does not fit, and size when the box is empty.
constexpr float kMinFitScale = 0.5f;
int FitTextSize(int size, int minSize, int boxWidth, int boxHeight,
                const std::function<std::pair<int, int>(int size)>& measure);

class TextView : public View {
public:
    explicit TextView(std::string name = "Text") : View(std::move(name)) {}
    std::string text;  // may hold <color=#RRGGBB> and <b> markup
    float fontSize = 28;
    Color color = Color::White();
    bool bold = false;
    std::string font;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;
    void Draw(DrawList& list) const override;
};

class ButtonView : public ImageView, public PointerHandler {
public:
    explicit ButtonView(std::string name = "Button") : ImageView(std::move(name)) {}
    Event<> onClick;
    bool interactable = true;
    // True when a press now would be taken: active, interactable, and no group
    // above forbids it.
    bool CanPress() const;
    // The button's caption: its first text child, or null.
    TextView* Caption() const;
    // Presses the button as the pointer would; false when it cannot be pressed.
    bool Press();
    // A mouse resting over a button that can be pressed lights it up (drawn
    // over its picture, under its caption). A backdrop that covers the whole
    // screen, where a press beside a panel closes it, never lights up; nor a
    // button that turns it off.
    bool highlightOnHover = true;
    static constexpr Color kHoverGlow{1.0f, 0.9f, 0.55f, 0.3f};
    // Whether the button would light up under the mouse now.
    bool ShowsHover() const;
    // Whether the mouse pointer rests over it and it lights up.
    bool Hovered() const;
    // A backdrop: it covers the whole screen (a press beside a panel closes it).
    bool IsBackdrop() const;
    // Whether it has the keyboard focus: it lights up as under the mouse.
    bool Focused() const;
    PointerHandler* SelfHandler() override { return this; }
    bool OnPointerDown(const PointerEventData&) override { return CanPress(); }
    bool OnPointerClick(const PointerEventData&) override;
    void Draw(DrawList& list) const override;
};

class ToggleGroup;

class ToggleView : public ImageView, public PointerHandler {
public:
    explicit ToggleView(std::string name = "Toggle") : ImageView(std::move(name)) {}
    ~ToggleView() override;
    Event<bool> onValueChanged;
    bool interactable = true;
    View* graphic = nullptr;  // shown while on
    bool isOn() const { return isOn_; }
    // Sets the state; listeners hear of a change only when notify is true.
    void SetIsOn(bool on, bool notify = true);
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_; }
    bool Press();
    PointerHandler* SelfHandler() override { return this; }
    bool OnPointerDown(const PointerEventData&) override { return interactable && InteractableInHierarchy(); }
    bool OnPointerClick(const PointerEventData&) override { return Press(); }
    void LateLayout() override;

private:
    bool isOn_ = false;
    friend class ToggleGroup;
    ToggleGroup* group_ = nullptr;
};

// At most one toggle of a group is on; with allowSwitchOff false, exactly one
// stays on once one has been switched on.
class ToggleGroup : public View {
public:
    explicit ToggleGroup(std::string name = "ToggleGroup") : View(std::move(name)) {}
    ~ToggleGroup() override;
    bool allowSwitchOff = false;
    void Register(ToggleView* t);
    void Unregister(ToggleView* t);
    void NotifyOn(ToggleView* t);
    ToggleView* ActiveToggle() const;
    const std::vector<ToggleView*>& toggles() const { return toggles_; }

private:
    std::vector<ToggleView*> toggles_;
};

class SliderView : public ImageView, public PointerHandler {
public:
    explicit SliderView(std::string name = "Slider") : ImageView(std::move(name)) {}
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;
    View* fill = nullptr;    // stretched from the left up to the value
    View* handle = nullptr;  // placed at the value
    float value() const { return value_; }
    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;
    PointerHandler* SelfHandler() override { return this; }
    bool OnPointerDown(const PointerEventData& d) override;
    bool OnBeginDrag(const PointerEventData&) override { return interactable && InteractableInHierarchy(); }
    void OnDrag(const PointerEventData& d) override { SetFromPoint(d.position); }
    void LateLayout() override;

private:
    void SetFromPoint(Vec2 p);
    float value_ = 0;
};

// A text the player types into. Clicking focuses it; the backend's typed text
// goes to the focused field; Enter or a press elsewhere ends the edit. A
// masked field shows a dot for every character (a password); a focused field
// shows a caret after its text.
class InputFieldView : public ImageView, public PointerHandler {
public:
    explicit InputFieldView(std::string name = "InputField") : ImageView(std::move(name)) {}
    TextView* textView = nullptr;
    std::string placeholder;
    size_t characterLimit = 0;  // 0: no limit
    bool digitsOnly = false;
    bool masked = false;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    // Enter pressed while the field has the typing focus (onEndEdit follows).
    Event<const std::string&> onSubmit;
    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    void AppendText(const std::string& t);
    void Backspace();
    void EndEdit();
    // Takes the typed text from now on (the input system's focus follows).
    void Focus();
    bool focused() const { return focused_; }
    // What the field shows: the text (dots when masked) or the placeholder, and the caret.
    std::string ShownText() const;
    PointerHandler* SelfHandler() override { return this; }
    bool OnPointerDown(const PointerEventData&) override { return InteractableInHierarchy(); }
    bool OnPointerClick(const PointerEventData&) override;
    void LateLayout() override;

private:
    std::string text_;
    bool focused_ = false;
};

// Multiplies the opacity of its subtree; can make it ignore or refuse the pointer.
class OpacityGroup : public View {
public:
    explicit OpacityGroup(std::string name = "Group") : View(std::move(name)) {}
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    float LocalAlpha() const override { return alpha; }
    bool BlocksRaycasts() const override { return blocksRaycasts; }
    bool Interactable() const override { return interactable; }
};

// Lines up its active children by their sizes, left to right or top to bottom.
class LayoutGroup : public View {
public:
    enum class Direction { Horizontal, Vertical };
    explicit LayoutGroup(std::string name = "Layout", Direction d = Direction::Horizontal)
        : View(std::move(name)), direction(d) {}
    Direction direction;
    float spacing = 0;
    float padding = 0;
    bool reverse = false;  // right to left, or bottom to top
    void LateLayout() override;
};

// A window onto a larger content view, moved by dragging and by the wheel: a
// notch moves the content `wheelStep` canvas units (a view that scrolls only
// sideways takes the wheel's turn sideways too).
class ScrollView : public ImageView, public PointerHandler {
public:
    explicit ScrollView(std::string name = "Scroll") : ImageView(std::move(name)) {}
    View* content = nullptr;
    bool horizontal = false, vertical = true;
    float wheelStep = 60;
    Event<Vec2> onValueChanged;
    PointerHandler* SelfHandler() override { return this; }
    bool OnPointerDown(const PointerEventData&) override { return true; }
    bool OnBeginDrag(const PointerEventData&) override { return content != nullptr; }
    void OnDrag(const PointerEventData& d) override;
    bool OnScroll(const PointerEventData& d) override;
    // Scroll position 0..1 on each axis (0 = start).
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    // Moves the content the least that brings a rectangle of it (in canvas
    // units) into the window, as far as the content reaches; false when it
    // was there already.
    bool ScrollIntoView(const Rect& r);
    void LateLayout() override { Clamp(); }

private:
    void Clamp();
};

}  // namespace engine
