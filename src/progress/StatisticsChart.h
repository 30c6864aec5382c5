#pragma once
// The charts of a rule's page on the statistics screen, drawn with the
// engine's own views (filled rectangles, thin turned rectangles for the
// line's segments, texts), in three bands, each under a line of plain text
// that says what it shows:
//  - the last 50 games in order, a bar each, as tall as the game took, in
//    the colour of its result (won, lost, shown);
//  - the win rate after each game of the history, as a line from 0 to 100%;
//  - the winning times, as a histogram of round bins.
// The chart takes the size its view is given and lays everything out inside.
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Event.h"
#include "engine/Widgets.h"
#include "progress/StatisticsHistory.h"

namespace Spider {

class StatisticsChart : public core::GameComponent {
public:
    // Colours of the results, of the texts and of the grid.
    engine::Color wonColor{0.36f, 0.78f, 0.42f, 1};
    engine::Color lostColor{0.9f, 0.36f, 0.3f, 1};
    engine::Color shownColor{0.45f, 0.65f, 0.98f, 1};
    engine::Color rateColor{0.98f, 0.82f, 0.32f, 1};
    engine::Color textColor = engine::Color::White();
    engine::Color gridColor{1, 1, 1, 0.28f};
    float captionSize = 20, labelSize = 15;
    static constexpr size_t kLinePoints = 120;  // the win-rate line's points at most

    ~StatisticsChart() override;
    // Draws the history (oldest first) in the view's rectangle.
    void Set(const std::vector<GameRecord>& history);
    const StatisticsHistory::ChartValues& values() const { return values_; }
    // The three lines of text, as shown: results, win rate, winning times.
    const std::vector<std::string>& summary() const { return summary_; }

private:
    void Build();
    void Band(int index, float top, float height);
    engine::ImageView* Fill(engine::View* parent, const std::string& name, engine::Color c, float x, float y,
                            float w, float h);
    engine::TextView* Label(engine::View* parent, const std::string& name, const std::string& text,
                            float size, float x, float y, float w, float h, engine::HAlign align);
    void Segment(engine::View* parent, const std::string& name, engine::Vec2 a, engine::Vec2 b, float width,
                 engine::Color c);
    std::string RecentText() const;
    std::string RateText() const;
    std::string TimesText() const;

    std::vector<GameRecord> history_;
    StatisticsHistory::ChartValues values_;
    std::vector<std::string> summary_;
    engine::Listening<> language_;
};

}  // namespace Spider
