#include "gallery/GalleryPanel.h"

#include <algorithm>

#include "core/CrossSceneParameters.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "gallery/ContentDeliveryManager.h"
#include "gallery/GalleryItems.h"
#include "game/GameManagerSPDR.h"
#include "progress/InGameRewardsManager.h"
#include "services/RemoteConfigManager.h"
#include "settings/BaseKey.h"
#include "settings/ColorManager.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsManagerSPDR.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

namespace Spider {

GallaryPanel::Request GallaryPanel::request;

namespace {

constexpr engine::Color kTabColor{1, 1, 1, 1};
constexpr engine::Color kTabChosenColor{1.0f, 0.84f, 0.35f, 1};

engine::Runtime* Rt() { return engine::Runtime::Instance(); }

}  // namespace

void GallaryPanel::Open(const std::string& key, const std::string& returnScene) {
    request.key = key;
    request.returnScene = returnScene;
    // The gallery is handed what the screen that opens it was handed.
    if (auto* g = core::GameManager::instance; g && g->loader)
        g->loader->LoadScene("Gallery", g->loader->SceneParameters());
}

// ------------------------------------------------------------------ set-up

void GallaryPanel::Start() {
    Initialize();
    dialogControl = dialog;
    auto* content = gm ? Game(gm)->contentManager : nullptr;
    // The exit and the reset wear their own pictures, the tabs the middle button.
    auto picture = [&](engine::ButtonView* b, const std::string& sprite) {
        if (b && !sprite.empty()) b->picture = sprite;
    };
    if (content) {
        picture(btnExit, content->GetBtnSpriteByName("Exit").value_or(content->GetSquareBtnSprite()));
        picture(btnReset, content->GetBtnSpriteByName("Reset").value_or(content->GetSquareBtnSprite()));
        for (auto* tab : {btnBackground, btnBack, btnDeck}) picture(tab, content->GetMidBtnSprite());
    }
    if (btnExit) btnExit->onClick.Add([this] { Disable(); });
    if (btnBack) btnBack->onClick.Add([this] { OnBackClick(); });
    if (btnBackground) btnBackground->onClick.Add([this] { OnBackgroundClick(); });
    if (btnDeck) btnDeck->onClick.Add([this] { OnDeckClick(); });
    if (btnReset) btnReset->onClick.Add([this] { OnResetClick(); });
    builtPortrait_ = gm && gm->isPortrait;
    ShowKind(request.key);
}

// ------------------------------------------------------------------ showing a kind

void GallaryPanel::ShowKind(const std::string& key) {
    Option shown;
    if (gm && Game(gm)->settingsManager) shown = Game(gm)->settingsManager->GetOptionByKey(key);
    // Without a settings list the kind is still a gallery of its own key.
    if (shown.key.empty()) shown = Option(key, OptionType::Gallery);
    ShowGallary(shown);
}

void GallaryPanel::OnDeckClick() {
    Clear();
    ShowKind(BaseKey::_Deck);
}

void GallaryPanel::OnBackgroundClick() {
    Clear();
    ShowKind(BaseKey::_Background);
}

void GallaryPanel::OnBackClick() {
    Clear();
    ShowKind(BaseKey::_Back);
}

GallaryItem* GallaryPanel::MakeItem() {
    const auto& make = option.key == BaseKey::_Background ? backgroundTemplate
                       : option.key == BaseKey::_Back     ? backTemplate
                       : option.key == BaseKey::_Deck     ? deckTemplate
                                                          : decltype(backTemplate)();
    return make && content ? make(content) : nullptr;
}

void GallaryPanel::ShowGallary(const Option& shown) {
    Enable();
    Clear();
    option = shown;
    request.key = shown.key;
    MarkTab();
    const int n = core::PlayerPrefs::GetInt(shown.key + "N", 0);
    for (int i = 0; i < n; ++i) {
        GallaryItem* item = MakeItem();
        if (!item) break;  // a key with no item template shows an empty grid
        item->gallery = this;
        item->SetItem(i);
        items.push_back(item);
    }
    SortByLevel();
    DrawGallery();
    // The current pick stands out from the first moment, so the player sees
    // what is in use before choosing anything else.
    for (GallaryItem* item : items) item->SetSelectedState();
    if (levelText) {
        const int level =
            gm && Game(gm)->inGameRewardsManager ? Game(gm)->inGameRewardsManager->GetPlayerLevel() : 0;
        const std::string label = gm && Game(gm)->localizationManager
                                      ? Game(gm)->localizationManager->GetPhrase("_Level")
                                      : "Level";
        levelText->text = label + " " + std::to_string(level);
    }
    if (content) content->rect.anchoredPosition = {0, 0};
    FitScrollArea();
    ShowVisibleRows();
}

void GallaryPanel::Clear() {
    if (content) {
        std::vector<engine::View*> children;
        for (const auto& c : content->children()) children.push_back(c.get());
        // Destroyed at the end of the frame; hidden at once so that nothing
        // of the last kind shows or takes a touch meanwhile.
        for (engine::View* c : children) {
            c->SetActive(false);
            c->Destroy();
        }
        content->rect.sizeDelta.y = StartPosition;
    }
    contentHeight = StartPosition;
    items.clear();
    rows.clear();
}

void GallaryPanel::SortByLevel() {
    // A bubble sort that swaps only when the later item needs a strictly
    // lower level: items of one level keep the order they were made in.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 1; i < items.size(); ++i)
            if (items[i]->GetLevel() < items[i - 1]->GetLevel()) {
                std::swap(items[i], items[i - 1]);
                swapped = true;
            }
    }
}

float GallaryPanel::GetRowHeight(const Option& shown) {
    if (shown.key == BaseKey::_Background) return kBackgroundRowHeight;
    if (shown.key == BaseKey::_Back || shown.key == BaseKey::_Deck) return kCardRowHeight;
    return 0;
}

int GallaryPanel::GetItemsInRowCount() const {
    return gm && gm->isPortrait ? kItemsInRowPortrait : kItemsInRowLandscape;
}

void GallaryPanel::DrawGallery() {
    rowHeight = GetRowHeight(option);
    const int perRow = GetItemsInRowCount();
    int inRow = 0, rowNumber = 0;
    engine::View* row = nullptr;
    for (GallaryItem* item : items) {
        if (!row || inRow == perRow) {
            AddRow(++rowNumber);
            row = rows.empty() ? nullptr : rows.back();
            inRow = 0;
        }
        engine::View* v = item->view();
        if (!row || !v) continue;
        v->SetParent(row);
        // Each item in the middle of its share of the row, so a short last
        // row lines up with the full rows above it.
        const float x = (inRow + 0.5f) / static_cast<float>(perRow);
        v->rect.anchorMin = v->rect.anchorMax = {x, 0.5f};
        v->rect.pivot = {0.5f, 0.5f};
        v->rect.anchoredPosition = {0, 0};
        ++inRow;
    }
}

void GallaryPanel::AddRow(int i) {
    if (!content) return;
    engine::View* row = rowTemplate ? rowTemplate(content, "Row " + std::to_string(i))
                                    : content->AddChild<engine::View>("Row " + std::to_string(i));
    if (row->parent() != content) row->SetParent(content);
    row->rect.scale = {1, 1};
    row->rect.anchorMin = {0, 1};
    row->rect.anchorMax = {1, 1};
    row->rect.pivot = {0.5f, 1};
    row->rect.sizeDelta = {0, rowHeight};
    row->rect.anchoredPosition = {0, -contentHeight};
    rows.push_back(row);
    contentHeight += rowHeight;
    content->rect.sizeDelta.y = contentHeight;
}

void GallaryPanel::UnselectAllItems() {
    const engine::Color color =
        gm && Game(gm)->colorManager ? Game(gm)->colorManager->GetOptionColor() : engine::Color::Black();
    for (GallaryItem* item : items) item->SetBorderColor(color);
}

void GallaryPanel::MarkTab() {
    const std::pair<engine::ButtonView*, const char*> tabs[] = {
        {btnBackground, BaseKey::_Background}, {btnBack, BaseKey::_Back}, {btnDeck, BaseKey::_Deck}};
    for (auto [tab, key] : tabs)
        if (tab) tab->color = option.key == key ? kTabChosenColor : kTabColor;
}

// ------------------------------------------------------------------ reset

void GallaryPanel::OnResetClick() {
    if (dialog) dialog->ResetSettings(this);
}

void GallaryPanel::ReturnDialogResult(bool isOk) {
    if (!isOk) return;
    if (gm && Game(gm)->settingsManager)
        Game(gm)->settingsManager->SetBackgroundToDefault();
    else if (gm && Game(gm)->contentManager)
        Game(gm)->contentManager->SetDefaultBackground();
    auto* remote = gm ? Game(gm)->remoteConfig : nullptr;
    core::PlayerPrefs::SetInt(BaseKey::_Back, remote ? remote->GetDefaultBack() : 3);
    core::PlayerPrefs::SetInt(BaseKey::_Deck, remote ? remote->GetDefaultDeck() : 3);
    // The texts over the table follow the background that is back in use.
    if (gm && Game(gm)->contentManager) {
        const int background = core::PlayerPrefs::GetInt(BaseKey::_Background, 0);
        if (background >= 0 && background < Game(gm)->contentManager->GetBackgroundsCount())
            gm->isDark = Game(gm)->contentManager->GetBackgroundIsDark(background);
    }
    ShowGallary(option);
}

// ------------------------------------------------------------------ leaving

std::string GallaryPanel::ReturnScene() const {
    if (!request.returnScene.empty()) return request.returnScene;
    if (auto* rt = Rt(); rt && rt->scenes().Has("Settings")) return "Settings";
    if (const core::GameManager* g = gm ? gm : core::GameManager::instance; g && g->loader) {
        if (const auto& previous = g->loader->SceneParameters().PreviousScene) return *previous;
    }
    return "Board";
}

void GallaryPanel::Disable() {
    if (leaving_) return;
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    if (!g || !g->loader) return;
    leaving_ = true;
    const std::string target = ReturnScene();
    // The screen it leads back to takes over what the gallery was handed; the
    // settings that opened it keep their own way back (to the main menu or the
    // table), and only a way back that the gallery itself takes is used up.
    core::CrossSceneParameters handOn = g->loader->SceneParameters();
    if (target == handOn.PreviousScene) handOn.PreviousScene.reset();
    request.returnScene.clear();
    // The grid goes with the scene once the shade covers it.
    g->loader->LoadScene(target, std::move(handOn));
}

void GallaryPanel::EscapePressed() { Disable(); }

// ------------------------------------------------------------------ scrolling

void GallaryPanel::ScrollBy(float amount) {
    if (!content || !scroll) return;
    content->rect.anchoredPosition.y += amount;
    scroll->LateLayout();  // keeps the grid within its ends
    ShowVisibleRows();
}

void GallaryPanel::FitScrollArea() {
    if (!scroll || !scroll->parent()) return;
    // The scroll area fills the screen under the header, whatever its shape.
    const engine::Rect area = scroll->parent()->WorldRect();
    const engine::Vec2 s = scroll->parent()->WorldScale();
    const float width = area.Size().x / (s.x == 0 ? 1 : s.x);
    const float height = area.Size().y / (s.y == 0 ? 1 : s.y);
    const float top = header ? header->rect.sizeDelta.y : 0;
    scroll->rect.anchorMin = scroll->rect.anchorMax = scroll->rect.pivot = {0, 1};
    scroll->rect.anchoredPosition = {0, -top};
    scroll->rect.sizeDelta = {width, std::max(0.0f, height - top)};
    if (content) {
        content->rect.anchorMin = content->rect.anchorMax = content->rect.pivot = {0, 1};
        content->rect.sizeDelta.x = width;
    }
    scroll->LateLayout();
}

void GallaryPanel::ShowVisibleRows() {
    if (!content || !scroll) return;
    const float from = content->rect.anchoredPosition.y;
    const float to = from + scroll->rect.sizeDelta.y;
    // Rows wholly out of the window are not drawn at all; one the header
    // partly covers is drawn under it.
    for (engine::View* row : rows) {
        const float top = -row->rect.anchoredPosition.y;
        const float bottom = top + row->rect.sizeDelta.y;
        row->SetActive(bottom > from && top < to);
    }
    if (scrollThumb) {
        const float view = scroll->rect.sizeDelta.y;
        const float total = std::max(contentHeight, content->rect.sizeDelta.y);
        const bool scrolls = total > view + 0.5f && view > 0;
        scrollThumb->SetActive(scrolls);
        if (scrolls) {
            const float length = std::max(40.0f, view * view / total);
            const float range = total - view;
            scrollThumb->rect.anchorMin = scrollThumb->rect.anchorMax = {1, 1};
            scrollThumb->rect.pivot = {1, 1};
            scrollThumb->rect.sizeDelta = {8, length};
            scrollThumb->rect.anchoredPosition = {-6, -(view - length) * (from / range)};
        }
    }
}

void GallaryPanel::Update() {
    PanelControl::Update();
    if (leaving_) return;
    // A window turned across is laid out again for its new shape, on the same kind.
    if (gm && gm->isPortrait != builtPortrait_) {
        if (auto* rt = Rt(); rt && !rt->scenes().IsLoading()) {
            leaving_ = true;
            rt->scenes().LoadScene("Gallery");
        }
        return;
    }
    FitScrollArea();
    if (auto* rt = Rt(); rt && !(dialog && dialog->IsOpen())) {
        const auto& input = rt->input();
        const float page = scroll ? std::max(rowHeight, scroll->rect.sizeDelta.y - rowHeight / 2) : rowHeight;
        if (input.KeyPressed("Down")) ScrollBy(rowHeight / 2);
        if (input.KeyPressed("Up")) ScrollBy(-rowHeight / 2);
        // Space turns a page unless the keyboard focus is on a picture, which it chooses.
        if (input.KeyPressed("PageDown") || (!rt->focus().Focused() && input.KeyPressed("Space")))
            ScrollBy(page);
        if (input.KeyPressed("PageUp")) ScrollBy(-page);
        if (input.KeyPressed("Home")) ScrollBy(-contentHeight);
        if (input.KeyPressed("End")) ScrollBy(contentHeight);
    }
    ShowVisibleRows();
}

}  // namespace Spider
