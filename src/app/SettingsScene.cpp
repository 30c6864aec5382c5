/*
 * Builds the settings screen as two pages under one content view: a scrolling list of settings,
 * and a page for a single setting's choices that starts hidden. BuildSettings hands
 * BuildSettingsPanel to the scene frame as a callback; that function makes the views and stores
 * pointers to them in a SettingsPanel and a SettingsOptionPanel, which also point at each other.
 * List rows, choices and the text input are not made up front: MakeRow, MakeChoice and MakeInput
 * are handed to the components as templates. The orientation is read during the build, so the
 * layout chosen holds for the views made in that pass.
 */
#include "app/SettingsScene.h"

#include "app/SceneFrame.h"
#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/SceneLoader.h"
#include "engine/Widgets.h"
#include "gallery/BackgroundControl.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "settings/KeySPDR.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"
#include "ui/SettingsOptionPanel.h"
#include "ui/SettingsPanel.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kBar{0.06f, 0.16f, 0.10f, 1};
constexpr Color kAccent{0.95f, 0.8f, 0.3f, 1};
constexpr Color kDivider{0.5f, 0.5f, 0.5f, 0.35f};
constexpr Color kBand{0, 0, 0, 0.16f};
// Both pages measure from this height: their bars use it, and their lists start below it, so a
// change moves them together.
constexpr float kBarHeight = 90;
// The bar reaches past the top of the content area, over the screen's margin.
constexpr float kBarOverhang = 60;

// Without a game manager the screen counts as landscape.
bool Portrait() { return core::GameManager::instance && core::GameManager::instance->isPortrait; }

using Spider::Phrase;

// The manager and its content manager may each be null; the picture name is then empty and the
// button is built all the same.
std::string SquarePicture() {
    auto* gm = core::GameManager::instance;
    return gm && Spider::Game(gm)->contentManager ? Spider::Game(gm)->contentManager->GetSquareBtnSprite()
                                                  : "";
}

// Both anchors sit on one point, so the size is absolute and the position is the offset from that
// point to the pivot. Y grows upward: a view hung from the top edge needs a negative y to move
// down.
void Place(View* v, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
    v->rect.anchorMin = v->rect.anchorMax = anchor;
    v->rect.pivot = pivot;
    v->rect.anchoredPosition = at;
    v->rect.sizeDelta = size;
}

// The four margins are given as positive distances inward. The upper offset is measured from the
// top right corner, hence the minus signs on right and top.
void Inset(View* v, float left, float bottom, float right, float top) {
    v->rect.Stretch();
    v->rect.SetOffsetMin({left, bottom});
    v->rect.SetOffsetMax({-right, -top});
}

TextView* Text(View* parent, const std::string& name, float size) {
    auto* t = parent->AddChild<TextView>(name);
    t->fontSize = size;
    t->wrap = false;  // a long text shrinks to fit its line
    return t;
}

// A square button with an icon, and optionally a caption under it.
ButtonView* IconButton(View* parent, const std::string& name, float side, bool caption) {
    auto* b = parent->AddChild<ButtonView>(name);
    b->rect.sizeDelta = {side, side};
    b->picture = SquarePicture();
    // The icon gets no picture here. Its name matters, because the choice page's exit icon is
    // found again by "Icon".
    auto* icon = b->AddChild<ImageView>("Icon");
    Inset(icon, side * 0.14f, side * 0.14f, side * 0.14f, side * 0.14f);
    icon->preserveAspect = true;
    // The icon covers most of the button, so it must let touches through to it.
    icon->raycastTarget = false;
    if (caption) {
        auto* t = Text(b, "Caption", 24);
        // The caption hangs 4 below the button's lower edge and is 80 wider than the button: a
        // side of 96 gives a caption 176 wide. It lies outside the button's own rect, so the
        // caller must leave room for it.
        Place(t, {0.5f, 0}, {0.5f, 1}, {0, -4}, {side + 80, 34});
    }
    Spider::ClickSound::AddTo(b);
    return b;
}

// The bar across the top: the way back at the left, the title in the middle
// and, when asked, the reset at the right.
View* Bar(View* panel, float height, const std::string& titleKey, ButtonView** exit, ButtonView** reset,
          TextView** title) {
    auto* bar = panel->AddChild<ImageView>("TopBar");
    bar->color = kBar;
    bar->rect.anchorMin = {0, 1};
    bar->rect.anchorMax = {1, 1};
    bar->rect.pivot = {0.5f, 1};
    // The bar's top edge goes up by the overhang and its height grows by the same amount, so its
    // lower edge stays exactly the given height below the panel's top. With a height of 90 it runs
    // from 60 above to 90 below. The width gains 60 on each side in the same way. Children are
    // placed from the enlarged bar, so their offsets have to add the overhang back.
    bar->rect.anchoredPosition = {0, kBarOverhang};
    bar->rect.sizeDelta = {2 * kBarOverhang, height + kBarOverhang};
    // 90 - 16 gives 74, which leaves 8 above and below the button within the visible bar.
    const float side = kBarHeight - 16;
    *exit = IconButton(bar, "btnExit", side, false);
    Place(*exit, {0, 1}, {0, 1}, {kBarOverhang + 16, -kBarOverhang - 8}, {side, side});
    // A null reset means no such button is made. The exit pointer has no such check and must be
    // valid.
    if (reset) {
        *reset = IconButton(bar, "btnResetSettings", side, false);
        Place(*reset, {1, 1}, {1, 1}, {-kBarOverhang - 16, -kBarOverhang - 8}, {side, side});
    }
    auto* t = Text(bar, "Title", 38);
    Place(t, {0.5f, 1}, {0.5f, 1}, {0, -kBarOverhang}, {Portrait() ? 480.0f : 760.0f, kBarHeight});
    t->text = "<b>" + Phrase(titleKey) + "</b>";
    // The component gets the same key and bold tags as the text set just above; the two have to
    // agree, or a renewed title would look different.
    t->AddComponent<Spider::LocalizedText>(t, titleKey, "<b>", "</b>");
    if (title) *title = t;
    return bar;
}

// Makes the views of one row and leaves its text, size and position to the caller. A header gets
// no button, and only a gallery row gets a value and a preview, so those fields of the result
// can't be relied on for the other types.
Spider::SettingsPanel::RowViews MakeRow(View* parent, const Spider::Option& option) {
    Spider::SettingsPanel::RowViews v;
    const bool header = option.type == Spider::OptionType::Header;
    const bool gallery = option.type == Spider::OptionType::Gallery;
    if (header) {
        auto* band = parent->AddChild<ImageView>(option.key);
        band->color = kBand;
        band->raycastTarget = false;
        v.row = band;
    } else {
        // Rows are named after their setting, so a script can press them by name.
        auto* b = parent->AddChild<ButtonView>(option.key);
        // Alpha 0 lets the page show through while the row remains a button.
        b->color = Color{1, 1, 1, 0};
        Spider::ClickSound::AddTo(b);
        v.row = v.button = b;
    }
    v.text = Text(v.row, "Text", header ? 32 : 28);
    v.text->hAlign = header ? HAlign::Center : HAlign::Left;
    // A long choice ("Difficulty: Easy (winnable deals only)") goes on over a
    // second line of the row rather than shrinking below the other rows.
    if (!header && !gallery) v.text->wrap = true;
    // The right margin keeps the text off the gallery's extras: the value takes 24 to 64 from the
    // right edge and the preview 72 to 168, so 170 just clears them.
    Inset(v.text, 28, 6, gallery ? 170 : 28, 6);
    if (gallery) {
        v.value = Text(v.row, "Value", 34);
        Place(v.value, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {40, 60});
        v.value->hAlign = HAlign::Right;
        v.preview = v.row->AddChild<ImageView>("Preview");
        Place(v.preview, {1, 0.5f}, {1, 0.5f}, {-72, 0}, {96, 62});
        v.preview->preserveAspect = true;
        v.preview->raycastTarget = false;
    }
    auto* divider = v.row->AddChild<ImageView>("Divider");
    divider->rect.anchorMin = {0, 0};
    divider->rect.anchorMax = {1, 0};
    divider->rect.pivot = {0.5f, 0};
    divider->rect.SetOffsetMin({20, 0});
    divider->rect.SetOffsetMax({-20, 2});
    divider->color = kDivider;
    divider->raycastTarget = false;
    v.divider = divider;
    return v;
}

Spider::SettingsOptionPanel::ChoiceViews MakeChoice(View* parent, const std::string& name) {
    Spider::SettingsOptionPanel::ChoiceViews v;
    auto* b = parent->AddChild<ButtonView>(name);
    b->color = Color{1, 1, 1, 0};
    // Only the height is set here. It is 10 less than the row step, so rows placed one step apart
    // keep a gap of 10 between them.
    b->rect.sizeDelta = {0, Spider::SettingsOptionPanel::kRowStep - 10};
    Spider::ClickSound::AddTo(b);
    v.row = v.button = b;
    auto* toggle = b->AddChild<ToggleView>("Toggle");
    Place(toggle, {0, 0.5f}, {0, 0.5f}, {30, 0}, {54, 54});
    toggle->picture = SquarePicture();
    toggle->raycastTarget = false;  // the whole row takes the touch
    auto* mark = Text(toggle, "Mark", 34);
    mark->rect.Stretch();
    mark->text = "<b>\u2714</b>";
    mark->color = Color{0.12f, 0.45f, 0.2f, 1};
    toggle->graphic = mark;
    v.toggle = toggle;
    v.text = Text(b, "Text", 30);
    v.text->hAlign = HAlign::Left;
    // The toggle spans 30 to 84 from the left, so the text starts 26 after it.
    Inset(v.text, 110, 4, 24, 4);
    auto* divider = b->AddChild<ImageView>("Divider");
    divider->rect.anchorMin = {0, 0};
    divider->rect.anchorMax = {1, 0};
    divider->rect.pivot = {0.5f, 0};
    // The negative offsets put the line below the row itself, from 3 to 5 under its edge, inside
    // the gap between rows.
    divider->rect.SetOffsetMin({20, -5});
    divider->rect.SetOffsetMax({-20, -3});
    divider->color = kDivider;
    divider->raycastTarget = false;
    v.divider = divider;
    return v;
}

InputFieldView* MakeInput(View* parent) {
    auto* field = parent->AddChild<InputFieldView>("inputField");
    Place(field, {0.5f, 1}, {0.5f, 1}, {0, 0}, {520, 70});
    field->color = Color{1, 1, 1, 0.92f};
    field->textView = field->AddChild<TextView>("Text");
    field->textView->rect.Stretch();
    field->textView->color = Color::Black();
    return field;
}

// The order of creation is also the drawing order: the list comes before its bar, and the choice
// page after both, so that it covers them when shown.
void BuildSettingsPanel(View* content) {
    const bool portrait = Portrait();
    auto* view = content->AddChild<View>("SettingsPanel");
    view->rect.Stretch();
    auto* panel = view->AddComponent<Spider::SettingsPanel>();
    panel->isFrameRateSensitive = true;  // the section jump moves every frame
    panel->rowTemplate = MakeRow;

    // The list scrolls under the bar; the bar is drawn over it.
    auto* area = view->AddChild<View>("ScrollArea");
    // The portrait bar is 250 high, so a top margin of 252 starts the list 2 below it. In
    // landscape the left margin of 240 clears the section column, which is 230 wide.
    if (portrait)
        Inset(area, 20, 0, 20, kBarHeight + 162);
    else
        Inset(area, 240, 0, 30, kBarHeight);
    auto* scroll = area->AddChild<ScrollView>("scrollRect");
    Place(scroll, {0, 1}, {0, 1}, {0, 0}, {100, 100});
    auto* rows = scroll->AddChild<View>("Content");
    // The pivot is at the top left, so rows that add height make the content grow downward. The
    // height starts at 0 as there are no rows yet.
    Place(rows, {0, 1}, {0, 1}, {0, 0}, {100, 0});
    scroll->content = rows;
    panel->scrollArea = area;
    panel->scrollRect = scroll;
    panel->contentTransform = rows;

    // The bar writes the new buttons straight into the panel's fields. Null for the title means
    // the list page keeps no pointer to it.
    auto* bar = Bar(view, portrait ? kBarHeight + 160 : kBarHeight, Spider::KeySPDR::_Settings,
                    &panel->btnExit, &panel->btnResetSettings, nullptr);

    // The section buttons: a row under the bar in portrait, a column at the
    // left in landscape; common, table and game in reading order either way.
    constexpr float side = 96;
    if (portrait) {
        panel->btnCommonSettings = IconButton(bar, "btnCommonSettings", side, true);
        panel->btnBoardSettings = IconButton(bar, "btnBoardSettings", side, true);
        panel->btnGameSettings = IconButton(bar, "btnGameSettings", side, true);
        // Steps of 220 leave 44 between captions that are 176 wide. Downward, a button takes 98 to
        // 194 below the panel's top and its caption ends at 232, within the bar's 250.
        const float x[] = {-220, 0, 220};
        int i = 0;
        for (auto* b : {panel->btnCommonSettings, panel->btnBoardSettings, panel->btnGameSettings})
            Place(b, {0.5f, 1}, {0.5f, 1}, {x[i++], -kBarOverhang - kBarHeight - 8}, {side, side});
        auto* line = bar->AddChild<ImageView>("separatorLine");
        line->rect.anchorMin = {0, 0};
        line->rect.anchorMax = {1, 0};
        line->rect.pivot = {0.5f, 0};
        line->rect.SetOffsetMin({0, 0});
        line->rect.SetOffsetMax({0, 3});
        line->color = kAccent;
        // Set in portrait alone; the landscape branch makes no such line.
        panel->separatorLine = line;
    } else {
        auto* column = view->AddChild<View>("Sections");
        Place(column, {0, 1}, {0, 1}, {0, -kBarHeight}, {230, 560});
        panel->btnGameSettings = IconButton(column, "btnGameSettings", side, true);
        panel->btnBoardSettings = IconButton(column, "btnBoardSettings", side, true);
        panel->btnCommonSettings = IconButton(column, "btnCommonSettings", side, true);
        // Steps of 170 put the buttons 24, 194 and 364 below the column's top, in the order of the
        // list. A button with its caption takes 134, which leaves 36 before the next.
        int i = 0;
        for (auto* b : {panel->btnGameSettings, panel->btnBoardSettings, panel->btnCommonSettings})
            Place(b, {0.5f, 1}, {0.5f, 1}, {0, -24 - 170.0f * i++}, {side, side});
    }
    panel->dialog = view->AddComponent<Spider::DialogControl>();

    // ---- the list page of a setting
    auto* pageView = content->AddChild<View>("OptionPanel");
    pageView->rect.Stretch();
    auto* page = pageView->AddComponent<Spider::SettingsOptionPanel>();
    page->settingsPanel = panel;
    page->choiceTemplate = MakeChoice;
    page->inputTemplate = MakeInput;
    auto* list = pageView->AddChild<ImageView>("Content");
    list->raycastTarget = false;
    // The list hangs from its top edge with no height yet, starting 20 below the bar in portrait
    // and 10 in landscape.
    Place(list, {0.5f, 1}, {0.5f, 1}, {0, -kBarHeight - (portrait ? 20.0f : 10.0f)},
          {portrait ? 680.0f : 820.0f, 0});
    page->contentTransform = list;
    // The page keeps its title's pointer, unlike the list page, and passes null for the reset, so
    // it has no such button.
    Bar(pageView, kBarHeight, Spider::KeySPDR::_Settings, &page->btnExit, nullptr, &page->title);
    if (auto* gm = core::GameManager::instance; gm && Spider::Game(gm)->contentManager)
        if (auto* icon = dynamic_cast<ImageView*>(page->btnExit->FindChild("Icon")))
            icon->picture = Spider::Game(gm)->contentManager->GetBtnSpriteByName("Exit").value_or("");
    // Hidden once it is fully wired; the list panel reaches it through optionPanel.
    pageView->SetActive(false);
    panel->optionPanel = page;
}

}  // namespace

// The orientation is read inside the callback, when the frame supplies the content view, and the
// callback captures nothing that could go stale.
void BuildSettings(Scene& scene) {
    BuildSceneFrame(scene, Color{0.06f, 0.28f, 0.16f, 1}, [](View* content) { BuildSettingsPanel(content); });
}

}  // namespace app
