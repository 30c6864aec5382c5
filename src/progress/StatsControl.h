#pragma once
// The rows of the statistics screen: a rule's heading ("Four suits") and its
// value rows ("   Games won: 12 (40%)"). Each row shows its line again when
// the language or the colour scheme changes.
#include <string>

#include "core/GameComponent.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Widgets.h"
#include "progress/StatisticOption.h"

namespace Spider {

class StatsControl : public core::GameComponent {
public:
    StatisticOption option;  // the line shown
    engine::TextView* caption = nullptr;

    ~StatsControl() override;
    // Takes the line and shows it.
    void Set(const StatisticOption& line);
    virtual void Show() override = 0;

protected:
    std::string Phrase(const std::string& key) const;
    engine::Color OptionColor() const;

private:
    void Listen();
    engine::Event<>* language_ = nullptr;
    engine::Event<>* colors_ = nullptr;
    engine::Event<>::Handle languageHandle_ = 0, colorsHandle_ = 0;
};

// A value row: the caption at the left and the value, coloured, at the right.
class StatsControl_Char : public StatsControl {
public:
    engine::TextView* value = nullptr;
    void Show() override;

    // The share of games won, in whole percent: halves go to the even
    // neighbour (12.5 gives 12, 37.5 gives 38); 0 while either count is 0.
    static int WinPercent(int played, int won);
    // The value as the row shows it, in colour markup: a time as minutes and
    // seconds, the games won with their share of the games played, in the on
    // colour; a plain 0 in the off colour while there is nothing to show, and
    // a dash for the times of a rule with no game won.
    static std::string ValueText(const std::string& key, int value, int played, int won,
                                 const engine::Color& on, const engine::Color& off);
};

// A rule's heading.
class StatsControl_Header : public StatsControl {
public:
    int expandSectionNo = 0;
    void Show() override;
};

}  // namespace Spider
