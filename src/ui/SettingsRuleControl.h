#pragma once
// One row of the settings list: a section heading, a flag switched in place, a
// choice that cycles in place or opens its own list page, or a picture setting
// that opens the gallery. Every row redraws itself when the language or the
// colour scheme changes.
#include <functional>
#include <memory>
#include <string>

#include "core/EventManager.h"
#include "core/GameComponent.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "settings/Option.h"

namespace Spider {

class SettingsPanel;

class RuleControl : public core::GameComponent {
public:
    ~RuleControl() override;

    Option option;
    engine::TextView* text = nullptr;      // the row's caption
    engine::ButtonView* button = nullptr;  // the row's touch target (none for a heading)
    engine::View* divider = nullptr;       // the line under the row
    SettingsPanel* panel = nullptr;        // the screen the row belongs to

    // Takes the game manager link and the option, and redraws on every change
    // of language or colour scheme.
    virtual void Set(const Option& o);
    virtual void ShowRule() = 0;
    // A touch of the row.
    virtual void OnClick() {}
    // A setting that the saved games depend on: forgets the current deal of
    // every rule, so each board deals anew the next time it opens.
    void CheckIsSaveEffected();
    // Before a change that deals anew gives up a deal of the day on the table,
    // the player is asked; true while the question stands (the change waits
    // for a Yes, which makes it again through `change`).
    bool AskBeforeGivingUpTheDailyDeal(const std::function<void()>& change);

protected:
    std::string Phrase(const std::string& key) const;
    // The colour of option texts on the current background.
    engine::Color OptionColor() const;

private:
    struct DailyDealAnswer;
    std::shared_ptr<DailyDealAnswer> dailyDealAnswer_;  // shared: the type is whole only in the .cpp
    bool dailyDealGivenUp_ = false;                     // the player said Yes: the change goes on
    core::EventManager* events_ = nullptr;
    engine::Event<>::Handle languageHandle_ = 0, schemeHandle_ = 0;
};

// A section heading.
class RuleControl_Header : public RuleControl {
public:
    void ShowRule() override;
};

// A flag: "<label>: " and the on or off mark in its colour.
class RuleControl_Boolean : public RuleControl {
public:
    // The marks of a flag that is on and off, drawn in the game's font.
    static constexpr const char* kOnMark = "\u2714";
    static constexpr const char* kOffMark = "\u2718";

    void ShowRule() override;
    void OnClick() override;

private:
    engine::Routine ReloadForHand();
};

// A choice: "<label>: <b>value</b>".
class RuleControl_Option : public RuleControl {
public:
    void ShowRule() override;
    void OnClick() override;
    // The text of the stored value.
    std::string ValueText() const;

private:
    engine::Routine OpenList();
};

// A picture setting (background, card back, card faces): "<label> " and ">",
// with the current picture beside it.
class Gallary_Option : public RuleControl {
public:
    engine::TextView* value = nullptr;
    engine::ImageView* preview = nullptr;  // the current pick (may be absent)

    void ShowRule() override;
    void OnClick() override;
    // The picture of the stored pick ("" when the catalogue has none).
    std::string PreviewPicture() const;

private:
    engine::Routine OpenGallery();
    // Without a gallery screen: the next picture the player's level allows.
    void PickNext();
};

}  // namespace Spider
