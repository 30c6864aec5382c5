#include "app/MainMenuScene.h"

#include <cmath>

#include "app/SceneFrame.h"
#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/SceneLoader.h"
#include "engine/Widgets.h"
#include "gallery/BackgroundControl.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"
#include "ui/MainMenuFirstRun.h"
#include "ui/MainMenuHowToPlay.h"
#include "ui/MainMenuSPDR.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kInk{0.08f, 0.22f, 0.13f, 1};
constexpr Color kAccent{0.95f, 0.8f, 0.3f, 1};
// The greeting's box is solid: the menu must not show through its text.
constexpr Color kPanel{0.07f, 0.12f, 0.09f, 1};
constexpr Color kPanelBorder{0.62f, 0.48f, 0.16f, 1};
constexpr Color kGlass{0, 0, 0, 0.35f};

Spider::GameManagerSPDR* Gm() { return Spider::GameManagerSPDR::Of(nullptr); }
bool Portrait() { return Gm() && Gm()->isPortrait; }

using Spider::Phrase;

std::string Picture(const std::string& (Spider::ContentDeliveryManager::*get)() const) {
    auto* gm = Gm();
    return gm && Spider::Game(gm)->contentManager ? (Spider::Game(gm)->contentManager->*get)()
                                                  : std::string();
}

// A button of the menu's look: the catalogue's middle button picture with a
// caption in dark ink that shrinks rather than breaks.
ButtonView* MenuButton(View* parent, const std::string& name, Vec2 size, float fontSize) {
    auto* b = parent->AddChild<ButtonView>(name);
    b->rect.sizeDelta = size;
    b->picture = Picture(&Spider::ContentDeliveryManager::GetMidBtnSprite);
    auto* t = b->AddChild<TextView>(name + "Caption");
    t->rect.Stretch();
    t->rect.SetOffsetMin({18, 4});
    t->rect.SetOffsetMax({-18, -4});
    t->fontSize = fontSize;
    t->color = kInk;
    t->bold = true;
    t->wrap = false;
    return b;
}

// Stretches a cover over the whole screen, the margins of the content area included.
void Overscan(View* v) {
    v->rect.Stretch();
    v->rect.SetOffsetMin({-200, -200});
    v->rect.SetOffsetMax({200, 200});
}

// A fan of cards of the chosen deck, for the look of the menu.
void CardFan(View* parent, const std::string& name, const std::vector<std::string>& codes, Vec2 at,
             Vec2 cardSize, float spread) {
    auto* gm = Gm();
    if (!gm || !Spider::Game(gm)->contentManager) return;
    auto* fan = parent->AddChild<View>(name);
    fan->rect.anchorMin = fan->rect.anchorMax = {0.5f, 1};
    fan->rect.anchoredPosition = at;
    fan->rect.sizeDelta = cardSize;
    const float mid = (static_cast<float>(codes.size()) - 1) / 2;
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string picture = Spider::Game(gm)->contentManager->GetCardFaceSprite(codes[i]);
        if (picture.empty()) continue;
        auto* card = fan->AddChild<ImageView>(codes[i]);
        card->picture = picture;
        card->raycastTarget = false;
        card->rect.sizeDelta = cardSize;
        const float k = static_cast<float>(i) - mid;
        card->rect.rotation = -k * spread;
        // Each card turns about a point under the fan, so the cards open like a hand.
        const float r = cardSize.y * 1.4f, a = k * spread * 3.14159265f / 180;
        card->rect.anchoredPosition = {r * std::sin(a), r * (std::cos(a) - 1)};
    }
}

}  // namespace

// ================================================================ main menu

void BuildMainMenu(Scene& scene) {
    BuildSceneFrame(scene, Color{0.06f, 0.28f, 0.16f, 1}, [&](View* content) {
        const bool portrait = Portrait();
        auto* panel = content->AddChild<View>("MainMenu");
        panel->rect.Stretch();
        auto* menu = panel->AddComponent<Spider::MainMenuSPDR>();

        // ---- the title and two fans of cards
        auto* title = AddText(panel, "Title", portrait ? 64 : 76, {portrait ? 680.0f : 900.0f, 110},
                              {0, portrait ? -100.0f : -78.0f});
        title->rect.anchorMin = title->rect.anchorMax = {0.5f, 1};
        title->bold = true;
        title->wrap = false;
        title->color = Color{1, 0.95f, 0.82f, 1};
        menu->sceneTexts.push_back({title, "MainMenu_NameOfGame"});
        if (portrait) {
            CardFan(panel, "Fan", {"SK", "HQ", "SJ", "HT", "S9"}, {0, -240}, {150, 210}, 9);
        } else {
            CardFan(panel, "FanLeft", {"SK", "SQ", "SJ", "ST"}, {-440, -300}, {120, 168}, 10);
            CardFan(panel, "FanRight", {"H9", "H8", "H7", "H6"}, {440, -300}, {120, 168}, 10);
        }

        // ---- the column: the play button over the other buttons of the level
        // Seven buttons at the root: the play button, the deal of the day, the
        // adventure, the settings, the statistics, the help and quit.
        const Vec2 playSize = portrait ? Vec2{400, 112} : Vec2{380, 90};
        const Vec2 buttonSize = portrait ? Vec2{440, 84} : Vec2{380, 56};
        const float spacing = portrait ? 14 : 10, gap = portrait ? 24 : 18;
        // The column is centred in the room between the title (and in portrait
        // the fan under it) and the footer.
        const float roomTop = portrait ? 440 : 128, roomBottom = portrait ? 110 : 66;
        auto* column = panel->AddChild<LayoutGroup>("MenuColumn", LayoutGroup::Direction::Vertical);
        column->rect.anchorMin = {0.5f, 0};
        column->rect.anchorMax = {0.5f, 1};
        column->rect.SetOffsetMin({-buttonSize.x / 2, roomBottom});
        column->rect.SetOffsetMax({buttonSize.x / 2, -roomTop});
        column->spacing = gap;
        auto* column_view = column;
        auto* playLayout = column->AddChild<View>("playLayout");
        playLayout->rect.sizeDelta = playSize;
        auto* menuLayout = column->AddChild<LayoutGroup>("menuLayout", LayoutGroup::Direction::Vertical);
        menuLayout->spacing = spacing;
        menuLayout->rect.sizeDelta = {buttonSize.x, 0};
        menu->playLayout = playLayout;
        menu->menuLayout = menuLayout;
        menu->buttonTemplate = [=](View* layout, const std::string& name) {
            if (layout == playLayout) {
                auto* b = MenuButton(layout, name, playSize, portrait ? 46 : 40);
                b->rect.Stretch();
                return b;
            }
            return MenuButton(layout, name, buttonSize, portrait ? 32 : 28);
        };
        // Each level is as tall as its buttons and sits in the middle of the room.
        menu->onLevelChanged = [=] {
            int shown = 0;
            for (auto& c : menuLayout->children()) shown += c->activeSelf() ? 1 : 0;
            menuLayout->rect.sizeDelta.y = shown * buttonSize.y + std::max(0, shown - 1) * spacing;
            float height = menuLayout->rect.sizeDelta.y;
            if (playLayout->activeSelf()) height += playSize.y + gap;
            const float room = (portrait ? 1280.0f : 720.0f) - roomTop - roomBottom;
            column_view->padding = std::max(0.0f, (room - height) / 2);
        };

        // ---- the footer: privacy policy at one corner, version at the other
        auto* privacy = panel->AddChild<ButtonView>("btnPrivacyPolicy");
        privacy->rect.anchorMin = privacy->rect.anchorMax = privacy->rect.pivot = {0, 0};
        privacy->rect.anchoredPosition = {20, 16};
        privacy->rect.sizeDelta = {portrait ? 300.0f : 280.0f, 44};
        privacy->color = kGlass;
        auto* privacyText = privacy->AddChild<TextView>("btnPrivacyPolicyCaption");
        privacyText->rect.Stretch();
        privacyText->fontSize = 20;
        privacyText->wrap = false;
        menu->btnPrivacyPolicy = privacy;
        auto* version = AddText(panel, "Version", 20, {280, 44}, {-20, 16});
        version->rect.anchorMin = version->rect.anchorMax = version->rect.pivot = {1, 0};
        version->hAlign = HAlign::Right;
        version->color = Color{1, 1, 1, 0.75f};
        menu->version = version;

        // ---- the greeting: a box over a shade, closed by its button
        auto* shade = panel->AddChild<ImageView>("Greeting");
        Overscan(shade);
        shade->color = Color{0, 0, 0, 0.6f};
        shade->SetActive(false);
        // A gold border round the solid box sets it off from the shaded menu.
        auto* border = shade->AddChild<ImageView>("GreetingBorder");
        border->color = kPanelBorder;
        auto* box = border->AddChild<ImageView>("GreetingBox");
        box->color = kPanel;
        box->rect.sizeDelta = portrait ? Vec2{620, 520} : Vec2{760, 420};
        border->rect.sizeDelta = box->rect.sizeDelta + Vec2{8, 8};
        auto* greeting = panel->AddComponent<Spider::GreetingControl>();
        greeting->panel = shade;
        greeting->header = AddText(box, "GreetingHeader", 44, {box->rect.sizeDelta.x - 60, 70},
                                   {0, box->rect.sizeDelta.y / 2 - 60});
        greeting->header->color = kAccent;
        greeting->header->bold = true;
        greeting->text = AddText(box, "GreetingText", portrait ? 30 : 28,
                                 {box->rect.sizeDelta.x - 80, box->rect.sizeDelta.y - 230}, {0, 10});
        greeting->button = MenuButton(box, "btnGreetingOK", {260, 72}, 30);
        greeting->button->rect.anchoredPosition = {0, -box->rect.sizeDelta.y / 2 + 66};
        menu->sceneTexts.push_back(
            {dynamic_cast<TextView*>(greeting->button->children().front().get()), "_Ok"});
        Spider::ClickSound::AddTo(greeting->button);
        menu->greeting = greeting;

        // ---- the intro cover, over everything while the menu settles
        auto* cover = panel->AddChild<ImageView>("IntroCover");
        Overscan(cover);
        cover->color = Color::Black();
        auto* intro = panel->AddComponent<Spider::IntroWindow>();
        intro->img = cover;
    });
}

// ================================================================ how to play

void BuildHowToPlay(Scene& scene) {
    BuildSceneFrame(scene, Color{0.06f, 0.28f, 0.16f, 1}, [&](View* content) {
        const bool portrait = Portrait();
        auto* panel = content->AddChild<View>("HowToPlay");
        panel->rect.Stretch();
        auto* help = panel->AddComponent<Spider::HowToPlayPanel>();

        help->header = AddText(panel, "Header", portrait ? 50 : 46, {portrait ? 660.0f : 1000.0f, 80},
                               {0, portrait ? -60.0f : -50.0f});
        help->header->rect.anchorMin = help->header->rect.anchorMax = {0.5f, 1};
        help->header->bold = true;
        help->header->color = kAccent;

        auto* area = panel->AddChild<Spider::HowToPlaySwipeArea>("SwipeArea");
        area->rect.Stretch();
        area->rect.SetOffsetMin(portrait ? Vec2{36, 210} : Vec2{60, 110});
        area->rect.SetOffsetMax(portrait ? Vec2{-36, -110} : Vec2{-60, -96});
        area->color = kGlass;
        help->swipeArea = area;
        auto* pages = area->AddChild<View>("Content");
        pages->rect.Stretch();
        help->content = pages;
        help->pageTemplate = [portrait](View* page) {
            auto* t = page->AddChild<TextView>("PageText");
            t->rect.Stretch();
            t->rect.SetOffsetMin({portrait ? 26.0f : 34.0f, 10});
            t->rect.SetOffsetMax({portrait ? -26.0f : -34.0f, -10});
            t->fontSize = portrait ? 29 : 25;
            t->hAlign = HAlign::Left;
            t->vAlign = VAlign::Top;
            return t;
        };

        // The page markers: a row under the pages in portrait, a column in the
        // strip beside them in landscape.
        auto* row = panel->AddChild<LayoutGroup>("MarkersHorizontal", LayoutGroup::Direction::Horizontal);
        row->rect.anchorMin = row->rect.anchorMax = {0.5f, 0};
        row->rect.anchoredPosition = {0, 170};
        row->spacing = 18;
        row->rect.sizeDelta = {0, 40};
        auto* col = area->AddChild<LayoutGroup>("MarkersVertical", LayoutGroup::Direction::Vertical);
        col->spacing = 18;
        col->rect.sizeDelta = {40, 0};
        help->markersHorizontal = row;
        help->markersVertical = col;
        help->markerTemplate = [](View* markers, int page) {
            auto* m = markers->AddChild<ButtonView>("btnPage" + std::to_string(page + 1));
            m->rect.sizeDelta = {30, 30};
            m->picture = Picture(&Spider::ContentDeliveryManager::GetSquareBtnSprite);
            // The row grows with its markers, so it stays centred.
            auto* group = static_cast<LayoutGroup*>(markers);
            const int n = static_cast<int>(markers->children().size());
            const float length = n * 30 + (n - 1) * group->spacing;
            if (group->direction == LayoutGroup::Direction::Horizontal)
                markers->rect.sizeDelta.x = length;
            else
                markers->rect.sizeDelta.y = length;
            return m;
        };

        help->btnExit =
            MenuButton(panel, "btnExit", portrait ? Vec2{340, 84} : Vec2{300, 68}, portrait ? 32 : 28);
        help->btnExit->rect.anchorMin = help->btnExit->rect.anchorMax = help->btnExit->rect.pivot = {0.5f, 0};
        help->btnExit->rect.anchoredPosition = {0, portrait ? 70.0f : 16.0f};
        auto* caption = static_cast<TextView*>(help->btnExit->children().front().get());
        caption->text = Phrase("MainMenu_Back");
        caption->AddComponent<Spider::LocalizedText>(caption, "MainMenu_Back");
    });
}

void RegisterMainMenuScenes(SceneManager& scenes) {
    scenes.Register("MainMenu", BuildMainMenu);
    scenes.Register("HowToPlay", BuildHowToPlay);
}

}  // namespace app
