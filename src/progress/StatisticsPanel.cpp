#include "progress/StatisticsPanel.h"

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "progress/StatisticKey.h"
#include "progress/StatisticsManager.h"
#include "progress/StatsControl.h"
#include "services/AnalyticsManager.h"
#include "settings/KeySPDR.h"
#include "ui/DialogControl.h"
#include "ui/FontsManager.h"
#include "ui/LocalizationManager.h"

namespace Spider {

void StatisticsPanel::Initialize() {
    const bool first = !isInitialized;
    core::PanelControl::Initialize();
    if (!first) return;
    const bool portrait = gm && gm->isPortrait;
    if (header) {
        header->text = gm && gm->localizationManager
                           ? gm->localizationManager->GetPhrase(StatisticKey::_StatisticMainHeader)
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
    statisticsItems =
        gm && gm->statisticsManager ? gm->statisticsManager->Get() : std::vector<StatisticOption>{};
    Show(false);
}

void StatisticsPanel::Show(bool isStayOnPage) {
    ClearPages();
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_StatisticsOpen);
    RULE_HEIGHT = gm && gm->isPortrait ? RULE_HEIGHT_vertical : RULE_HEIGHT_horizontale;
    AddPage();
    bool first = true;
    for (const StatisticOption& item : statisticsItems) {
        const bool isHeader = item.type == StatisticOptionType::Header;
        // Each rule's block, from its heading on, is a page of its own.
        if (isHeader && !first) AddPage();
        first = false;
        auto& make = isHeader ? headerTemplate : valueTemplate;
        if (!make || !currentPage) continue;
        StatsControl* row = make(currentPage);
        if (!row) continue;
        row->Set(item);
        SetObject(row->view());
    }
    // The page index is the rule code: the statistics list runs "0", "1", "2".
    ShowPage(isStayOnPage ? curentPageNo : core::PlayerPrefs::GetInt(KeySPDR::_Rule, 0));
    if (gm && gm->fonts && pagesRoot) gm->fonts->SetMainFontForAllObjects(pagesRoot);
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

void StatisticsPanel::ResetPressed() {
    if (dialog)
        dialog->ResetStatistics(this);
    else
        ReturnDialogResult(false);
}

void StatisticsPanel::ReturnDialogResult(bool isOk) {
    if (isOk && gm && gm->statisticsManager)
        gm->statisticsManager->ResetStatistics(std::to_string(curentPageNo));
    Enable();
}

std::string StatisticsPanel::MarkerCaption(int page) const {
    return page == 2 ? "4" : std::to_string(page + 1);
}

}  // namespace Spider
