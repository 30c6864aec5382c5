/*
 * Builds the bug report screen as a tree of views and hands the parts that change to a
 * Spider::ReportPanel component, which this code creates but does not drive. Sizes come in two
 * sets, portrait and landscape, and positions on each sheet are worked out downwards from its top
 * edge, so moving one block shifts those derived from it. Two layers share the panel's view: the
 * form with its agreement, description and buttons, and over it an initially hidden sheet that
 * holds the report for copying.
 */
#include "app/BugReportScene.h"

#include "app/SceneFrame.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "services/BugReport.h"
#include "text/LocalizationManager.h"

namespace app {

using namespace engine;

namespace {

// Dark ink for what stands on light ground: button captions, the tick and typed text.
constexpr Color kInk{0.08f, 0.22f, 0.13f, 1};
// The placeholder of an empty field, lighter than typed text.
constexpr Color kHintInk{0.45f, 0.5f, 0.47f, 1};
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
    // The insets leave a 340 x 72 button 308 x 64 for its caption.
    t->rect.SetOffsetMin({16, 4});
    t->rect.SetOffsetMax({-16, -4});
    t->fontSize = fontSize;
    t->color = kInk;
    t->bold = true;
    t->wrap = false;
    return b;
}

}  // namespace

// The caption texts of the form are left empty here; only the tick and the copy sheet's header get
// their text during the build.
void BuildBugReport(Scene& scene) {
    BuildSceneFrame(scene, Color{0.06f, 0.28f, 0.16f, 1}, [](View* content) {
        auto* gm = core::GameManager::instance;
        // Without a game manager the landscape layout is used. The value is read once per build,
        // so the sizes below do not follow a later turn of the screen by themselves.
        const bool portrait = gm && gm->isPortrait;
        auto* panelView = content->AddChild<View>("ReportPanel");
        panelView->rect.Stretch();
        auto* panel = panelView->AddComponent<Spider::ReportPanel>();

        // ---- a sheet in the middle that keeps the texts readable on any table
        const Vec2 sheetSize = portrait ? Vec2{640, 1020} : Vec2{980, 640};
        auto* sheet = panelView->AddChild<ImageView>("Sheet");
        sheet->rect.sizeDelta = sheetSize;
        sheet->color = kSheet;
        sheet->raycastTarget = false;
        // Positions on the sheet are measured from its centre with y upwards, so a portrait sheet
        // 1020 high runs from 510 down to -510.
        const float top = sheetSize.y / 2, bottom = -sheetSize.y / 2;
        const float inner = sheetSize.x - (portrait ? 70.0f : 100.0f);

        panel->header =
            AddText(sheet, "header", portrait ? 50 : 46, {inner, 80}, {0, top - (portrait ? 70 : 60)});
        panel->header->bold = true;
        panel->header->color = kAccent;
        panel->header->wrap = false;

        // The running heights start here. In landscape top is 320, so textTop is 210, the text box
        // is centred at 140, lastErrorY is 40, rowY is -40 and the field lies at -120, clear of
        // the buttons at -250.
        const float textTop = top - (portrait ? 130 : 110);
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
        const float rowY = lastErrorY - (portrait ? 110 : 80);
        // The whole row is the button, not just the box, so a press on the caption's side counts
        // too.
        auto* agreement = sheet->AddChild<ButtonView>("btnAgreement");
        agreement->rect.sizeDelta = {inner, boxSide + 16};
        agreement->rect.anchoredPosition = {0, rowY};
        // Practically invisible, so only the box and the caption show.
        agreement->color = Color{0, 0, 0, 0.001f};
        auto* box = agreement->AddChild<ImageView>("AgreementBox");
        // Anchor and pivot at the left middle keep the box flush with the row's left edge.
        box->rect.anchorMin = box->rect.anchorMax = box->rect.pivot = {0, 0.5f};
        box->rect.sizeDelta = {boxSide, boxSide};
        box->color = Color{1, 0.97f, 0.88f, 1};
        // The box lies over the button and must not take the pointer from it.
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
        // The caption starts 24 units right of the box: 80 from the row's edge in landscape, 88 in
        // portrait.
        caption->rect.SetOffsetMin({boxSide + 24, 0});
        caption->rect.SetOffsetMax({0, 0});
        caption->fontSize = portrait ? 30 : 28;
        caption->hAlign = HAlign::Left;
        caption->color = Color::White();
        panel->agreement = agreement;
        panel->agreementMark = mark;
        panel->agreementCaption = caption;

        // ---- the player's own words, in a field under the agreement
        const Vec2 fieldSize = {inner, portrait ? 64.0f : 56.0f};
        auto* field = sheet->AddChild<InputFieldView>("inputDescription");
        field->rect.sizeDelta = fieldSize;
        field->rect.anchoredPosition = {0, rowY - (portrait ? 110.0f : 80.0f)};
        field->color = Color{1, 1, 1, 0.92f};
        field->characterLimit = 500;
        auto* typed = field->AddChild<TextView>("Text");
        typed->rect.Stretch();
        typed->rect.SetOffsetMin({16, 0});
        typed->rect.SetOffsetMax({-16, 0});
        typed->fontSize = portrait ? 26 : 24;
        typed->hAlign = HAlign::Left;
        typed->wrap = false;
        typed->raycastTarget = false;
        // The field shows its text through this child, which therefore has to belong to it.
        field->textView = typed;
        // An empty field shows its placeholder in a lighter ink, so it is not taken for typed text.
        typed->color = kHintInk;
        // The colour is chosen from the field's own text, so clearing the field brings the hint
        // ink back. The captured pointers are the field and its child, which stand in the same
        // tree as the handler.
        field->onValueChanged.Add(
            [field, typed](const std::string&) { typed->color = field->text().empty() ? kHintInk : kInk; });
        panel->description = field;

        // ---- send and cancel: side by side, or one over the other in portrait
        const Vec2 size = portrait ? Vec2{440, 88} : Vec2{340, 72};
        const float fontSize = portrait ? 34 : 30;
        if (portrait) {
            panel->btnSend = Button(sheet, "btnSend", size, fontSize, {0, bottom + 190});
            panel->btnCancel = Button(sheet, "btnCancel", size, fontSize, {0, bottom + 80});
        } else {
            panel->btnSend = Button(sheet, "btnSend", size, fontSize, {-200, bottom + 70});
            panel->btnCancel = Button(sheet, "btnCancel", size, fontSize, {200, bottom + 70});
        }

        // ---- the report to copy, over everything, when no mail program takes it
        auto* copy = panelView->AddChild<ImageView>("ReportToCopy");
        copy->rect.Stretch();
        copy->color = Color{0, 0, 0, 0.55f};  // takes the pointer: the screen under it waits
        const Vec2 copySize = portrait ? Vec2{680, 1120} : Vec2{1180, 680};
        auto* copySheet = copy->AddChild<ImageView>("CopySheet");
        copySheet->rect.sizeDelta = copySize;
        copySheet->color = Color{0.03f, 0.09f, 0.05f, 1};
        const float copyTop = copySize.y / 2, copyBottom = -copySize.y / 2;
        const float copyInner = copySize.x - 60;
        auto* copyHeader =
            AddText(copySheet, "copyHeader", portrait ? 44 : 40, {copyInner, 64}, {0, copyTop - 50});
        copyHeader->bold = true;
        copyHeader->color = kAccent;
        copyHeader->wrap = false;
        copyHeader->text = Spider::Phrase("Report_Header");
        copyHeader->AddComponent<Spider::LocalizedText>(copyHeader, "Report_Header");
        const float noteHeight = portrait ? 130 : 76;
        panel->copyNote = AddText(copySheet, "copyNote", portrait ? 28 : 26, {copyInner, noteHeight},
                                  {0, copyTop - 96 - noteHeight / 2});
        panel->copyNote->hAlign = HAlign::Left;
        panel->copyNote->vAlign = VAlign::Top;

        const float buttonsHeight = portrait ? 88 : 72;
        const float scrollTop = copyTop - 110 - noteHeight;
        // The list fills what is left between the note and the buttons. In landscape scrollTop is
        // 340 - 110 - 76 = 154 and the lower end is -340 + 72 + 50 = -218, which gives 372.
        const float scrollHeight = scrollTop - (copyBottom + buttonsHeight + 50);
        auto* scroll = copySheet->AddChild<ScrollView>("copyScroll");
        scroll->rect.sizeDelta = {copyInner, scrollHeight};
        scroll->rect.anchoredPosition = {0, scrollTop - scrollHeight / 2};
        scroll->color = Color{0, 0, 0, 0.35f};
        auto* lines = scroll->AddChild<View>("Content");
        // Pinned by its top left corner, so the content grows downwards from the top of the list
        // as its height, zero at first, is raised.
        lines->rect.anchorMin = lines->rect.anchorMax = lines->rect.pivot = {0, 1};
        lines->rect.sizeDelta = {copyInner, 0};
        scroll->content = lines;
        panel->copyScroll = scroll;
        panel->copyContent = lines;
        // These three values go with copyInner: 52 characters across 620 units in portrait and 92
        // across 1120 in landscape both leave about 12 units a character. Change the font size or
        // the sheet's width and the character count needs another look.
        panel->copyFontSize = portrait ? 19 : 20;
        panel->copyLineHeight = portrait ? 27 : 28;
        panel->copyLineChars = portrait ? 52 : 92;

        const Vec2 copyButton = portrait ? Vec2{300, 88} : Vec2{340, 72};
        // The buttons stand 25 units above the sheet's lower edge, which leaves another 25 between
        // them and the list.
        const float y = copyBottom + 25 + buttonsHeight / 2;
        panel->btnCopy =
            Button(copySheet, "btnCopyReport", copyButton, fontSize, {portrait ? -165.0f : -200.0f, y});
        panel->btnCopyBack =
            Button(copySheet, "btnCopyBack", copyButton, fontSize, {portrait ? 165.0f : 200.0f, y});
        panel->copyPanel = copy;
        // Hidden until the report has to be copied by hand; while active it would cover the form
        // and hold its pointer input.
        copy->SetActive(false);
    });
}

}  // namespace app
