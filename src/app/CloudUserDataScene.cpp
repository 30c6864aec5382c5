#include "app/CloudUserDataScene.h"

#include "app/SceneFrame.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "services/CloudDataPanel.h"
#include "services/CloudDataService.h"
#include "ui/ClickSound.h"
#include "ui/LocalizationManager.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kGold{0.95f, 0.8f, 0.3f, 1};
constexpr Color kFieldInk{0.1f, 0.1f, 0.1f, 1};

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
        Place(title, {0.5f, 1}, {0.5f, 1}, {0, portrait ? -40.0f : -24.0f}, {640, 72});
        panel->header = title;
        auto* line = panelView->AddChild<ImageView>("separatorLine");
        Place(line, {0.5f, 1}, {0.5f, 1}, {0, portrait ? -118.0f : -100.0f}, {560, 3});
        line->color = kGold;
        line->raycastTarget = false;

        // The sheet that keeps the texts readable on any background.
        auto* sheet = panelView->AddChild<ImageView>("Sheet");
        sheet->color = Color{0, 0, 0, 0.42f};
        sheet->raycastTarget = false;
        Place(sheet, {0.5f, 0.5f}, {0.5f, 0.5f}, portrait ? Vec2{0, 40} : Vec2{0, 0},
              portrait ? Vec2{660, 900} : Vec2{1000, 480});

        // ---- the folder's address and credentials: label beside the field in
        // landscape, above it in portrait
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
        };
        for (int i = 0; i < 3; ++i) {
            const Row& row = rows[i];
            TextView* label = AddText(sheet, std::string(row.name) + "Label", 26, row.key);
            InputFieldView* field = nullptr;
            if (portrait) {
                const float y = 360 - i * 130.0f;
                Place(label, {0.5f, 0.5f}, {0, 0.5f}, {-300, y + 34}, {600, 40});
                label->hAlign = HAlign::Left;
                field = AddField(sheet, row.name, {0, y - 16}, {600, 64});
            } else {
                const float y = 180 - i * 84.0f;
                Place(label, {0.5f, 0.5f}, {1, 0.5f}, {-250, y}, {220, 60});
                label->hAlign = HAlign::Right;
                field = AddField(sheet, row.name, {120, y}, {700, 64});
            }
            panel->*row.field = field;
            panel->*row.label = label;
        }
        panel->inputAddress->placeholder = "https://";

        // ---- what happened, line by line
        auto* result = panelView->AddChild<TextView>("resultText");
        result->fontSize = 26;
        result->color = Color::White();
        result->raycastTarget = false;
        result->hAlign = HAlign::Left;
        result->vAlign = VAlign::Top;
        result->wrap = true;
        Place(result, {0.5f, 0.5f}, {0.5f, 0.5f}, portrait ? Vec2{0, -150} : Vec2{0, -130},
              portrait ? Vec2{600, 420} : Vec2{940, 190});
        panel->resultText = result;

        // ---- the buttons
        const Vec2 size = portrait ? Vec2{200, 80} : Vec2{260, 72};
        panel->btnSave = AddButton(panelView, "btnSave", "", size, 28);
        panel->btnRestore = AddButton(panelView, "btnRestore", "", size, 28);
        panel->btnExit = AddButton(panelView, "btnExit", "", size, 28);
        ButtonView* order[] = {panel->btnSave, panel->btnRestore, panel->btnExit};
        for (int i = 0; i < 3; ++i) {
            const float x = (i - 1) * (size.x + 24);
            Place(order[i], {0.5f, 0}, {0.5f, 0}, {x, portrait ? 60.0f : 22.0f}, size);
            Spider::ClickSound::AddTo(order[i]);
        }
    });
}

}  // namespace app
