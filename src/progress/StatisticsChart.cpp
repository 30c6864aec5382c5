/*
 * Draws a rule's game history as three stacked bands of bars, lines and texts inside the
 * component's view. Set keeps a copy of the games, has StatisticsHistory::Chart work out the
 * numbers and calls Build, which clears the view, words the captions and lays out the bands
 * through Band. Band places its pieces with Fill, Label and Segment, in coordinates that start at
 * the view's lower left corner, with y growing upwards. A language change runs Build again on the
 * stored values, so the phrases are looked up anew without counting the games again.
 */
#include "progress/StatisticsChart.h"

#include <algorithm>
#include <cmath>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "game/GameManagerSPDR.h"
#include "progress/Indicator.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"

namespace Spider {

namespace {

using engine::Color;
using engine::HAlign;
using engine::Vec2;
namespace H = StatisticsHistory;

// A phrase with "{0}", "{1}" ... replaced by the texts given.
std::string Filled(const std::string& key, const std::vector<std::string>& values) {
    // The marks are filled in order, and just the first occurrence of a mark is replaced. A mark
    // the phrase does not hold is skipped, so a translation may reorder the values or leave one
    // out.
    std::string s = Phrase(key);
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        if (const size_t at = s.find(mark); at != std::string::npos) s.replace(at, mark.size(), values[i]);
    }
    return s;
}

std::string Time(int seconds) { return Indicator::GetFormatTime(seconds); }

// The proportions of a band: its caption over the plot, the labels under it,
// and the gutter at the left where the plot's scale is written, as wide as
// five figures of the labels' size ("20:50", "100%").
constexpr float kGutterPerLabelSize = 3.6f;
constexpr float kBandGap = 8;

}  // namespace

// The listener's callback holds this, so it is stopped before the chart's members go.
StatisticsChart::~StatisticsChart() { language_.Stop(); }

// The captions and plots read values_, so it is worked out before Build. Without a game manager
// the chart is still drawn, but it does not follow language changes and sets no font.
void StatisticsChart::Set(const std::vector<GameRecord>& history) {
    if (!gm) SetGameManagerLink();
    history_ = history;
    values_ = H::Chart(history_);
    if (gm && gm->eventManager) language_.Listen(gm->eventManager->languageChanged, [this] { Build(); });
    Build();
}

std::string StatisticsChart::RecentText() const {
    if (values_.recent.empty()) return Phrase("StatisticsChart_NoGames");
    return Filled("StatisticsChart_Recent",
                  {std::to_string(values_.recent.size()), std::to_string(values_.recentWon),
                   std::to_string(values_.recentLost), std::to_string(values_.recentShown)});
}

// The rate is the last point of the win-rate line, rounded to the nearest whole number: 2 wins in
// 3 games give 66.67 and so 67. An empty history counts as 0.
std::string StatisticsChart::RateText() const {
    const int rate = values_.winRate.empty() ? 0 : static_cast<int>(std::lround(values_.winRate.back()));
    return Filled("StatisticsChart_WinRate", {TextForms::Percent(rate), std::to_string(values_.games)});
}

// The three times stay 0 when nothing was won, so that case gets its own phrase.
std::string StatisticsChart::TimesText() const {
    if (values_.won == 0) return Phrase("StatisticsChart_NoWins");
    return Filled("StatisticsChart_Times",
                  {Time(values_.fastestWin), Time(values_.medianWin), Time(values_.slowestWin)});
}

void StatisticsChart::Build() {
    engine::View* root = view();
    // With no view to draw in, summary_ keeps its former texts.
    if (!root) return;
    // The children are listed before the first Destroy, so that the loop does not walk the view's
    // own list while views are leaving it.
    std::vector<engine::View*> old;
    for (const auto& c : root->children()) old.push_back(c.get());
    for (engine::View* v : old) v->Destroy();
    summary_ = {RecentText(), RateText(), TimesText()};
    const float height = root->rect.sizeDelta.y;
    // Three bands and two gaps fill the height: at 316 a band is (316 - 16) / 3 = 100 high, the
    // tops lie at 316, 208 and 100, and the last band ends at 0.
    const float band = (height - 2 * kBandGap) / 3;
    for (int i = 0; i < 3; ++i) Band(i, height - i * (band + kBandGap), band);
    // This comes last because the new texts must already stand under the root to get the font.
    if (gm && Game(gm)->fonts) Game(gm)->fonts->SetMainFontForAllObjects(root);
}

// Anchors and pivot at the lower left make x and y the rectangle's own lower left corner, measured
// from that of the parent.
engine::ImageView* StatisticsChart::Fill(engine::View* parent, const std::string& name, Color c, float x,
                                         float y, float w, float h) {
    auto* v = parent->AddChild<engine::ImageView>(name);
    v->rect.anchorMin = v->rect.anchorMax = v->rect.pivot = {0, 0};
    v->rect.anchoredPosition = {x, y};
    v->rect.sizeDelta = {w, h};
    v->color = c;
    v->raycastTarget = false;
    return v;
}

engine::TextView* StatisticsChart::Label(engine::View* parent, const std::string& name,
                                         const std::string& text, float size, float x, float y, float w,
                                         float h, HAlign align) {
    auto* t = parent->AddChild<engine::TextView>(name);
    t->rect.anchorMin = t->rect.anchorMax = t->rect.pivot = {0, 0};
    t->rect.anchoredPosition = {x, y};
    t->rect.sizeDelta = {w, h};
    t->text = text;
    t->fontSize = size;
    t->color = textColor;
    t->hAlign = align;
    t->wrap = false;  // a long text shrinks to its box rather than spilling out
    t->raycastTarget = false;
    return t;
}

void StatisticsChart::Segment(engine::View* parent, const std::string& name, Vec2 a, Vec2 b, float width,
                              Color c) {
    // The rectangle is made flat, then turned about its middle, so the pivot moves from Fill's
    // corner to the centre, halfway between a and b. It is half a width longer than the distance,
    // which is 0.75 past either end at width 3, so that neighbouring segments overlap at their
    // joint. atan2 gives radians, hence the conversion to degrees.
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    auto* line = Fill(parent, name, c, 0, 0, length + width * 0.5f, width);
    line->rect.pivot = {0.5f, 0.5f};
    line->rect.anchoredPosition = (a + b) * 0.5f;
    line->rect.rotation = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
}

void StatisticsChart::Band(int index, float top, float height) {
    engine::View* root = view();
    const float width = root->rect.sizeDelta.x;
    // With the default sizes the caption takes 29 and the labels 22.5, so a band of 100 leaves a
    // plot of 100 - 29 - 22.5 - 10.5 - 4 = 34. The minimum of 8 keeps the plot's height positive
    // in a very low band.
    const float caption = captionSize * 1.45f, labels = labelSize * 1.5f;
    // The plot's top scale label reaches 0.7 of its size above the plot: the
    // plot starts that far below the caption, so that the two never meet.
    const float y0 = top - height + labels,
                plotH = std::max(8.0f, height - caption - labels - labelSize * 0.7f - 4);
    const float gutter = labelSize * kGutterPerLabelSize;
    const float x0 = gutter, plotW = std::max(8.0f, width - gutter - 4);
    const char* names[] = {"Recent", "Rate", "Times"};
    const std::string name = names[index];
    Label(root, name + "Caption", summary_[static_cast<size_t>(index)], captionSize, 0, top - caption, width,
          caption, HAlign::Left);
    // The plot's floor, and the scale at its left.
    Fill(root, name + "Floor", gridColor, x0, y0 - 1, plotW, 2);
    // y is the height the figure stands for; the box is 1.4 label sizes high and starts 0.7 below
    // it, so it is centred on y.
    auto scale = [&](const std::string& text, float y, const std::string& which) {
        Label(root, name + "Scale" + which, text, labelSize, 0, y - labelSize * 0.7f, gutter - 6,
              labelSize * 1.4f, HAlign::Right);
    };

    if (index == 0) {
        // The last games, a bar each, as tall as the game took.
        const float slot = plotW / static_cast<float>(H::kChartGames);
        // At least a minute: the division below cannot be by zero, and a lone game of 30 seconds
        // gets a bar of half the plot instead of its full height.
        const int longest = std::max(60, values_.longestRecentSeconds);
        for (size_t i = 0; i < values_.recent.size(); ++i) {
            const GameRecord& g = values_.recent[i];
            const Color c = g.result == GameResult::Won     ? wonColor
                            : g.result == GameResult::Shown ? shownColor
                                                            : lostColor;
            // A game of 0 seconds still shows, as a bar 2 high.
            const float h =
                std::max(2.0f, plotH * static_cast<float>(g.seconds) / static_cast<float>(longest));
            Fill(root, "RecentBar" + std::to_string(i), c, x0 + slot * (static_cast<float>(i) + 0.14f), y0,
                 slot * 0.72f, h);
        }
        scale(Time(longest), y0 + plotH, "Top");
        scale(Time(0), y0, "Bottom");
        // The legend under the bars.
        float x = x0;
        const struct {
            const char* key;
            Color color;
        } legend[] = {{"StatisticsChart_Won", wonColor},
                      {"StatisticsChart_Lost", lostColor},
                      {"StatisticsChart_Shown", shownColor}};
        const float share = plotW / 3;
        for (const auto& l : legend) {
            const float box = labelSize * 0.8f;
            Fill(root, name + "Key" + l.key, l.color, x, top - height + (labels - box) / 2, box, box);
            Label(root, name + "KeyText" + l.key, Phrase(l.key), labelSize, x + box + 6, top - height,
                  share - box - 12, labels, HAlign::Left);
            x += share;
        }
        return;
    }

    if (index == 1) {
        // The win rate after each game, from 0 to 100%.
        for (const int percent : {50, 100})
            Fill(root, name + "Grid" + std::to_string(percent), gridColor, x0,
                 y0 + plotH * percent / 100.0f - 0.5f, plotW, 1);
        scale(TextForms::Percent(100), y0 + plotH, "Top");
        scale(TextForms::Percent(50), y0 + plotH / 2, "Middle");
        scale(TextForms::Percent(0), y0, "Bottom");
        const auto points = H::Thin(values_.winRate, kLinePoints);
        // The indexes run from 0 to size - 1. The minimum of 1 avoids a division by zero for a
        // single game, which is put at the right edge instead.
        const int last = std::max(1, static_cast<int>(values_.winRate.size()) - 1);
        // p.first is the index in the full history, not in the thinned list, so the points keep
        // their true spacing.
        auto at = [&](const std::pair<int, double>& p) {
            const float x = values_.winRate.size() == 1 ? x0 + plotW : x0 + plotW * p.first / last;
            return Vec2{x, y0 + plotH * static_cast<float>(p.second / 100.0)};
        };
        for (size_t i = 1; i < points.size(); ++i)
            Segment(root, "RateSegment" + std::to_string(i - 1), at(points[i - 1]), at(points[i]), 3,
                    rateColor);
        // The square marks the latest rate. After a single game it is the whole line, since a
        // segment takes two points.
        if (!points.empty()) {
            const Vec2 end = at(points.back());
            Fill(root, "RateEnd", rateColor, end.x - 4, end.y - 4, 8, 8);
        }
        if (values_.games > 0) {
            Label(root, name + "First", "1", labelSize, x0, top - height, 80, labels, HAlign::Left);
            Label(root, name + "Last", std::to_string(values_.games), labelSize, x0 + plotW - 80,
                  top - height, 80, labels, HAlign::Right);
        }
        return;
    }

    // The winning times in round bins, the count over each bar.
    const H::Histogram& t = values_.times;
    const int bins = static_cast<int>(t.counts.size());
    // Without a win the band keeps just its caption and floor.
    if (bins == 0) return;
    const int most = std::max(1, *std::max_element(t.counts.begin(), t.counts.end()));
    // Half a bin to spare at the right, for the last edge's label.
    const float slot = plotW / (static_cast<float>(std::max(bins, 4)) + 0.5f);
    const float countSize = labelSize * 0.9f;
    for (int k = 0; k < bins; ++k) {
        const int n = t.counts[static_cast<size_t>(k)];
        const float x = x0 + slot * static_cast<float>(k);
        // The tallest bar leaves 1.3 count sizes free above it for its own number, and the top
        // scale figure stands level with that bar's top.
        const float h = (plotH - countSize * 1.3f) * static_cast<float>(n) / static_cast<float>(most);
        if (n > 0) {
            Fill(root, "TimesBar" + std::to_string(k), wonColor, x + slot * 0.08f, y0, slot * 0.84f, h);
            Label(root, "TimesCount" + std::to_string(k), std::to_string(n), countSize, x, y0 + h, slot,
                  countSize * 1.3f, HAlign::Center);
        }
        // The labels stand under the edges between bins: with 60-second bins from 60, edge 2 reads
        // 180 seconds. An empty bin still gets its left edge, and the right edge of the last bin
        // is added after the loop.
        Label(root, "TimesEdge" + std::to_string(k), Time(t.firstSeconds + k * t.binSeconds), labelSize,
              x - slot / 2, top - height, slot, labels, HAlign::Center);
    }
    Label(root, "TimesEdge" + std::to_string(bins), Time(t.firstSeconds + bins * t.binSeconds), labelSize,
          x0 + slot * static_cast<float>(bins) - slot / 2, top - height, slot, labels, HAlign::Center);
    // The bins' edges stand under the floor, so the scale gives the top count alone.
    scale(std::to_string(most), y0 + plotH - countSize * 1.3f, "Top");
}

}  // namespace Spider
