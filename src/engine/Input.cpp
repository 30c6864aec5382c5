#include "engine/Input.h"

#include "engine/Failure.h"
#include "engine/View.h"
#include "engine/Widgets.h"

namespace engine {

namespace {
View* RaycastRec(View* v, Vec2 p) {
    if (!v->activeSelf()) return nullptr;
    const auto& kids = v->children();
    for (size_t i = kids.size(); i-- > 0;)
        if (View* hit = RaycastRec(kids[i].get(), p)) return hit;
    if (v->raycastTarget && v->RaycastsAllowed() && v->WorldAlpha() > 0.0f && v->WorldRect().Contains(p))
        return v;
    return nullptr;
}

// A handler is named after its component's class or, for a widget, its view.
const void* HandlerOwner(PointerHandler* h, View* v) {
    if (auto* b = dynamic_cast<Behaviour*>(h)) return b;
    return v;
}
std::string HandlerTag(PointerHandler* h, View* v, const char* what) {
    auto* b = dynamic_cast<Behaviour*>(h);
    return "[" + (b ? TypeName(typeid(*b)) : (v ? v->name : std::string("pointer"))) + "." + what + "]";
}
// Calls one handler; a failure is reported and the game goes on.
template <typename F>
bool Call(PointerHandler* h, View* v, const char* what, F&& body) {
    return Guarded(
        HandlerOwner(h, v), [&] { return HandlerTag(h, v, what); }, std::forward<F>(body));
}

bool IsWithin(const View* v, const View* ancestor) {
    for (const View* x = v; x; x = x->parent())
        if (x == ancestor) return true;
    return false;
}
}  // namespace

int WheelSteps::Add(Vec2 scrollDelta) {
    rest_ += scrollDelta.x - scrollDelta.y;
    if (rest_ >= 1) {
        rest_ = 0;
        return 1;
    }
    if (rest_ <= -1) {
        rest_ = 0;
        return -1;
    }
    return 0;
}

View* InputSystem::Raycast(View* root, Vec2 point) { return root ? RaycastRec(root, point) : nullptr; }

void InputSystem::MouseAt(const InputEvent& e, View* root) {
    if (e.touch) {
        mouseIn_ = false;
        hovered_ = nullptr;
        return;
    }
    mouseIn_ = true;
    mousePos_ = e.position;
    UpdateHover(root);
}

void InputSystem::UpdateHover(View* root) {
    hovered_ = nullptr;
    if (!mouseIn_ || dragHandler_) return;
    // The first control above the view under the pointer decides, as it would
    // take a press: a button hovers, any other control (a toggle, a slider, a
    // scroll view) keeps the pointer for itself.
    for (View* v = Raycast(root, mousePos_); v; v = v->parent()) {
        if (auto* b = dynamic_cast<ButtonView*>(v)) {
            if (b->ShowsHover()) hovered_ = b;
            return;
        }
        if (v->SelfHandler()) return;
    }
}

template <typename F>
InputSystem::Found InputSystem::Deliver(View* from, const char* what, F&& call) {
    // A handler that fails takes the event with it: it goes to nobody else.
    bool failed = false;
    auto offer = [&](PointerHandler* h, View* v) {
        bool taken = false;
        failed = !Call(h, v, what, [&] { taken = call(h, v); });
        return taken;
    };
    for (View* v = from; v; v = v->parent()) {
        if (PointerHandler* h = v->SelfHandler()) {
            if (offer(h, v)) return {h, v};
            if (failed) return {};
        }
        for (auto& c : v->components()) {
            if (offer(c.get(), v)) return {c.get(), v};
            if (failed) return {};
        }
    }
    return {};
}

void InputSystem::Process(const InputEvent& e, View* root) {
    switch (e.kind) {
        case InputEvent::Kind::Back:
            backPressed_ = true;
            return;
        case InputEvent::Kind::Key:
            if (focused_ && (e.text == "Tab" || e.text == "Shift+Tab")) {
                // Tab leaves the field for the next control.
                if (auto* field = dynamic_cast<InputFieldView*>(focused_))
                    Call(field, field, "OnEndEdit", [&] { field->EndEdit(); });
                focused_ = nullptr;
            }
            if (!focused_) keys_.push_back(e.text);
            return;
        case InputEvent::Kind::PointerLeave:
            mouseIn_ = false;
            hovered_ = nullptr;
            return;
        case InputEvent::Kind::PointerDown: {
            MouseAt(e, root);
            pressed_ = true;
            pointerPressed_ = true;
            pressPos_ = lastPos_ = e.position;
            pressHit_ = Raycast(root, e.position);
            PointerEventData d{e.position, e.position, {0, 0}, pressHit_, nullptr, {}};
            pressHandler_ = Deliver(pressHit_, "OnPointerDown", [&](PointerHandler* h, View* v) {
                d.target = v;
                return h->OnPointerDown(d);
            });
            mayClick_ = true;
            if (focused_ && !IsWithin(pressHit_, focused_)) {
                if (auto* field = dynamic_cast<InputFieldView*>(focused_))
                    Call(field, field, "OnEndEdit", [&] { field->EndEdit(); });
                focused_ = nullptr;
            }
            return;
        }
        case InputEvent::Kind::PointerMove: {
            MouseAt(e, root);
            if (!pressed_) return;
            const Vec2 delta = e.position - lastPos_;
            lastPos_ = e.position;
            if (!dragHandler_ && (e.position - pressPos_).Length() > dragThreshold && pressHit_) {
                PointerEventData d{e.position, pressPos_, delta, pressHit_, nullptr, {}};
                Found f = Deliver(pressHit_, "OnBeginDrag", [&](PointerHandler* h, View* v) {
                    d.target = v;
                    return h->OnBeginDrag(d);
                });
                dragHandler_ = f.handler;
                dragView_ = f.view;
                mayClick_ = false;  // a drag is never a click
            }
            if (dragHandler_) {
                PointerEventData d{e.position, pressPos_, delta, Raycast(root, e.position), dragView_, {}};
                PointerHandler* h = dragHandler_;
                Call(h, dragView_, "OnDrag", [&] { h->OnDrag(d); });
                hovered_ = nullptr;  // a drag under way highlights no button
            }
            return;
        }
        case InputEvent::Kind::PointerUp: {
            if (!pressed_) return;
            pressed_ = false;
            const Vec2 delta = e.position - lastPos_;
            View* hit = Raycast(root, e.position);
            if (dragHandler_) {
                PointerEventData d{e.position, pressPos_, delta, hit, dragView_, {}};
                PointerHandler* h = dragHandler_;
                dragHandler_ = nullptr;
                dragView_ = nullptr;
                Call(h, d.target, "OnEndDrag", [&] { h->OnEndDrag(d); });
            } else if (mayClick_ && hit && pressHit_) {
                // A click goes to the first handler above the pressed view that
                // also lies above the view the pointer was released over.
                PointerEventData d{e.position, pressPos_, delta, hit, nullptr, {}};
                const Found clicked = Deliver(pressHit_, "OnPointerClick", [&](PointerHandler* h, View* v) {
                    if (!IsWithin(hit, v)) return false;
                    d.target = v;
                    return h->OnPointerClick(d);
                });
                // A text field that took the click takes the typed text from now on.
                if (auto* field = dynamic_cast<InputFieldView*>(clicked.view); field && field->focused())
                    focused_ = field;
            }
            if (pressHandler_.handler && pressHandler_.view) {
                PointerEventData d{e.position, pressPos_, delta, hit, pressHandler_.view, {}};
                PointerHandler* h = pressHandler_.handler;
                Call(h, pressHandler_.view, "OnPointerUp", [&] { h->OnPointerUp(d); });
            }
            pressHandler_ = {};
            mayClick_ = false;
            pressHit_ = nullptr;
            MouseAt(e, root);  // the end of a drag: what lies under the pointer now
            return;
        }
        case InputEvent::Kind::Wheel: {
            MouseAt(e, root);  // the wheel turns where the mouse is
            View* hit = Raycast(root, e.position);
            PointerEventData d{e.position, e.position, {0, 0}, hit, nullptr, e.scroll};
            scrolled_ = Deliver(hit, "OnScroll", [&](PointerHandler* h, View* v) {
                            d.target = v;
                            return h->OnScroll(d);
                        }).view;
            return;
        }
        case InputEvent::Kind::TextInput:
            if (auto* field = dynamic_cast<InputFieldView*>(focused_))
                Call(field, field, "OnTextInput", [&] {
                    if (e.text == "\b")
                        field->Backspace();  // the backend sends Backspace as this text
                    else
                        field->AppendText(e.text);
                });
            return;
        case InputEvent::Kind::Submit:
            if (auto* field = dynamic_cast<InputFieldView*>(focused_))
                Call(field, field, "OnSubmit", [&] {
                    field->onSubmit.Invoke(field->text());
                    field->EndEdit();
                });
            else
                keys_.push_back("Enter");  // no field is being typed into: the key of the focus
            focused_ = nullptr;
            return;
        default:
            return;
    }
}

void InputSystem::Forget(const View* v) {
    auto clears = [&](const View* x) { return x && IsWithin(x, v); };
    if (clears(pressHit_)) pressHit_ = nullptr;
    if (clears(pressHandler_.view)) pressHandler_ = {};
    if (clears(dragView_)) {
        dragView_ = nullptr;
        dragHandler_ = nullptr;
    }
    if (clears(focused_)) focused_ = nullptr;
    if (clears(scrolled_)) scrolled_ = nullptr;
    if (clears(hovered_)) hovered_ = nullptr;
}

}  // namespace engine
