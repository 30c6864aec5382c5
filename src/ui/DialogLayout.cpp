// The dialog's views: a dimmed cover over the whole screen that takes the
// pointer, and over it the message panel and the victory panel. Until the
// content catalogue names the dialog's pictures they are drawn as plain fills:
// a gold border around a cream frame, a green header strip and gold buttons.
#include "ui/DialogButtonRow.h"
#include "ui/DialogControl.h"
#include "ui/DialogLook.h"
#include "ui/VictoryDialogControl.h"

namespace Spider {

using engine::Color;
using engine::Vec2;

using namespace DialogLook;

namespace {

constexpr float kButtonsHeight = 60;
constexpr float kButtonsBottom = 16;

// Everything below the dialog is out of the pointer's reach while it is open.
class DialogBlocker : public engine::Behaviour {
public:
    bool OnPointerDown(const engine::PointerEventData&) override { return true; }
    bool OnPointerClick(const engine::PointerEventData&) override { return true; }
    bool OnBeginDrag(const engine::PointerEventData&) override { return true; }
};

engine::TextView* AddText(engine::View* parent, const std::string& name, float size, bool bold) {
    auto* t = parent->AddChild<engine::TextView>(name);
    t->fontSize = size;
    t->bold = bold;
    t->color = kInk;
    return t;
}

DialogButtonRow* AddButtonRow(engine::View* parent, const std::string& name) {
    auto* row = parent->AddChild<DialogButtonRow>(name);
    row->rect.anchorMin = {0, 0};
    row->rect.anchorMax = {1, 0};
    row->rect.pivot = {0.5f, 0};
    row->rect.anchoredPosition = {0, kButtonsBottom};
    row->rect.sizeDelta = {-2 * DialogControl::kInsetOther, kButtonsHeight};
    return row;
}

engine::ButtonView* AddButton(engine::View* row, const std::string& name) {
    auto* b = row->AddChild<engine::ButtonView>(name);
    b->color = kGold;
    auto* caption = AddText(b, name + "Caption", 24, true);
    caption->rect.Stretch();
    caption->color = DialogControl::kCaptionColor;
    caption->wrap = false;
    return b;
}

}  // namespace

void DialogControl::BuildViews() {
    engine::View* owner = view();
    if (!owner) return;
    root = owner->AddChild<engine::View>("Dialog");
    root->rect.Stretch();
    // The cover reaches past the screen's margins, so no strip of the table
    // beside the content area stays within reach.
    blocker = root->AddChild<engine::ImageView>("DialogBlocker");
    Inset(blocker, -200, -200, -200, -200);
    blocker->color = Color{0, 0, 0, 0};
    blocker->AddComponent<DialogBlocker>();
    canvas = root->AddChild<engine::OpacityGroup>("DialogCanvas");
    canvas->rect.Stretch();

    // ---- the message panel ----
    dialogPanel = AddFrame(canvas, "dialogPanel", back);
    headerBack = dialogPanel->AddChild<engine::ImageView>("headerBack");
    TopStrip(headerBack, 10, 56, 10);
    headerBack->color = kHeaderStrip;
    headerBack->raycastTarget = false;
    header = AddText(headerBack, "header", 28, true);
    header->rect.Stretch();
    header->color = Color::White();
    header->wrap = false;
    text = AddText(dialogPanel, "text", 24, false);
    Inset(text, 24, kButtonsBottom + kButtonsHeight + 10, 24, 76);
    btnsBox = AddButtonRow(dialogPanel, "btnsBox");
    btnOK = AddButton(btnsBox, "btnOK");
    btnCancel = AddButton(btnsBox, "btnCancel");
    btnPromo = AddButton(btnsBox, "btnPromo");
    SetCaption(btnOK, "Dialog_Ok");
    SetCaption(btnCancel, "Dialog_Cancel");
    SetCaption(btnPromo, "Dialog_GetPromo");

    // ---- the victory panel ----
    engine::ImageView* victoryPaper = nullptr;
    victoryPanel = AddFrame(canvas, "victoryPanel", victoryPaper);
    auto* titleBack = victoryPanel->AddChild<engine::ImageView>("titleBack");
    TopStrip(titleBack, 10, 70, 10);
    titleBack->color = kHeaderStrip;
    titleBack->raycastTarget = false;
    vict_title = AddText(titleBack, "vict_title", 40, true);
    vict_title->rect.Stretch();
    vict_title->color = Color{1.0f, 0.86f, 0.4f, 1};
    vict_title->wrap = false;

    // This game's result at the left, the best result at the right.
    auto addResult = [&](const std::string& name, float xMin, float xMax, engine::TextView*& head,
                         engine::TextView*& body) {
        auto* box = victoryPanel->AddChild<engine::View>(name);
        box->rect.anchorMin = {xMin, 0};
        box->rect.anchorMax = {xMax, 1};
        box->rect.SetOffsetMin({10, kButtonsBottom + kButtonsHeight + 60});
        box->rect.SetOffsetMax({-10, -96});
        head = AddText(box, name + "Header", 28, true);
        TopStrip(head, 0, 40, 0);
        body = AddText(box, name + "Text", 24, false);
        Inset(body, 0, 0, 0, 48);
        body->vAlign = engine::VAlign::Top;
        return box;
    };
    auto* currentBox = addResult("vict_current", 0, 0.5f, vict_currresultheader, vict_currentresult);
    auto* bestBox = addResult("vict_best", 0.5f, 1, vict_bestresultheader, vict_bestresult);
    auto* plain = AddText(victoryPanel, "victoryText", 32, true);
    Inset(plain, 20, kButtonsBottom + kButtonsHeight + 60, 20, 96);
    vict_coins = AddText(victoryPanel, "vict_coins", 28, true);
    vict_coins->rect.anchorMin = {0, 0};
    vict_coins->rect.anchorMax = {1, 0};
    vict_coins->rect.pivot = {0.5f, 0};
    vict_coins->rect.sizeDelta = {-40, 44};
    vict_coins->rect.anchoredPosition = {0, kButtonsBottom + kButtonsHeight + 10};
    vict_coins->color = kHeaderStrip;
    vict_btnsBox = AddButtonRow(victoryPanel, "vict_btnsBox");
    vict_btnOK = AddButton(vict_btnsBox, "vict_btnOK");
    vict_btnCancel = AddButton(vict_btnsBox, "vict_btnCancel");
    vict_btnPromo = AddButton(vict_btnsBox, "vict_btnPromo");
    victoryControl = victoryPanel->AddComponent<VictoryDialogControl>();
    victoryControl->resultsBoxes = {currentBox, bestBox};
    victoryControl->coinsBox = vict_coins;
    victoryControl->victoryText = plain;

    victoryPanel->SetActive(false);
    root->SetActive(false);
}

}  // namespace Spider
