#include "app/CloudUserDataScene.h"

#include "app/SceneFrame.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "services/CloudDataService.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"
#include "ui/CloudDataPanel.h"
#include "ui/DialogControl.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kGold{0.95f, 0.8f, 0.3f, 1};
constexpr Color kFieldInk{0.1f, 0.1f, 0.1f, 1};
constexpr Color kHintInk{0.45f, 0.45f, 0.45f, 1};  // the placeholder of an empty field

bool Portrait() { return core::GameManager::instance && core::GameManager::instance->isPortrait; }

void Place(View* v, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    v->rect.anchorMin = v->rect.anchorMax = anchor;
    v->rect.pivot = pivot;
    v->rect.anchoredPosition = position;
    v->rect.sizeDelta = size;
}

TextView* AddText(View* parent, const std::string& name, float size, const std::string& key) {
    auto* t = parent->AddChild<TextView>(name);
    t->fontSize = size;
    t->color = Color::White();
    t->raycastTarget = false;
    t->wrap = false;
    if (!key.empty()) {
        t->text = Spider::Phrase(key);
        t->AddComponent<Spider::LocalizedText>(t, key);
    }
    return t;
}

InputFieldView* AddField(View* parent, const std::string& name, Vec2 position, Vec2 size) {
    auto* field = parent->AddChild<InputFieldView>(name);
    Place(field, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    field->color = Color{1, 1, 1, 0.92f};
    field->characterLimit = 512;
    auto* text = field->AddChild<TextView>("Text");
    text->rect.Stretch();
    text->rect.SetOffsetMin({16, 0});
    text->rect.SetOffsetMax({-16, 0});
    text->color = kFieldInk;
    text->fontSize = 26;
    text->hAlign = HAlign::Left;
    text->wrap = false;
    text->raycastTarget = false;
    field->textView = text;
    // An empty field shows its placeholder in a lighter ink, so it is not taken for typed text.
    text->color = kHintInk;
    field->onValueChanged.Add(
        [field, text](const std::string&) { text->color = field->text().empty() ? kHintInk : kFieldInk; });
    return field;
}

}  // namespace

void BuildCloudUserData(Scene& scene) {
    BuildSceneFrame(scene, Color{0.06f, 0.28f, 0.16f, 1}, [](View* content) {
        const bool portrait = Portrait();
        auto* panelView = content->AddChild<View>("CloudDataPanel");
        panelView->rect.Stretch();
        auto* service = panelView->AddComponent<Spider::CloudDataService>();
        auto* panel = panelView->AddComponent<Spider::CloudDataPanel>();
        panel->storageService = service;

        auto* title = AddText(panelView, "header", 52, "");
        title->bold = true;
        Place(title, {0.5f, 1}, {0.5f, 1}, {0, portrait ? -40.0f : -18.0f}, {680, 72});
        panel->header = title;
        auto* line = panelView->AddChild<ImageView>("separatorLine");
        Place(line, {0.5f, 1}, {0.5f, 1}, {0, portrait ? -118.0f : -94.0f}, {560, 3});
        line->color = kGold;
        line->raycastTarget = false;

        // The sheet that keeps the texts readable on any background.
        auto* sheet = panelView->AddChild<ImageView>("Sheet");
        sheet->color = Color{0, 0, 0, 0.42f};
        sheet->raycastTarget = false;
        const Vec2 sheetSize = portrait ? Vec2{660, 930} : Vec2{1120, 490};
        Place(sheet, {0.5f, 0.5f}, {0.5f, 0.5f}, portrait ? Vec2{0, 26} : Vec2{0, 2}, sheetSize);

        // ---- the folder's address and credentials, then the identifier of
        // another device: label beside the field in landscape, above it in portrait
        struct Row {
            InputFieldView* Spider::CloudDataPanel::*field;
            TextView* Spider::CloudDataPanel::*label;
            const char* name;
            const char* key;
        };
        const Row rows[] = {
            {&Spider::CloudDataPanel::inputAddress, &Spider::CloudDataPanel::labelAddress, "inputAddress",
             Spider::CloudDataKeys::Address},
            {&Spider::CloudDataPanel::inputUser, &Spider::CloudDataPanel::labelUser, "inputUser",
             Spider::CloudDataKeys::User},
            {&Spider::CloudDataPanel::inputPassword, &Spider::CloudDataPanel::labelPassword, "inputPassword",
             Spider::CloudDataKeys::Password},
            {&Spider::CloudDataPanel::inputOtherId, &Spider::CloudDataPanel::labelOtherId, "inputOtherId",
             Spider::CloudDataKeys::OtherId},
        };
        // Landscape columns: labels end at kLabelRight, fields run from kFieldLeft to kRight.
        constexpr float kLabelRight = -250, kFieldLeft = -230, kRight = 530, kRowStep = 74;
        // The last row leaves room on its right for its button.
        constexpr float kOtherButton = 250, kGap = 16;
        const float top = sheetSize.y / 2;
        float rowY[4];
        for (int i = 0; i < 4; ++i) {
            const Row& row = rows[i];
            const bool other = i == 3;
            TextView* label = AddText(sheet, std::string(row.name) + "Label", 26, row.key);
            InputFieldView* field = nullptr;
            if (portrait) {
                const float y = top - 66 - i * 116.0f - (other ? 24 : 0);
                Place(label, {0.5f, 0.5f}, {0, 0.5f}, {-300, y + 34}, {600, 40});
                label->hAlign = HAlign::Left;
                field = AddField(sheet, row.name, {0, y - 16}, {600, 60});
                rowY[i] = y - 16;
            } else {
                const float y = top - 46 - i * kRowStep - (other ? 16 : 0);
                Place(label, {0.5f, 0.5f}, {1, 0.5f}, {kLabelRight, y}, {270, 58});
                label->hAlign = HAlign::Right;
                const float right = other ? kRight - kOtherButton - kGap : kRight;
                field = AddField(sheet, row.name, {(kFieldLeft + right) / 2, y}, {right - kFieldLeft, 58});
                rowY[i] = y;
            }
            panel->*row.field = field;
            panel->*row.label = label;
        }
        panel->inputAddress->placeholder = "https://";
        // An identifier is 32 characters; blanks and dashes typed between them are left out.
        panel->inputOtherId->characterLimit = 48;
        panel->inputOtherId->textView->fontSize = 24;

        // A faint line between the folder and the other device.
        auto* divider = sheet->AddChild<ImageView>("divider");
        divider->color = Color{kGold.r, kGold.g, kGold.b, 0.35f};
        divider->raycastTarget = false;
        const float dividerY = portrait ? (rowY[2] + rowY[3]) / 2 + 6 : (rowY[2] + rowY[3]) / 2;
        Place(divider, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, dividerY}, {sheetSize.x - 60, 2});

        // The button that looks for the other device's backup.
        const Vec2 otherSize = portrait ? Vec2{280, 64} : Vec2{kOtherButton, 58};
        panel->btnRestoreOther = AddButton(sheet, "btnRestoreOther", "", otherSize, 24);
        if (portrait)
            Place(panel->btnRestoreOther, {0.5f, 0.5f}, {1, 0.5f}, {300, rowY[3] - 30 - 16 - otherSize.y / 2},
                  otherSize);
        else
            Place(panel->btnRestoreOther, {0.5f, 0.5f}, {1, 0.5f}, {kRight, rowY[3]}, otherSize);
        Spider::ClickSound::AddTo(panel->btnRestoreOther);

        // ---- what happened, line by line
        auto* result = sheet->AddChild<TextView>("resultText");
        result->fontSize = 24;
        result->color = Color::White();
        result->raycastTarget = false;
        result->hAlign = HAlign::Left;
        result->vAlign = VAlign::Top;
        result->wrap = true;
        const float from = portrait ? rowY[3] - 30 - 16 - otherSize.y - 20 : rowY[3] - 29 - 18;
        const float to = -sheetSize.y / 2 + (portrait ? 20 : 14);
        const Vec2 resultSize{portrait ? 600 : sheetSize.x - 60, from - to};
        Place(result, {0.5f, 0.5f}, {0.5f, 1}, {0, from}, resultSize);
        // Lines are 1.2 font sizes apart; a character is at most about 0.6 of one wide.
        panel->resultLines = static_cast<size_t>(resultSize.y / (result->fontSize * 1.2f));
        panel->resultLineChars = static_cast<size_t>(resultSize.x / (result->fontSize * 0.6f));
        panel->resultText = result;

        // ---- the buttons
        const Vec2 size = portrait ? Vec2{216, 80} : Vec2{270, 70};
        const float font = portrait ? 22 : 26;
        panel->btnSave = AddButton(panelView, "btnSave", "", size, font);
        panel->btnRestore = AddButton(panelView, "btnRestore", "", size, font);
        panel->btnExit = AddButton(panelView, "btnExit", "", size, font);
        ButtonView* order[] = {panel->btnSave, panel->btnRestore, panel->btnExit};
        for (int i = 0; i < 3; ++i) {
            const float x = (i - 1) * (size.x + (portrait ? 12 : 24));
            Place(order[i], {0.5f, 0}, {0.5f, 0}, {x, portrait ? 56.0f : 20.0f}, size);
            Spider::ClickSound::AddTo(order[i]);
        }
        // Asks before the backup of another device replaces the statistics.
        panel->dialog = panelView->AddComponent<Spider::DialogControl>();
        // Its question is longer than most: in portrait the panel takes more of the screen.
        panel->dialog->_portraitXMin = 0.08f;
        panel->dialog->_portraitXMax = 0.92f;
        panel->dialog->_portraitYMin = 0.36f;
        panel->dialog->_portraitYMax = 0.64f;
    });
}

}  // namespace app
