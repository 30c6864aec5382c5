#pragma once
// The statistics screen: one page per rule variant, each the rule's heading,
// its value rows with the games shown, and the charts of its history, with
// the markers 1, 2 and 4 (the suits in play), the way back and the reset of
// the page shown, which asks first.
#include <functional>
#include <string>
#include <vector>

#include "progress/StatisticOption.h"
#include "ui/DialogResult.h"
#include "ui/PagedPanel.h"

namespace Spider {

class DialogControl;
class StatisticsChart;
class StatsControl;

class StatisticsPanel : public PagedPanel, public IDialogResult {
public:
    engine::TextView* header = nullptr;  // the title, shown in portrait only
    float RULE_HEIGHT_vertical = 80;     // row height in portrait
    float RULE_HEIGHT_horizontale = 52;  // and in landscape
    float RULE_HEIGHT = 52;              // the one in use
    // The row templates: a heading row and a value row made inside a page.
    std::function<StatsControl*(engine::View*page)> headerTemplate, valueTemplate;
    // The charts of a rule, made inside its page after its rows: beside the
    // value rows when they take valuesShare (< 1) of the page's width, under
    // them otherwise.
    std::function<StatisticsChart*(engine::View* page)> chartTemplate;
    float valuesShare = 1;
    float chartGap = 16;
    std::vector<StatisticOption> statisticsItems;
    DialogControl* dialog = nullptr;  // asks before a reset

    using core::PanelControl::Show;
    void Start() override { Enable(); }
    void Initialize() override;
    void Enable() override;
    // Builds the pages anew from statisticsItems and shows the page of the
    // rule in play, or the page shown before when isStayOnPage.
    void Show(bool isStayOnPage);
    // Places a row on the current page under the rows before it.
    void SetObject(engine::View* row);
    // The charts of each page, in page order.
    const std::vector<StatisticsChart*>& charts() const { return charts_; }
    void ResetPressed();
    // The reset question's answer: yes zeroes the statistics of the page shown.
    void ReturnDialogResult(bool isOk) override;
    // The pages are marked with the suits in play: 1, 2 and 4.
    std::string MarkerCaption(int page) const override;

private:
    // Ends a rule's page: the games shown under its rows, then its charts.
    void EndBlock(const std::string& rule, float rowsTop);
    std::vector<StatisticsChart*> charts_;
};

}  // namespace Spider
