#include "app/ProfileWindow.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "progress/ProfileWindowControl.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kInk{0.13f, 0.13f, 0.13f, 1};
constexpr Color kPaper{0.97f, 0.95f, 0.89f, 1};
constexpr Color kRibbon{0.2f, 0.5f, 0.32f, 1};
constexpr Color kButton{0.93f, 0.93f, 0.95f, 1};

Spider::GameManagerSPDR* Gm() { return Spider::GameManagerSPDR::Of(nullptr); }

using Spider::Phrase;

TextView* AddText(View* parent, const std::string& name, float size, Color color) {
    auto* t = parent->AddChild<TextView>(name);
    t->fontSize = size;
    t->color = color;
    t->wrap = false;
    return t;
}

// A text that follows the player's language.
TextView* AddLocalized(View* parent, const std::string& name, float size, Color color,
                       const std::string& key) {
    auto* t = AddText(parent, name, size, color);
    t->text = Phrase(key);
    t->AddComponent<Spider::LocalizedText>(t, key);
    return t;
}

// A button with a caption; the window fills the caption in the player's language.
ButtonView* AddButton(View* parent, const std::string& name, Vec2 size, float fontSize) {
    auto* b = parent->AddChild<ButtonView>(name);
    b->rect.sizeDelta = size;
    b->color = kButton;
    auto* t = AddText(b, name + "Caption", fontSize, kInk);
    t->rect.Stretch();
    t->rect.SetOffsetMin({16, 0});
    t->rect.SetOffsetMax({-16, 0});
    Spider::ClickSound::AddTo(b);
    return b;
}

// Two lines of a square button's 16-pixel name.
constexpr float kSquareCaptionHeight = 40;

// A square button with a sign on it and its name under it, on up to two lines
// as wide as the button's place in its row. The sign is held one level down,
// so that it is never taken for the button's caption.
ButtonView* AddSquare(View* parent, const std::string& name, const std::string& sign, Color signColor,
                      const std::string& captionKey, float size, float captionWidth) {
    auto* b = parent->AddChild<ButtonView>(name);
    b->rect.sizeDelta = {size, size};
    b->color = kButton;
    auto* face = b->AddChild<View>("Face");
    face->rect.Stretch();
    auto* glyph = AddText(face, "Sign", size * 0.5f, signColor);
    glyph->rect.Stretch();
    glyph->text = sign;
    auto* caption = AddLocalized(b, name + "Caption", 16, kInk, captionKey);
    caption->wrap = true;
    caption->vAlign = VAlign::Top;
    caption->rect.anchorMin = caption->rect.anchorMax = {0.5f, 0};
    caption->rect.pivot = {0.5f, 1};
    caption->rect.sizeDelta = {captionWidth, kSquareCaptionHeight};
    caption->rect.anchoredPosition = {0, -2};
    Spider::ClickSound::AddTo(b);
    return b;
}

LayoutGroup* AddColumn(View* parent, const std::string& name, Vec2 topAt, Vec2 size, float spacing) {
    auto* g = parent->AddChild<LayoutGroup>(name, LayoutGroup::Direction::Vertical);
    g->rect.anchorMin = g->rect.anchorMax = {0.5f, 0.5f};
    g->rect.pivot = {0.5f, 1};
    g->rect.sizeDelta = size;
    g->rect.anchoredPosition = topAt;
    g->spacing = spacing;
    return g;
}

}  // namespace

Spider::ProfileWindowControl* BuildProfileWindow(View* owner, ImageView* window, Spider::BoardSPDR* board,
                                                 Spider::BoardHelp* help, ButtonView*& closeButton) {
    const bool portrait = Gm() && Gm()->isPortrait;
    auto* w = owner->AddComponent<Spider::ProfileWindowControl>();
    w->window = window;
    w->board = board;
    w->boardHelp = help;
    w->sceneExists = [](const std::string& scene) {
        auto* rt = Runtime::Instance();
        return rt && rt->scenes().Has(scene);
    };

    // Landscape: two columns over a row of square buttons. Portrait: one column.
    const Vec2 size = portrait ? Vec2{680, 1160} : Vec2{1000, 640};
    window->rect.sizeDelta = size;
    window->color = kPaper;
    w->background = window;
    const float top = size.y / 2;

    // ---- the ribbon with the window's name, across the top edge
    auto* ribbon = window->AddChild<ImageView>("Ribbon");
    ribbon->rect.sizeDelta = portrait ? Vec2{520, 76} : Vec2{560, 76};
    ribbon->rect.anchoredPosition = {0, top - 16};
    ribbon->raycastTarget = false;
    const std::string ribbonPicture =
        Gm() && Gm()->contentManager ? Gm()->contentManager->GetDialogHeaderSprite() : "";
    ribbon->picture = ribbonPicture;
    ribbon->color = ribbonPicture.empty() ? kRibbon : Color::White();
    auto* name = AddLocalized(ribbon, "Title", 34, Color::White(), "BoardMenu_Profile");
    name->rect.Stretch();
    name->rect.SetOffsetMin({60, 6});
    name->rect.SetOffsetMax({-60, -6});
    name->bold = true;

    // ---- the close button in the top corner
    closeButton = window->AddChild<ButtonView>("btnProfileBack");
    closeButton->rect.anchorMin = closeButton->rect.anchorMax = {1, 1};
    closeButton->rect.pivot = {1, 1};
    closeButton->rect.sizeDelta = {56, 56};
    closeButton->rect.anchoredPosition = {-40, -34};
    closeButton->color = Color{0, 0, 0, 0};
    auto* cross = AddText(closeButton->AddChild<View>("Face"), "Sign", 34, Color{0.45f, 0.38f, 0.25f, 1});
    cross->rect.Stretch();
    cross->text = "\xE2\x9C\x95";  // a multiplication x

    // ---- level, experience and the way to the next level
    auto* xp = window->AddChild<View>("XPpanel");
    xp->rect.sizeDelta = {portrait ? 600.0f : 440.0f, 150};
    w->XPpanel = xp;
    w->playerLevelText = AddText(xp, "playerLevelText", 38, Color{0.16f, 0.4f, 0.24f, 1});
    w->playerLevelText->bold = true;
    w->playerLevelText->rect.sizeDelta = {xp->rect.sizeDelta.x, 50};
    w->playerLevelText->rect.anchoredPosition = {0, 48};
    w->playerExpText = AddText(xp, "playerExpText", 24, kInk);
    w->playerExpText->rect.sizeDelta = {xp->rect.sizeDelta.x, 34};
    w->playerExpText->rect.anchoredPosition = {0, 6};
    auto* bar = xp->AddChild<SliderView>("progressBar");
    bar->rect.sizeDelta = {xp->rect.sizeDelta.x - 20, 40};
    bar->rect.anchoredPosition = {0, -44};
    bar->color = Color{0.75f, 0.75f, 0.75f, 1};
    bar->interactable = false;
    bar->minValue = Spider::ProfileWindowControl::kDefaultProgress;
    bar->maxValue = 0;
    // The fill lies inside the bar's border.
    auto* fillArea = bar->AddChild<View>("FillArea");
    fillArea->rect.Stretch();
    fillArea->rect.SetOffsetMin({8, 8});
    fillArea->rect.SetOffsetMax({-8, -8});
    auto* fill = fillArea->AddChild<ImageView>("Fill");
    fill->color = Color{0.36f, 0.7f, 0.4f, 1};
    fill->raycastTarget = false;
    bar->fill = fill;
    w->progressBar = bar;

    // ---- the buttons
    const Vec2 longSize = portrait ? Vec2{600, 80} : Vec2{440, 74};
    const Vec2 midSize = portrait ? Vec2{600, 62} : Vec2{420, 58};
    LayoutGroup* left = nullptr;
    LayoutGroup* right = nullptr;
    if (portrait) {
        left = right = AddColumn(window, "Column", {0, top - 70}, {600, 940}, 12);
    } else {
        left = AddColumn(window, "LeftColumn", {-240, top - 72}, {440, 420}, 14);
        right = AddColumn(window, "RightColumn", {240, top - 72}, {420, 424}, 10);
    }
    xp->SetParent(left);
    auto addLong = [&](const std::string& n) {
        auto* b = AddButton(left, n, longSize, portrait ? 30 : 28);
        w->longButtons.push_back(b);
        return b;
    };
    auto addMid = [&](const std::string& n) {
        auto* b = AddButton(right, n, midSize, portrait ? 26 : 24);
        w->midButtons.push_back(b);
        return b;
    };
    w->continueGame = addLong("continueGame");
    w->newGame = addLong("newGame");
    w->redeal = addLong("redeal");
    w->statistics = addMid("statistics");
    w->settings = addMid("settings");
    w->help = addMid("help");
    w->leaderboard = addMid("leaderboard");
    w->achievements = addMid("achievements");
    w->adventure = addMid("adventure");
    w->quit = addMid("quit");
    // The labels the window does not set itself.
    const std::pair<ButtonView*, const char*> fixedLabels[] = {
        {w->settings, "_Settings"}, {w->help, "BoardMenu_ShowHelp"}, {w->adventure, "_Adventure"}};
    for (const auto& [b, key] : fixedLabels)
        for (const auto& c : b->children())
            if (auto* t = dynamic_cast<TextView*>(c.get())) {
                t->text = Phrase(key);
                t->AddComponent<Spider::LocalizedText>(t, key);
            }

    // ---- the square buttons, in a row along the bottom
    const float square = portrait ? 84 : 76;
    auto* squares = window->AddChild<LayoutGroup>("SquareButtons", LayoutGroup::Direction::Horizontal);
    squares->rect.sizeDelta = {size.x - 80, square};
    squares->rect.anchoredPosition = {0, -top + (portrait ? 146 : 128)};
    squares->spacing = portrait ? 46 : 90;
    auto addSquare = [&](const std::string& n, const std::string& sign, Color c, const std::string& key) {
        // The names keep clear of each other and, at the ends of the row, of the frame.
        auto* b =
            AddSquare(squares, n, sign, c, key, square, square + squares->spacing - (portrait ? 16 : 6));
        w->squareButtons.push_back(b);
        return b;
    };
    w->sound = addSquare("sound", "", kInk, "_Sound");
    w->rate =
        addSquare("rate", "\xE2\x98\x85", Color{0.85f, 0.62f, 0.1f, 1}, "MainMenu_AppReview");  // a star
    w->facebook =
        addSquare("facebook", "\xE2\x98\xBA", Color{0.2f, 0.42f, 0.7f, 1}, "_Community");  // a smile
    w->privacyLink = addSquare("privacyLink", "i", Color{0.3f, 0.3f, 0.3f, 1}, "Profile_Privacy");
    w->bugReport =
        addSquare("bugReport", "\xE2\x9C\x89", Color{0.6f, 0.25f, 0.2f, 1}, "MainMenu_ErrorReport");
    // The sound button's two faces: a note, and the same note struck through.
    View* soundFace = w->sound->FindChild("Face");
    auto* on = AddText(soundFace, "soundOnSprite", square * 0.5f, Color{0.16f, 0.4f, 0.24f, 1});
    on->rect.Stretch();
    on->text = "\xE2\x99\xAA";  // a note
    auto* off = soundFace->AddChild<View>("soundOffSprite");
    off->rect.Stretch();
    auto* mute = AddText(off, "Note", square * 0.5f, Color{0.55f, 0.55f, 0.55f, 1});
    mute->rect.Stretch();
    mute->text = "\xE2\x99\xAA";
    auto* strike = off->AddChild<ImageView>("Strike");
    strike->rect.sizeDelta = {square * 0.62f, 5};
    strike->rect.rotation = 45;
    strike->color = Color{0.75f, 0.2f, 0.18f, 1};
    strike->raycastTarget = false;
    w->soundOnSprite = on;
    w->soundOffSprite = off;

    // The version under the names of the square buttons, which take the width.
    w->Version = AddText(window, "Version", 15, Color{0.45f, 0.42f, 0.36f, 1});
    w->Version->rect.anchorMin = w->Version->rect.anchorMax = w->Version->rect.pivot = {0.5f, 0};
    w->Version->rect.sizeDelta = {300, 22};
    // Clear of the frame's border along the window's edge.
    w->Version->rect.anchoredPosition = {0, portrait ? 36.0f : 24.0f};
    w->Version->hAlign = HAlign::Center;
    w->playerCoinsText = nullptr;  // coins are not shown

    // The window is as tall as its columns need: the ribbon over them, the
    // square buttons with their names and the version under them.
    w->layoutChanged = [window, ribbon, left, right, squares, portrait] {
        auto height = [](const LayoutGroup* g) {
            float h = 0;
            int n = 0;
            for (const auto& c : g->children())
                if (c->activeSelf()) {
                    h += c->rect.sizeDelta.y;
                    ++n;
                }
            return h + (n > 1 ? g->spacing * static_cast<float>(n - 1) : 0);
        };
        const float columns = std::max(height(left), height(right));
        // Over the columns the ribbon, under them a gap, the square buttons, their
        // names and the version: tighter in landscape, so that the window with
        // its level panel and its ribbon stays within the screen's 720 pixels.
        const float over = portrait ? 72 : 68, gap = portrait ? 36 : 24;
        const float under = portrait ? 110 : 94;
        const float squareMiddle = under + squares->rect.sizeDelta.y / 2 - (portrait ? 6 : 4);
        const float h =
            std::max(portrait ? 720.0f : 480.0f, over + columns + gap + squares->rect.sizeDelta.y + under);
        window->rect.sizeDelta.y = h;
        ribbon->rect.anchoredPosition.y = h / 2 - 16;
        left->rect.anchoredPosition.y = right->rect.anchoredPosition.y = h / 2 - over;
        squares->rect.anchoredPosition.y = -h / 2 + squareMiddle;
    };
    return w;
}

}  // namespace app
