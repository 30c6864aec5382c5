/*
 * Lays out the screen for sending a bug report and ties its views to a Spider::ReportPanel.
 * BuildBugReport gives BuildSceneFrame a callback that adds the panel component first, then builds
 * a sheet and its contents from top to bottom, storing the views the panel works with in its
 * fields. The offsets form a chain: the failure line is placed from the text block and the
 * agreement row from the failure line, while the two buttons are measured from the sheet's bottom
 * edge. The tick is the one text set here; the other captions are left empty.
 */
#include "app/BugReportScene.h"

#include "app/SceneFrame.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "services/BugReport.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kInk{0.08f, 0.22f, 0.13f, 1};
constexpr Color kAccent{0.95f, 0.8f, 0.3f, 1};
constexpr Color kSheet{0.04f, 0.1f, 0.06f, 0.72f};

// A button of the menu's look: the caption in dark ink on the button picture the
// panel sets, shrinking rather than breaking.
ButtonView* Button(View* parent, const std::string& name, Vec2 size, float fontSize, Vec2 at) {
    auto* b = parent->AddChild<ButtonView>(name);
    b->rect.sizeDelta = size;
    b->rect.anchoredPosition = at;
    auto* t = b->AddChild<TextView>(name + "Caption");
    t->rect.Stretch();
    // The caption fills the button less 16 at each side and 4 above and below; the upper offsets
    // are negative because they move that corner inwards. A button of 340 by 72 leaves 308 by 64
    // for the words.
    t->rect.SetOffsetMin({16, 4});
    t->rect.SetOffsetMax({-16, -4});
    t->fontSize = fontSize;
    t->color = kInk;
    t->bold = true;
    t->wrap = false;
    return b;
}

}  // namespace

void BuildBugReport(Scene& scene) {
    BuildSceneFrame(scene, Color{0.06f, 0.28f, 0.16f, 1}, [](View* content) {
        auto* gm = core::GameManager::instance;
        // Without a game manager the landscape layout is used.
        const bool portrait = gm && gm->isPortrait;
        auto* panelView = content->AddChild<View>("ReportPanel");
        panelView->rect.Stretch();
        auto* panel = panelView->AddComponent<Spider::ReportPanel>();

        // ---- a sheet in the middle that keeps the texts readable on any table
        const Vec2 sheetSize = portrait ? Vec2{640, 900} : Vec2{980, 600};
        auto* sheet = panelView->AddChild<ImageView>("Sheet");
        sheet->rect.sizeDelta = sheetSize;
        sheet->color = kSheet;
        sheet->raycastTarget = false;
        // Heights count from the sheet's middle, so its edges lie at 450 and -450 in portrait, 300
        // and -300 in landscape.
        const float top = sheetSize.y / 2, bottom = -sheetSize.y / 2;
        const float inner = sheetSize.x - (portrait ? 70.0f : 100.0f);

        panel->header =
            AddText(sheet, "header", portrait ? 50 : 46, {inner, 80}, {0, top - (portrait ? 70 : 60)});
        panel->header->bold = true;
        panel->header->color = kAccent;
        panel->header->wrap = false;

        const float textTop = top - (portrait ? 130 : 110);
        // The box is placed by its middle, hence the half height taken off textTop: it runs from
        // 320 down to 20 in portrait, from 190 down to 50 in landscape.
        const float textHeight = portrait ? 300 : 140;
        panel->text =
            AddText(sheet, "text", portrait ? 32 : 29, {inner, textHeight}, {0, textTop - textHeight / 2});
        panel->text->hAlign = HAlign::Left;
        panel->text->vAlign = VAlign::Top;

        // ---- what the report carries: the date of the last failure
        const float lastErrorY = textTop - textHeight - (portrait ? 40 : 30);
        panel->lastError = AddText(sheet, "lastError", portrait ? 28 : 26, {inner, portrait ? 80.0f : 40.0f},
                                   {0, lastErrorY});
        panel->lastError->hAlign = HAlign::Left;
        panel->lastError->color = Color{1, 1, 1, 0.75f};

        // ---- the agreement: a box with its mark, and its caption beside it
        const float boxSide = portrait ? 64 : 56;
        // A taller text block pushes this row down but not the buttons, so the space between them
        // is the limit. In landscape the row is centred at -60 and ends at -96, and the buttons
        // begin at -194.
        const float rowY = lastErrorY - (portrait ? 110 : 80);
        auto* agreement = sheet->AddChild<ButtonView>("btnAgreement");
        agreement->rect.sizeDelta = {inner, boxSide + 16};
        agreement->rect.anchoredPosition = {0, rowY};
        // The button spans the whole row and its colour is all but clear, so box and caption share
        // one unseen press area.
        agreement->color = Color{0, 0, 0, 0.001f};
        auto* box = agreement->AddChild<ImageView>("AgreementBox");
        box->rect.anchorMin = box->rect.anchorMax = box->rect.pivot = {0, 0.5f};
        box->rect.sizeDelta = {boxSide, boxSide};
        box->color = Color{1, 0.97f, 0.88f, 1};
        box->raycastTarget = false;
        auto* mark = box->AddChild<TextView>("AgreementMark");
        mark->rect.Stretch();
        mark->text = "\xE2\x9C\x93";  // a tick
        mark->fontSize = boxSide * 0.8f;
        mark->bold = true;
        mark->color = kInk;
        mark->wrap = false;
        auto* caption = agreement->AddChild<TextView>("AgreementCaption");
        caption->rect.anchorMin = {0, 0};
        caption->rect.anchorMax = {1, 1};
        // The caption begins 24 past the box, at 88 in portrait and 80 in landscape.
        caption->rect.SetOffsetMin({boxSide + 24, 0});
        caption->rect.SetOffsetMax({0, 0});
        caption->fontSize = portrait ? 30 : 28;
        caption->hAlign = HAlign::Left;
        caption->color = Color::White();
        panel->agreement = agreement;
        panel->agreementMark = mark;
        panel->agreementCaption = caption;

        // ---- send and cancel: side by side, or one over the other in portrait
        const Vec2 size = portrait ? Vec2{440, 88} : Vec2{340, 72};
        const float fontSize = portrait ? 34 : 30;
        // Stacked buttons are 88 high with centres 110 apart, which leaves 22 between them; side
        // by side they leave 60.
        if (portrait) {
            panel->btnSend = Button(sheet, "btnSend", size, fontSize, {0, bottom + 190});
            panel->btnCancel = Button(sheet, "btnCancel", size, fontSize, {0, bottom + 80});
        } else {
            panel->btnSend = Button(sheet, "btnSend", size, fontSize, {-200, bottom + 70});
            panel->btnCancel = Button(sheet, "btnCancel", size, fontSize, {200, bottom + 70});
        }
    });
}

}  // namespace app
