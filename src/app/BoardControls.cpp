#include "app/BoardControls.h"

#include "app/ProfileWindow.h"
#include "app/SceneFrame.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "progress/Player.h"
#include "progress/ProfileWindowControl.h"
#include "sound/ClickSound.h"
#include "spider/BoardMenu.h"
#include "spider/BoardSPDR.h"
#include "text/LocalizationManager.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kPanel{0.07f, 0.12f, 0.09f, 1};
constexpr Color kShade{0, 0, 0, 0.55f};
constexpr Color kAccent{0.95f, 0.8f, 0.3f, 1};

// A full-screen shade that a press closes; the panel lies on it.
ButtonView* Shade(View* parent, const std::string& name) {
    auto* shade = parent->AddChild<ButtonView>(name);
    shade->rect.Stretch();
    shade->color = kShade;
    shade->SetActive(false);
    return shade;
}

using Spider::Phrase;

void Corner(View* v, bool portrait, Vec2 landscapeAt, Vec2 portraitAt) {
    v->rect.anchorMin = v->rect.anchorMax = portrait ? Vec2{0.5f, 1} : Vec2{1, 1};
    v->rect.pivot = {0.5f, 1};
    v->rect.anchoredPosition = portrait ? portraitAt : landscapeAt;
}

// The caption of a button follows the player's language.
void Localized(ButtonView* b, const std::string& key) {
    TextView* t = b ? b->Caption() : nullptr;
    if (!t) return;
    t->text = Phrase(key);
    t->wrap = true;  // two words take two lines; a long word shrinks to fit rather than breaking
    t->AddComponent<Spider::LocalizedText>(t, key);
}

}  // namespace

void AddBoardControls(View* panel, Spider::BoardSPDR* board, Spider::BoardViews& views, float stripCentre,
                      const std::function<Spider::BoardMenuSPDR*(View* panel)>& makeMenu) {
    const bool portrait = core::GameManager::instance && core::GameManager::instance->isPortrait;

    // ---- the buttons that open the menu and the profile: in the right strip
    // under the deal button in landscape, beside the top middle in portrait.
    auto* menuButton = AddButton(panel, "btnBoardMenu", Phrase("BoardMenu_Menu"), {110, 56});
    Corner(menuButton, portrait, {-stripCentre, -290}, {-95, -14});
    auto* profileButton = AddButton(panel, "btnProfile", Phrase("BoardMenu_Profile"), {110, 56}, 22);
    Corner(profileButton, portrait, {-stripCentre, -360}, {95, -14});

    // ---- the menu: a shade and a drop-down column of six buttons.
    auto* menuShade = Shade(panel, "BoardMenuShade");
    auto* menuPanel = panel->AddChild<ImageView>("BoardMenuPanel");
    menuPanel->color = kPanel;
    // Seven entries (a deal by its number under the new game), less those
    // whose screens are not part of the game yet.
    int entries = 5;
    if (auto* rt = Runtime::Instance())
        for (const char* scene : {"Settings", "Statistics"}) entries += rt->scenes().Has(scene) ? 1 : 0;
    menuPanel->rect.sizeDelta = {360, entries * 72 + (entries - 1) * 12 + 32.0f};
    if (portrait) {
        menuPanel->rect.anchorMin = menuPanel->rect.anchorMax = {0.5f, 1};
        menuPanel->rect.pivot = {0.5f, 1};
        menuPanel->rect.anchoredPosition = {0, -80};
    } else {
        menuPanel->rect.anchorMin = menuPanel->rect.anchorMax = {1, 1};
        menuPanel->rect.pivot = {1, 1};
        menuPanel->rect.anchoredPosition = {-2 * stripCentre - 10, -20};
    }
    menuPanel->SetActive(false);
    auto* list = menuPanel->AddChild<LayoutGroup>("Entries", LayoutGroup::Direction::Vertical);
    list->rect.Stretch();
    list->spacing = 12;
    list->padding = 16;
    auto* menu = makeMenu ? makeMenu(panel) : panel->AddComponent<Spider::BoardMenuSPDR>();
    menu->board = board;
    menu->button = menuButton;
    menu->back = menuShade;
    menu->menuPanel = menuPanel;
    menu->buttonTemplate = [list](View*, const std::string& name) {
        return AddButton(list, name, "", {328, 72}, 28);
    };
    menu->sceneExists = [](const std::string& scene) {
        auto* rt = Runtime::Instance();
        return rt && rt->scenes().Has(scene);
    };
    views.boardMenu = menu;

    // ---- the help: a panel over the whole table that a press closes.
    auto* helpPanel = Shade(panel, "BoardHelp");
    helpPanel->color = Color{0, 0, 0, 0.78f};
    helpPanel->SetActive(true);  // so that its start runs; it hides itself unless this is the first run
    auto* help = helpPanel->AddComponent<Spider::BoardHelp>();
    help->panel = helpPanel;
    help->board = board;
    auto* box = helpPanel->AddChild<ImageView>("BoardHelpBox");
    box->color = kPanel;
    box->rect.sizeDelta = portrait ? Vec2{660, 1000} : Vec2{980, 620};
    box->raycastTarget = false;
    auto* title =
        AddText(box, "Title", 40, {box->rect.sizeDelta.x - 40, 60}, {0, box->rect.sizeDelta.y / 2 - 50});
    title->bold = true;
    title->text = Phrase("MainMenu_NameOfGame");
    title->AddComponent<Spider::LocalizedText>(title, "MainMenu_NameOfGame");
    title->color = kAccent;
    const float w = box->rect.sizeDelta.x - 60;
    const float top = box->rect.sizeDelta.y / 2 - 110;
    const float row = portrait ? 120 : 72;
    struct Line {
        const char* name;
        Spider::BoardHelp* h;
        TextView* Spider::BoardHelp::*field;
    };
    const Line lines[] = {
        {"Greeting", help, &Spider::BoardHelp::telekinesis},
        {"Stock", help, &Spider::BoardHelp::postponedCards},
        {"DealRow", help, &Spider::BoardHelp::dealPostponedCards},
        {"Menu", help, &Spider::BoardHelp::menu},
        {"Undo", help, &Spider::BoardHelp::cancelTurn},
        {"Hint", help, &Spider::BoardHelp::getPromText},
        {"Keys", help, &Spider::BoardHelp::keys},
    };
    float y = top;
    for (const Line& l : lines) {
        // The first line's box stops short of the title over it.
        const bool first = l.field == lines[0].field;
        auto* t = AddText(box, l.name, portrait ? 24 : 22, {w, portrait && first ? 68.0f : row - 8}, {0, y});
        t->hAlign = HAlign::Left;
        l.h->*l.field = t;
        // The deal-row line is shown in portrait only, so it takes no room in landscape.
        if (portrait || l.field != &Spider::BoardHelp::dealPostponedCards) y -= row;
    }
    help->keys->color = Color{0.8f, 0.85f, 0.8f, 1};
    help->keys->fontSize = 20;
    // In portrait the deal-row line speaks of the deal button under the box:
    // the line and a frame round the button share the accent colour, so
    // "here" is marked.
    if (portrait) {
        help->dealPostponedCards->color = kAccent;
        auto* mark = helpPanel->AddChild<View>("DealRowMark");
        for (const char* side : {"Left", "Right", "Top", "Bottom"}) {
            auto* bar = mark->AddChild<ImageView>(std::string("DealRowMark") + side);
            bar->color = kAccent;
            bar->raycastTarget = false;
            const bool across = side[0] == 'T' || side[0] == 'B';
            const bool low = side[0] == 'L' || side[0] == 'B';
            bar->rect.anchorMin = across ? Vec2{0, low ? 0.0f : 1.0f} : Vec2{low ? 0.0f : 1.0f, 0};
            bar->rect.anchorMax = across ? Vec2{1, low ? 0.0f : 1.0f} : Vec2{low ? 0.0f : 1.0f, 1};
            bar->rect.sizeDelta = across ? Vec2{0, 5} : Vec2{5, 0};
        }
        help->dealPostponedCardsBorder = mark;
        help->dealButton = views.btnFoundDeal;
    }
    views.help = help;

    // ---- the profile panel: the profile window with the player's level and
    // experience and the board's other commands.
    auto* profileShade = Shade(panel, "BoardProfileShade");
    auto* profilePanel = panel->AddChild<ImageView>("BoardProfilePanel");
    profilePanel->SetActive(false);
    auto* profile = panel->AddComponent<Spider::BoardProfileMenu>();
    profile->board = board;
    profile->button = profileButton;
    profile->back = profileShade;
    profile->menuPanel = profilePanel;
    profile->profile = profilePanel;
    profile->helpPanel = help;
    auto* window = BuildProfileWindow(panel, profilePanel, board, help, profile->backBtn);
    profile->level = window->playerLevelText;
    profile->experience = window->playerExpText;
    // The window closes its panel as the profile button would, so the hint and the timer go on.
    window->PanelHideEvent.Add([profile] {
        if (profile->IsOpen()) profile->OnButtonClick();
    });
    views.profileMenu = profile;
    for (auto* b : {views.btnHelp, views.btnSideBarLeftHelp, views.btnSideBarRightHelp})
        Localized(b, "_btnHelp");
    for (auto* b : {views.btnUndo, views.btnSideBarLeftUndo, views.btnSideBarRightUndo})
        Localized(b, "_btnUndo");
    Localized(views.btnFoundDeal, "_btnDeal");
    Localized(menuButton, "BoardMenu_Menu");
    Localized(profileButton, "BoardMenu_Profile");
    Localized(profile->backBtn, "_Ok");
    Localized(profile->helpBtn, "BoardMenu_ShowHelp");
    for (auto* b : {menuButton, profileButton, profile->helpBtn, profile->backBtn})
        Spider::ClickSound::AddTo(b);
}

}  // namespace app
