/*
 * Builds the statistics screen as a tree of views and hands its parts to one StatisticsPanel,
 * which serves as the hub for the rest. The title, sheet, pages root, markers root and two buttons
 * are made at once and stored in the panel as pointers. The rows, charts and page markers are only
 * described, as template functions that the panel can call with a parent view whenever it needs
 * one. Orientation and theme are read once at the start of the build and decide sizes, places and
 * colours throughout.
 */
#include "app/StatisticsScene.h"

#include "app/SceneFrame.h"
#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/SceneLoader.h"
#include "engine/Widgets.h"
#include "gallery/BackgroundControl.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "progress/StatisticsChart.h"
#include "progress/StatisticsPanel.h"
#include "progress/StatsControl.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kInk{0.12f, 0.12f, 0.12f, 1};
constexpr Color kGold{0.95f, 0.8f, 0.3f, 1};

// May give null, so every use in this file tests the result before reading from it.
Spider::GameManagerSPDR* Gm() { return Spider::GameManagerSPDR::Of(nullptr); }
bool Portrait() { return Gm() && Gm()->isPortrait; }

using Spider::Phrase;

// A catalogue picture, or none when the catalogue is not there.
std::string Picture(const std::string& (Spider::ContentDeliveryManager::*get)() const) {
    // The getter comes in as a pointer to member, which keeps the null tests in one place. The
    // string is returned by value, so the caller holds its own copy.
    return Gm() && Gm()->contentManager ? (Gm()->contentManager->*get)() : std::string();
}
// No game manager, no catalogue and an unknown name all end in an empty string, which
// AddRoundButton takes as the sign to use its plain colour.
std::string NamedPicture(const std::string& name) {
    if (!Gm() || !Gm()->contentManager) return {};
    return Gm()->contentManager->GetBtnSpriteByName(name).value_or("");
}

TextView* AddText(View* parent, const std::string& name, float size, Color color) {
    auto* t = parent->AddChild<TextView>(name);
    t->fontSize = size;
    t->color = color;
    // A text takes no presses itself, so one that lands on a caption can reach the button or the
    // sheet beneath it.
    t->raycastTarget = false;
    return t;
}

// A round picture button with its caption under it, in the player's language.
ButtonView* AddRoundButton(View* parent, const std::string& name, const std::string& pictureName,
                           const std::string& captionKey, Color fallback) {
    auto* b = parent->AddChild<ButtonView>(name);
    b->rect.sizeDelta = {88, 88};
    b->picture = NamedPicture(pictureName);
    // White leaves the picture's own colours untinted; the fallback colour shows only when there
    // is no picture to draw.
    b->color = b->picture.empty() ? fallback : Color::White();
    auto* caption = AddText(b, name + "Caption", 20, Color::White());
    // Anchored to the button's bottom edge and hung by its own top, the caption lies outside the
    // button, from 4 to 34 units below it. Whoever places the button must leave that room.
    caption->rect.anchorMin = caption->rect.anchorMax = {0.5f, 0};
    caption->rect.pivot = {0.5f, 1};
    caption->rect.sizeDelta = {160, 30};
    caption->rect.anchoredPosition = {0, -4};
    caption->wrap = false;
    caption->text = Phrase(captionKey);
    caption->AddComponent<Spider::LocalizedText>(caption, captionKey);
    Spider::ClickSound::AddTo(b);
    return b;
}

}  // namespace

void BuildStatistics(Scene& scene) {
    BuildSceneFrame(scene, Color{0.06f, 0.28f, 0.16f, 1}, [](View* content) {
        const bool portrait = Portrait();
        // Without a game manager the screen is built dark, and Portrait() then makes it landscape.
        const bool dark = !Gm() || Gm()->isDark;
        auto* panelView = content->AddChild<View>("StatisticsPanel");
        panelView->rect.Stretch();
        auto* panel = panelView->AddComponent<Spider::StatisticsPanel>();
        panel->dialog = panelView->AddComponent<Spider::DialogControl>();
        panel->isFrameRateSensitive = true;  // the page follows the pointer

        // ---- the title and its line, in portrait only
        auto* title = AddText(panelView, "header", 52, Color::White());
        title->bold = true;
        title->rect.anchorMin = title->rect.anchorMax = {0.5f, 1};
        title->rect.pivot = {0.5f, 1};
        // The title ends 116 units below the top (36 + 80), the line lies at 122 and the portrait
        // markers start at 132, so a change to one of these moves the room of the others.
        title->rect.sizeDelta = {640, 80};
        title->rect.anchoredPosition = {0, -36};
        title->wrap = false;
        panel->header = title;
        auto* line = panelView->AddChild<ImageView>("separatorLine");
        line->rect.anchorMin = line->rect.anchorMax = {0.5f, 1};
        line->rect.pivot = {0.5f, 1};
        line->rect.sizeDelta = {560, 3};
        line->rect.anchoredPosition = {0, -122};
        line->color = kGold;
        line->raycastTarget = false;
        panel->separatorLine = line;

        // ---- the sheet the pages lie on; a swipe across it turns the page
        auto* sheet = panelView->AddChild<ImageView>("Sheet");
        // A shade that keeps the texts readable whatever the background: dark
        // under light texts, light under dark ones.
        sheet->color = dark ? Color{0, 0, 0, 0.42f} : Color{1, 1, 1, 0.55f};
        // As large as the title, the markers and the buttons leave it: the
        // rows and the charts of a rule share it.
        sheet->rect.sizeDelta = portrait ? Vec2{700, 896} : Vec2{920, 660};
        // In portrait on a content area 1280 high, for example, the sheet's middle is 660 from the
        // top and its upper edge 212, just clear of the markers, which end at 204.
        sheet->rect.anchoredPosition = portrait ? Vec2{0, -20} : Vec2{0, 0};
        sheet->AddComponent<Spider::PageSwipeArea>()->panel = panel;
        auto* pages = sheet->AddChild<View>("Pages");
        pages->rect.Stretch();
        // The insets leave the pages 652 by 856 units in portrait and 872 by 620 in landscape.
        pages->rect.SetOffsetMin({24, 20});
        pages->rect.SetOffsetMax({-24, -20});
        panel->pagesRoot = pages;
        // Eleven rows (the heading, ten values) over the charts in portrait,
        // beside them in landscape.
        panel->RULE_HEIGHT_vertical = 38;
        // Eleven rows of 52 take 572 of the 620 units in landscape; eleven of 38 take 418 of the
        // 856 in portrait, and the charts get what is left below.
        panel->RULE_HEIGHT_horizontale = 52;
        panel->valuesShare = portrait ? 1.0f : 0.46f;
        panel->swipeSpeed = 4;
        panel->threshold = 0.18f;

        const float headingSize = 32, rowSize = portrait ? 24 : 20;
        const Color headingLine = dark ? kGold : Color{0.55f, 0.42f, 0.12f, 1};
        // The templates outlive this function's locals, so they capture by value; a capture by
        // reference would dangle by the time the panel calls them.
        panel->headerTemplate = [headingSize, headingLine](View* page) -> Spider::StatsControl* {
            auto* row = page->AddChild<View>("StatsHeader");
            auto* text = AddText(row, "caption", headingSize, Color::White());
            text->rect.Stretch();
            text->wrap = false;
            auto* rule = row->AddChild<ImageView>("line");
            rule->rect.anchorMin = {0.1f, 0};
            rule->rect.anchorMax = {0.9f, 0};
            rule->rect.pivot = {0.5f, 0};
            // The width comes from the anchors alone, 80 % of the row, so the line follows the
            // row's size; only its thickness is fixed.
            rule->rect.sizeDelta = {0, 2};
            rule->rect.anchoredPosition = {0, 4};
            rule->color = headingLine;
            rule->raycastTarget = false;
            auto* c = row->AddComponent<Spider::StatsControl_Header>();
            c->caption = text;
            return c;
        };
        panel->valueTemplate = [rowSize](View* page) -> Spider::StatsControl* {
            auto* row = page->AddChild<View>("StatsChar");
            auto* caption = AddText(row, "caption", rowSize, Color::White());
            caption->rect.anchorMin = {0, 0};
            caption->rect.anchorMax = {0.74f, 1};
            caption->rect.sizeDelta = {0, 0};
            caption->hAlign = HAlign::Left;
            caption->wrap = false;
            auto* value = AddText(row, "value", rowSize, Color::White());
            value->rect.anchorMin = {0.74f, 0};
            value->rect.anchorMax = {1, 1};
            // Narrowing by 16 and shifting left by 8 keeps the left edge at the caption's end and
            // brings the right edge 16 units in, given a pivot in the middle.
            value->rect.sizeDelta = {-16, 0};
            value->rect.anchoredPosition = {-8, 0};
            value->hAlign = HAlign::Right;
            value->bold = true;
            value->wrap = false;
            auto* c = row->AddComponent<Spider::StatsControl_Char>();
            c->caption = caption;
            c->value = value;
            return c;
        };

        panel->chartTemplate = [dark, portrait](View* page) -> Spider::StatisticsChart* {
            auto* area = page->AddChild<View>("StatisticsChart");
            auto* chart = area->AddComponent<Spider::StatisticsChart>();
            chart->textColor = dark ? Color::White() : kInk;
            chart->gridColor = dark ? Color{1, 1, 1, 0.3f} : Color{0, 0, 0, 0.3f};
            // On the dark sheet these four keep the chart's own default colours.
            if (!dark) {
                // Deeper colours that keep their contrast on the light sheet.
                chart->wonColor = Color{0.12f, 0.55f, 0.22f, 1};
                chart->lostColor = Color{0.78f, 0.2f, 0.16f, 1};
                chart->shownColor = Color{0.18f, 0.4f, 0.8f, 1};
                chart->rateColor = Color{0.62f, 0.44f, 0.05f, 1};
            }
            chart->captionSize = portrait ? 21 : 20;
            // The portrait canvas is drawn smallest on a phone's window: its
            // scale figures are larger so that they stay readable there.
            chart->labelSize = portrait ? 19 : 15;
            return chart;
        };

        // ---- the page markers: a row under the title in portrait, a column
        // beside the sheet in landscape
        auto* markers = panelView->AddChild<LayoutGroup>("PageMarkers");
        markers->spacing = 18;
        if (portrait) {
            markers->rect.anchorMin = markers->rect.anchorMax = {0.5f, 1};
            markers->rect.pivot = {0.5f, 1};
            // Room for three markers of 72 with two gaps of 18, 252 units in all; another page
            // would need both this size and the landscape one enlarged.
            markers->rect.sizeDelta = {3 * 72 + 2 * 18, 72};
            markers->rect.anchoredPosition = {0, -132};
        } else {
            markers->rect.sizeDelta = {72, 3 * 72 + 2 * 18};
            // Measured from the sheet's half width, so the column follows a resized sheet: 460 +
            // 70 puts its middle at 530, and its near edge 34 clear of the sheet.
            markers->rect.anchoredPosition = {sheet->rect.sizeDelta.x / 2 + 70, 0};
        }
        panel->markersRoot = markers;
        const std::string square = Picture(&Spider::ContentDeliveryManager::GetSquareBtnSprite);
        // The page number goes into the view's name only; the caption is created without text.
        panel->markerTemplate = [square](View* parent, int page) {
            auto* b = parent->AddChild<ButtonView>("Marker" + std::to_string(page));
            b->rect.sizeDelta = {72, 72};
            b->picture = square;
            auto* t = AddText(b, "Caption", 34, kInk);
            t->bold = true;
            t->rect.Stretch();
            Spider::ClickSound::AddTo(b);
            return b;
        };

        // ---- the way back and the reset
        panel->btnExit =
            AddRoundButton(panelView, "btnExit", "Exit", "Dialog_Exit", Color{0.7f, 0.2f, 0.18f, 1});
        panel->btnReset =
            AddRoundButton(panelView, "btnReset", "Reset", "Dialog_Reset", Color{0.8f, 0.55f, 0.2f, 1});
        if (portrait) {
            for (auto* b : {panel->btnExit, panel->btnReset}) {
                b->rect.anchorMin = b->rect.anchorMax = {0.5f, 0};
                b->rect.pivot = {0.5f, 0.5f};
            }
            // With its middle 90 above the bottom, a button reaches down to 46 and its caption to
            // 12, so lowering the pair by more than that cuts the captions off.
            panel->btnExit->rect.anchoredPosition = {-200, 90};
            panel->btnReset->rect.anchoredPosition = {200, 90};
        } else {
            panel->btnExit->rect.anchorMin = panel->btnExit->rect.anchorMax = {0, 1};
            // A caption 160 wide centred on 96 spans 16 to 176, which on a content area 1280 wide
            // just clears the sheet's left edge at 180.
            panel->btnExit->rect.anchoredPosition = {96, -84};
            panel->btnReset->rect.anchorMin = panel->btnReset->rect.anchorMax = {0, 0};
            panel->btnReset->rect.anchoredPosition = {96, 110};
        }
    });
}

}  // namespace app
