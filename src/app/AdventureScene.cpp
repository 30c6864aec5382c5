#include "app/AdventureScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "adventure/Adventure2SettingsPanel.h"
#include "adventure/Adventures2Control.h"
#include "app/SceneFrame.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"
#include "ui/DialogLook.h"

namespace app {

using namespace engine;
using namespace Spider::DialogLook;

namespace {

constexpr Color kBar{0.06f, 0.22f, 0.12f, 1};
constexpr float kBarHeight = 84;
constexpr float kPointSize = 84;

Spider::GameManagerSPDR* Gm() { return Spider::GameManagerSPDR::Of(nullptr); }
bool Portrait() { return Gm() && Gm()->isPortrait; }
using Spider::Phrase;

TextView* AddText(View* parent, const std::string& name, float size, Color color, bool bold = false) {
    auto* t = parent->AddChild<TextView>(name);
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->raycastTarget = false;
    return t;
}

// A gold button with its caption, in the dialogs' look.
ButtonView* AddGoldButton(View* parent, const std::string& name, const std::string& caption, Vec2 size) {
    auto* b = parent->AddChild<ButtonView>(name);
    b->rect.sizeDelta = size;
    b->color = kGold;
    auto* t = AddText(b, name + "Caption", 26, kInk, true);
    t->rect.Stretch();
    t->wrap = false;
    t->text = caption;
    Spider::ClickSound::AddTo(b);
    return b;
}

// The map's plan: the rows of the grid run from the finish (row 0) at the top
// down to the base in portrait, and from the base at the left to the finish at
// the right in landscape. A grid larger than the screen makes the map larger
// than the screen, and it scrolls.
struct MapPlan {
    bool portrait = false;
    int rows = 7, cols = 5;
    float alongPitch() const { return portrait ? 160.0f : 172.0f; }   // between rows
    float acrossPitch() const { return portrait ? 128.0f : 118.0f; }  // between columns
    Vec2 Size(Vec2 screen) const {
        const float along = alongPitch() * static_cast<float>(rows - 1) + 2 * 80;
        const float across = acrossPitch() * static_cast<float>(cols - 1) + 2 * 70;
        return portrait ? Vec2{std::max(screen.x, across), std::max(screen.y, along + kBarHeight)}
                        : Vec2{std::max(screen.x, along), std::max(screen.y, across + kBarHeight)};
    }
    // A point's centre, from the map's centre.
    Vec2 At(int row, int col) const {
        const float along = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * alongPitch();
        const float across = (static_cast<float>(col) - static_cast<float>(cols - 1) / 2) * acrossPitch();
        // The bar over the map's top edge takes its share of the height.
        return portrait ? Vec2{across, along - kBarHeight / 2} : Vec2{along, -across - kBarHeight / 2};
    }
};

// Keeps the scrolling window the size of the screen and the map within it.
class MapFit : public Behaviour {
public:
    ScrollView* scroll = nullptr;
    MapPlan* plan = nullptr;
    Vec2 fittedFor{};
    int rows = 0, cols = 0;
    void Update() override {
        if (!scroll || !scroll->parent()) return;
        const Vec2 screen = scroll->parent()->WorldRect().Size();
        if (screen == fittedFor && rows == plan->rows && cols == plan->cols) return;
        const bool first = fittedFor == Vec2{};
        fittedFor = screen;
        rows = plan->rows;
        cols = plan->cols;
        scroll->rect.sizeDelta = screen;
        scroll->content->rect.sizeDelta = plan->Size(screen);
        // A new map opens at its base: the bottom in portrait, the left in landscape.
        if (first) scroll->SetNormalizedPosition(plan->portrait ? Vec2{0, 1} : Vec2{0, 0});
    }
};

// Keeps the map's plan as long as the scene's views.
class PlanHolder : public Behaviour {
public:
    explicit PlanHolder(std::shared_ptr<MapPlan> p) : plan(std::move(p)) {}
    std::shared_ptr<MapPlan> plan;
};

}  // namespace

void BuildAdventure(Scene& scene) {
    BuildSceneFrame(scene, Color{0.1f, 0.3f, 0.15f, 1}, [](View* content) {
        const bool portrait = Portrait();
        auto* panelView = content->AddChild<View>("AdventurePanel");
        panelView->rect.Stretch();
        auto* adventure = panelView->AddComponent<Spider::Adventures2Control>();
        adventure->isFrameRateSensitive = true;
        auto plan = std::make_shared<MapPlan>();
        plan->portrait = portrait;

        // ---- the map in its scrolling window
        auto* scroll = panelView->AddChild<ScrollView>("MapScroll");
        scroll->color = Color{0, 0, 0, 0};
        scroll->horizontal = scroll->vertical = true;
        scroll->rect.sizeDelta = portrait ? Vec2{720, 1280} : Vec2{1280, 720};
        auto* mapView = scroll->AddChild<View>("Map");
        mapView->rect.anchorMin = mapView->rect.anchorMax = mapView->rect.pivot = {0, 1};
        scroll->content = mapView;
        auto* fit = panelView->AddComponent<MapFit>();
        fit->scroll = scroll;
        fit->plan = plan.get();
        auto* picture = mapView->AddChild<ImageView>("mapImage");
        picture->rect.Stretch();
        picture->raycastTarget = false;
        picture->color = Color{0.3f, 0.55f, 0.3f, 1};
        auto* ways = mapView->AddChild<View>("wayRoot");
        ways->rect.Stretch();
        auto* cells = mapView->AddChild<View>(portrait ? "mapRootPortraite" : "mapRootLandscape");
        cells->rect.Stretch();

        auto* map = mapView->AddComponent<Spider::GridMapControl>();
        map->_mapRoot = cells;
        map->wayRoot = ways;
        map->setMapPicture = [picture, portrait](int index) {
            auto* cm = Gm() ? Gm()->contentManager : nullptr;
            if (!cm || index < 0 || index >= static_cast<int>(cm->maps.size())) return;
            const auto& m = cm->maps[static_cast<size_t>(index)];
            picture->picture = portrait ? m.VerticalSprite : m.HorizontalSprite;
            picture->color = Color::White();
        };
        const std::string pointPicture =
            Gm() && Gm()->contentManager ? Gm()->contentManager->GetIndicatorSprite() : "";
        map->cellTemplate = [map, cells, plan, pointPicture](Spider::PointControl& point) {
            plan->rows = map->_rowCount;
            plan->cols = map->_colCount;
            const std::string rowName = "Row_" + std::to_string(point._row);
            // A row of the map before is on its way out, hidden: a new one is made.
            View* row = nullptr;
            for (const auto& child : cells->children())
                if (child->name == rowName && child->activeSelf()) row = child.get();
            if (!row) {
                row = cells->AddChild<View>(rowName);
                row->rect.Stretch();
            }
            Spider::PointViews v;
            auto* b =
                row->AddChild<ButtonView>("cell_" + std::to_string(point._row) + std::to_string(point._col));
            b->rect.sizeDelta = {kPointSize, kPointSize};
            b->rect.anchoredPosition = plan->At(point._row, point._col);
            b->picture = pointPicture;
            b->preserveAspect = true;
            Spider::ClickSound::AddTo(b);
            // The label under the point, on a shade that keeps it readable on any picture.
            auto* shade = b->AddChild<ImageView>("labelShade");
            shade->rect.anchorMin = shade->rect.anchorMax = {0.5f, 0};
            shade->rect.pivot = {0.5f, 1};
            shade->rect.sizeDelta = {96, 30};
            shade->rect.anchoredPosition = {0, 2};
            shade->color = Color{0, 0, 0, 0.5f};
            shade->raycastTarget = false;
            auto* label = AddText(shade, "label", 24, Color::White(), true);
            label->rect.Stretch();
            label->rect.SetOffsetMin({-30, 0});
            label->rect.SetOffsetMax({30, 0});
            label->wrap = false;
            auto overlay = [&](const std::string& name, const std::string& glyph, Color c) {
                auto* t = AddText(b, name, 56, c, true);
                t->rect.Stretch();
                t->text = glyph;
                t->SetActive(false);
                return t;
            };
            v.cell = b;
            v.btn = b;
            v.mainImage = b;
            v.label = label;
            v.doneImage = overlay("doneImage", "\u2714", Color{0.1f, 0.45f, 0.12f, 1});
            v.blockageImage = overlay("blockageImage", "\u2716", Color{1, 0.95f, 0.9f, 1});
            return v;
        };
        map->wayTemplate = [ways, plan](Spider::WayControl& way) {
            const Vec2 a = plan->At(way.ParentPoint->_row, way.ParentPoint->_col);
            const Vec2 b = plan->At(way.ChildePoint->_row, way.ChildePoint->_col);
            const Vec2 d = b - a;
            auto* line = ways->AddChild<ImageView>(
                "way_" + std::to_string(way.ParentPoint->_row) + std::to_string(way.ParentPoint->_col) + "_" +
                std::to_string(way.ChildePoint->_row) + std::to_string(way.ChildePoint->_col));
            line->rect.anchoredPosition = (a + b) * 0.5f;
            line->rect.sizeDelta = {std::sqrt(d.x * d.x + d.y * d.y), 6};
            line->rect.rotation = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
            line->color = Color{1, 0.97f, 0.88f, 0.85f};
            line->raycastTarget = false;
            return line;
        };
        adventure->minigGridMap = map;

        // ---- the bar over the map: the menu, the title and the way back
        auto* bar = panelView->AddChild<ImageView>("TopBar");
        bar->rect.anchorMin = {0, 1};
        bar->rect.anchorMax = {1, 1};
        bar->rect.pivot = {0.5f, 1};
        bar->rect.sizeDelta = {0, kBarHeight};
        bar->color = kBar;
        // The bar's colour reaches up past the screen's top margin.
        auto* sky = bar->AddChild<ImageView>("TopBarMargin");
        sky->rect.anchorMin = {0, 1};
        sky->rect.anchorMax = {1, 1};
        sky->rect.pivot = {0.5f, 0};
        sky->rect.sizeDelta = {400, 300};
        sky->color = kBar;
        sky->raycastTarget = false;
        auto* title = AddText(bar, "Title", 40, Color{1.0f, 0.86f, 0.4f, 1}, true);
        title->rect.Stretch();
        title->rect.SetOffsetMin({portrait ? 200.0f : 240.0f, 0});
        title->rect.SetOffsetMax({portrait ? -200.0f : -240.0f, 0});
        title->wrap = false;
        title->text = Phrase("_Adventure");
        title->AddComponent<Spider::LocalizedText>(title, "_Adventure");
        auto barButton = [&](const std::string& name, const std::string& key, float x) {
            auto* b = AddGoldButton(bar, name, Phrase(key), {portrait ? 170.0f : 200.0f, 60});
            b->rect.anchorMin = b->rect.anchorMax = b->rect.pivot = {x, 0.5f};
            b->rect.anchoredPosition = {x == 0 ? 12.0f : -12.0f, 0};
            b->Caption()->AddComponent<Spider::LocalizedText>(b->Caption(), key);
            return b;
        };
        auto* menuButton = barButton("btnMapMenu", "BoardMenu_Menu", 0);
        auto* backButton = barButton("btnBack", "Dialog_Exit", 1);
        backButton->onClick.Add([adventure] { adventure->EscapePressed(); });

        // ---- the map's menu, dropping from its button over a backdrop
        auto* menu = panelView->AddComponent<Spider::MapMenuAdventure>();
        auto* backdrop = panelView->AddChild<ButtonView>("MenuBackdrop");
        Inset(backdrop, -200, -200, -200, -200);
        backdrop->color = Color{0, 0, 0, 0.35f};
        auto* menuPanel = panelView->AddChild<ImageView>("MapMenuPanel");
        menuPanel->rect.anchorMin = menuPanel->rect.anchorMax = menuPanel->rect.pivot = {0, 1};
        menuPanel->rect.sizeDelta = {360, 3 * 72 + 2 * 12 + 32};
        menuPanel->rect.anchoredPosition = {12, -kBarHeight - 6};
        menuPanel->color = kBorder;
        auto* entries = menuPanel->AddChild<LayoutGroup>("Entries", LayoutGroup::Direction::Vertical);
        Inset(entries, 16, 16, 16, 16);
        entries->spacing = 12;
        menu->button = menuButton;
        menu->back = backdrop;
        menu->menuPanel = menuPanel;
        menu->entriesRoot = entries;
        menu->entryTemplate = [](View* parent, const std::string& key) {
            auto* b = AddGoldButton(parent, key, Phrase(key), {328, 72});
            b->color = kPaper;
            return b;
        };
        adventure->mapMenu = menu;

        // ---- the help panel
        auto* helpView = panelView->AddChild<ButtonView>("AdventureHelp");
        Inset(helpView, -200, -200, -200, -200);
        helpView->color = Color{0, 0, 0, 0.6f};
        ImageView* paper = nullptr;
        auto* sheet = AddFrame(helpView, "HelpSheet", paper);
        sheet->rect.sizeDelta = portrait ? Vec2{640, 720} : Vec2{900, 520};
        auto* helpTitle = AddText(sheet, "HelpTitle", 36, kHeaderStrip, true);
        TopStrip(helpTitle, 16, 70, 20);
        helpTitle->text = Phrase("_Adventure");
        helpTitle->AddComponent<Spider::LocalizedText>(helpTitle, "_Adventure");
        auto* help = helpView->AddComponent<Spider::AdventureHelp>();
        auto helpText = [&](const std::string& name, float top, float bottom) {
            auto* t = AddText(sheet, name, portrait ? 30 : 28, kInk);
            t->rect.anchorMin = {0, bottom};
            t->rect.anchorMax = {1, top};
            t->rect.sizeDelta = {-64, 0};
            return t;
        };
        help->txtMainRule = helpText("txtMainRule", 0.82f, 0.5f);
        help->txtMenu = helpText("txtMenu", 0.5f, 0.24f);
        help->btnBack = AddGoldButton(sheet, "btnHelpBack", Phrase("Adventure_Dialog_btn_OK"), {220, 70});
        help->btnBack->rect.anchorMin = help->btnBack->rect.anchorMax = {0.5f, 0};
        help->btnBack->rect.pivot = {0.5f, 0};
        help->btnBack->rect.anchoredPosition = {0, 28};
        helpView->onClick.Add([help] { help->ClosePanel(); });
        helpView->SetActive(false);
        adventure->help = help;

        // ---- the dialog
        auto* dialogView = panelView->AddChild<View>("DialogAdventure");
        dialogView->rect.Stretch();
        auto* dialog = dialogView->AddComponent<Spider::DialogAdventure>();
        auto* outside = dialogView->AddChild<ButtonView>("btnOutSidePanel");
        Inset(outside, -200, -200, -200, -200);
        outside->color = Color{0, 0, 0, 0.55f};
        ImageView* framePaper = nullptr;
        auto* frame = AddFrame(dialogView, "dialogPanel", framePaper);
        frame->rect.sizeDelta = portrait ? Vec2{640, 440} : Vec2{780, 400};
        auto* headerBack = frame->AddChild<ImageView>("headerBack");
        TopStrip(headerBack, 10, 64, 10);
        headerBack->color = kHeaderStrip;
        headerBack->raycastTarget = false;
        dialog->header = AddText(headerBack, "header", 32, Color::White(), true);
        dialog->header->rect.Stretch();
        dialog->header->wrap = false;
        dialog->description = AddText(frame, "description", 28, kInk);
        Inset(dialog->description, 32, 120, 32, 90);
        auto* row = frame->AddChild<LayoutGroup>("btnsRoot", LayoutGroup::Direction::Horizontal);
        row->rect.anchorMin = row->rect.anchorMax = {0.5f, 0};
        row->rect.pivot = {0.5f, 0};
        row->rect.sizeDelta = {2 * 240 + 40, 76};
        row->rect.anchoredPosition = {0, 24};
        row->spacing = 40;
        dialog->btnsRoot = row;
        dialog->btnOutSidePanel = outside;
        dialog->buttonTemplate = [](View* parent, const std::string& name, const std::string& caption) {
            return AddGoldButton(parent, name, caption, {240, 76});
        };
        dialogView->SetActive(false);
        adventure->dialog = dialog;

        // ---- the tuning panel of a test build
        if (Gm() && Gm()->isTest) {
            auto* tuningView = panelView->AddChild<ImageView>("Adventure2SettingsPanel");
            Inset(tuningView, 0, 0, 0, 0);
            tuningView->color = Color{0.08f, 0.1f, 0.12f, 0.95f};
            auto* tuning = tuningView->AddComponent<Spider::Adventure2SettingsPanel>();
            const int perColumn = portrait ? 8 : 5;
            const float colWidth = portrait ? 340 : 400;
            for (size_t i = 0; i < Spider::Adventure2SettingsPanel::kFields.size(); ++i) {
                const auto& f = Spider::Adventure2SettingsPanel::kFields[i];
                const int col = static_cast<int>(i) / perColumn, line = static_cast<int>(i) % perColumn;
                const float columns = portrait ? 2.0f : 3.0f;
                const Vec2 at{(static_cast<float>(col) - (columns - 1) / 2) * colWidth,
                              220 - static_cast<float>(line) * (portrait ? 90.0f : 80.0f)};
                auto* name = AddText(tuningView, std::string(f.name) + "Label", 22, Color::White());
                name->rect.sizeDelta = {colWidth - 150, 60};
                name->rect.anchoredPosition = at - Vec2{70, 0};
                name->hAlign = HAlign::Right;
                name->text = f.name;
                auto* input = tuningView->AddChild<InputFieldView>(f.name);
                input->rect.sizeDelta = {120, 56};
                input->rect.anchoredPosition = at + Vec2{colWidth / 2 - 70, 0};
                input->color = Color{1, 1, 1, 0.92f};
                input->textView = AddText(input, "Text", 26, kInk);
                input->textView->rect.Stretch();
                tuning->inputs[i] = input;
            }
            tuning->btnSave = AddGoldButton(tuningView, "btnSave", "Save", {200, 70});
            tuning->btnSave->rect.anchoredPosition = {-120, portrait ? -560.0f : -300.0f};
            auto* close = AddGoldButton(tuningView, "btnTuningClose", "Close", {200, 70});
            close->rect.anchoredPosition = {120, portrait ? -560.0f : -300.0f};
            close->onClick.Add([tuning] { tuning->Disable(); });
            tuning->Initialize();
            tuningView->SetActive(false);
            adventure->tuning = tuning;
            auto* open = AddGoldButton(bar, "btnTuning", "Tuning", {140, 60});
            open->rect.anchorMin = open->rect.anchorMax = open->rect.pivot = {1, 0.5f};
            open->rect.anchoredPosition = {portrait ? -190.0f : -224.0f, 0};
            open->onClick.Add([tuning] { tuning->Show(); });
        }
        panelView->AddComponent<PlanHolder>(plan);
        adventure->Show();
    });
}

}  // namespace app
