#include "progress/StatisticsPanel.h"

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "game/GameManagerSPDR.h"
#include "progress/StatisticKey.h"
#include "progress/StatisticsChart.h"
#include "progress/StatisticsManager.h"
#include "progress/StatsControl.h"
#include "services/AnalyticsManager.h"
#include "settings/KeySPDR.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

namespace Spider {

void StatisticsPanel::Initialize() {
    const bool first = !isInitialized;
    core::PanelControl::Initialize();
    if (!first) return;
    const bool portrait = gm && gm->isPortrait;
    if (header) {
        header->text = gm && Game(gm)->localizationManager
                           ? Game(gm)->localizationManager->GetPhrase(StatisticKey::_StatisticMainHeader)
                           : StatisticKey::_StatisticMainHeader;
        if (!header->GetComponent<LocalizedText>())
            header->AddComponent<LocalizedText>(header, StatisticKey::_StatisticMainHeader);
        header->SetActive(portrait);
    }
    if (markersRoot)
        markersRoot->direction =
            portrait ? engine::LayoutGroup::Direction::Horizontal : engine::LayoutGroup::Direction::Vertical;
    if (btnExit) btnExit->onClick.Add([this] { EscapePressed(); });
    if (btnReset) btnReset->onClick.Add([this] { ResetPressed(); });
    if (dialog) dialogControl = dialog;
}

void StatisticsPanel::Enable() {
    PagedPanel::Enable();  // Initialize, show the panel, the frame rate of its kind
    statisticsItems = gm && Game(gm)->statisticsManager ? Game(gm)->statisticsManager->Get()
                                                        : std::vector<StatisticOption>{};
    Show(false);
}

void StatisticsPanel::Show(bool isStayOnPage) {
    ClearPages();
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_StatisticsOpen);
    RULE_HEIGHT = gm && gm->isPortrait ? RULE_HEIGHT_vertical : RULE_HEIGHT_horizontale;
    charts_.clear();
    AddPage();
    bool first = true;
    std::string rule;
    float rowsTop = 0;  // where the value rows of the page begin, under its heading
    for (const StatisticOption& item : statisticsItems) {
        const bool isHeader = item.type == StatisticOptionType::Header;
        // Each rule's block, from its heading on, is a page of its own.
        if (isHeader && !first) {
            EndBlock(rule, rowsTop);
            AddPage();
        }
        if (isHeader) rule = item.nOption;
        first = false;
        auto& make = isHeader ? headerTemplate : valueTemplate;
        if (!make || !currentPage) continue;
        StatsControl* row = make(currentPage);
        if (!row) continue;
        row->Set(item);
        SetObject(row->view());
        if (isHeader)
            rowsTop = contentHeight;
        else
            row->view()->rect.anchorMax.x = valuesShare;
    }
    if (!first) EndBlock(rule, rowsTop);
    // The page index is the rule code: the statistics list runs "0", "1", "2".
    ShowPage(isStayOnPage ? curentPageNo : core::PlayerPrefs::GetInt(KeySPDR::_Rule, 0));
    if (gm && Game(gm)->fonts && pagesRoot) Game(gm)->fonts->SetMainFontForAllObjects(pagesRoot);
}

void StatisticsPanel::SetObject(engine::View* row) {
    if (!row || !currentPage) return;
    if (row->parent() != currentPage) row->SetParent(currentPage);
    row->rect.anchorMin = {0, 1};
    row->rect.anchorMax = {1, 1};
    row->rect.pivot = {0.5f, 1};
    row->rect.sizeDelta = {0, RULE_HEIGHT};
    row->rect.anchoredPosition = {0, -contentHeight};
    contentHeight += RULE_HEIGHT;
}

void StatisticsPanel::EndBlock(const std::string& rule, float rowsTop) {
    if (!currentPage) return;
    // The games the demonstration finished, with the rule's other values.
    if (valueTemplate)
        if (StatsControl* row = valueTemplate(currentPage)) {
            row->Set(StatisticOption(StatisticKey::_StatisticsGamesShown, StatisticOptionType::Chars, rule));
            SetObject(row->view());
            row->view()->rect.anchorMax.x = valuesShare;
        }
    if (!chartTemplate || !pagesRoot) return;
    StatisticsChart* chart = chartTemplate(currentPage);
    if (!chart || !chart->view()) return;
    // The page's size in its own units, as the pages are stretched over their root.
    const float scale = pagesRoot->WorldScale().x > 0.01f ? pagesRoot->WorldScale().x : 1.0f;
    const engine::Rect area = pagesRoot->WorldRect();
    const float w = area.Width() / scale, h = area.Height() / scale;
    engine::RectTransform& r = chart->view()->rect;
    r.anchorMin = r.anchorMax = r.pivot = {0, 1};
    if (valuesShare < 1) {
        r.anchoredPosition = {w * valuesShare + chartGap, -rowsTop};
        r.sizeDelta = {w * (1 - valuesShare) - chartGap, h - rowsTop};
    } else {
        r.anchoredPosition = {0, -contentHeight - chartGap};
        r.sizeDelta = {w, h - contentHeight - chartGap};
    }
    chart->Set(gm && Game(gm)->statisticsManager ? Game(gm)->statisticsManager->History(rule)
                                                 : std::vector<GameRecord>{});
    charts_.push_back(chart);
}

void StatisticsPanel::ResetPressed() {
    if (dialog)
        dialog->ResetStatistics(this);
    else
        ReturnDialogResult(false);
}

void StatisticsPanel::ReturnDialogResult(bool isOk) {
    if (isOk && gm && Game(gm)->statisticsManager)
        Game(gm)->statisticsManager->ResetStatistics(std::to_string(curentPageNo));
    Enable();
}

std::string StatisticsPanel::MarkerCaption(int page) const {
    return page == 2 ? "4" : std::to_string(page + 1);
}

}  // namespace Spider
