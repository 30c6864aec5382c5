#pragma once
// Makes a control click when it is used: a button on every press, a toggle only
// when it is switched on (switching it off, by hand or by its group, is silent).
// It listens to the control from the moment it is put on it.
#include "core/GameComponent.h"
#include "engine/Widgets.h"

namespace Spider {

class ClickSound : public core::GameComponent {
public:
    // Puts a click on the control; a control that already has one keeps it, so it
    // never clicks twice. Null controls get none.
    static ClickSound* AddTo(engine::ButtonView* button);
    static ClickSound* AddTo(engine::ToggleView* toggle);

    // The click itself, through the game's sound manager.
    void Play() const;
};

}  // namespace Spider
