#pragma once
// The small screens that stand beside the main menu when it first appears:
// the black intro cover, and the greeting a press dismisses.
#include <string>

#include "core/GameComponent.h"
#include "engine/Widgets.h"

namespace Spider {

// A black cover over the whole screen that holds for a moment while the menu
// settles, then lifts. It shows itself when it is created.
class IntroWindow : public core::GameComponent {
public:
    engine::ImageView* img = nullptr;  // the full-screen picture, black
    float shadowPauseTime = 0.1f;      // the cover holds for twice this, in seconds

    void Start() override;
    void Show() override;
    bool IsShown() const;

private:
    engine::Routine Hold();
};

// A greeting over the menu: a header, a text and the button that dismisses it.
// It greets a new player once, and after an update tells what is new.
class GreetingControl : public core::GameComponent {
public:
    // The version whose greeting the player has seen.
    static constexpr const char* kSeenKey = "_GreetingVersion";

    engine::View* panel = nullptr;  // what is shown and hidden (the view itself when not set)
    engine::TextView* header = nullptr;
    engine::TextView* text = nullptr;
    engine::ButtonView* button = nullptr;

    void Start() override;
    // Shows the greeting this arrival calls for, if any, and remembers it:
    // the welcome the first time, what is new the first time after an update.
    void ShowIfDue();
    // Shows the greeting with the texts of two keys.
    void ShowTexts(const std::string& headerKey, const std::string& textKey);
    void ButtonClicked();
    bool IsShown() const;

private:
    engine::View* Panel() const { return panel ? panel : view(); }
    bool bound_ = false;
};

}  // namespace Spider
