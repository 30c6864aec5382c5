#include "app/GalleryScene.h"

#include <string>

#include "app/SceneFrame.h"
#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/SceneLoader.h"
#include "engine/Widgets.h"
#include "gallery/BackgroundControl.h"
#include "gallery/GalleryItems.h"
#include "gallery/GalleryPanel.h"
#include "settings/BaseKey.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kHeader{0.07f, 0.12f, 0.09f, 1};
constexpr Color kAccent{0.95f, 0.8f, 0.3f, 1};
constexpr Color kTabCaption{0.12f, 0.12f, 0.12f, 1};
constexpr Color kLockedShade{0, 0, 0, 0.68f};
constexpr Color kScrollThumb{1, 1, 1, 0.45f};

// The thumbnails keep their pictures' shapes: a card (210 x 295) and a
// portrait background (9 x 16), each in a frame that marks the pick.
constexpr Vec2 kCardPicture{180, 253};
constexpr Vec2 kBackgroundPicture{184, 327};
constexpr float kFrame = 7;

// Landscape: one bar of 100. Portrait: the exit, title and reset in a bar of
// 96, the tabs in a second bar of 84 under it.
constexpr float kHeaderLandscape = 100;
constexpr float kHeaderPortrait = 180;

bool Portrait() { return core::GameManager::instance && core::GameManager::instance->isPortrait; }

using Spider::Phrase;

TextView* Localized(TextView* t, const std::string& key) {
    t->text = Phrase(key);
    t->AddComponent<Spider::LocalizedText>(t, key);
    return t;
}

void Place(View* v, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
    v->rect.anchorMin = v->rect.anchorMax = anchor;
    v->rect.pivot = pivot;
    v->rect.anchoredPosition = at;
    v->rect.sizeDelta = size;
}

ButtonView* IconButton(View* parent, const std::string& name, Vec2 anchor, Vec2 at) {
    auto* b = parent->AddChild<ButtonView>(name);
    Place(b, anchor, {0.5f, 0.5f}, at, {72, 72});
    b->preserveAspect = true;
    Spider::ClickSound::AddTo(b);
    return b;
}

ButtonView* Tab(View* parent, const std::string& name, const std::string& key, Vec2 at, Vec2 size) {
    auto* b = parent->AddChild<ButtonView>(name);
    Place(b, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    auto* caption = b->AddChild<TextView>(name + "Caption");
    caption->rect.Stretch();
    caption->rect.SetOffsetMin({14, 6});
    caption->rect.SetOffsetMax({-14, -6});
    caption->fontSize = 24;
    caption->bold = true;
    caption->color = kTabCaption;
    caption->wrap = false;  // a long name shrinks to fit the tab
    Localized(caption, key);
    Spider::ClickSound::AddTo(b);
    return b;
}

// One picture of the grid: its frame, the picture on a button that fills the
// frame's inside, and the locked message over the picture's lower part.
template <typename Item>
Spider::GallaryItem* MakeItem(View* parent, Vec2 picture) {
    auto* root = parent->AddChild<View>("Item");
    root->rect.sizeDelta = picture + Vec2{2 * kFrame, 2 * kFrame};
    auto* border = root->AddChild<ImageView>("border");
    border->rect.Stretch();
    border->raycastTarget = false;
    auto* btn = root->AddChild<ButtonView>("btn");
    btn->rect.Stretch();
    btn->rect.SetOffsetMin({kFrame, kFrame});
    btn->rect.SetOffsetMax({-kFrame, -kFrame});
    btn->color = Color{1, 1, 1, 0};  // the picture on it is what shows
    auto* image = btn->AddChild<ImageView>("image");
    image->rect.Stretch();
    image->preserveAspect = true;
    image->raycastTarget = false;
    auto* locked = root->AddChild<ImageView>("lockedLayoutRoot");
    locked->rect.anchorMin = {0, 0};
    locked->rect.anchorMax = {1, 0};
    locked->rect.pivot = {0.5f, 0};
    locked->rect.sizeDelta = {-2 * kFrame, 84};
    locked->rect.anchoredPosition = {0, kFrame};
    locked->color = kLockedShade;
    locked->raycastTarget = false;
    auto* text = locked->AddChild<TextView>("lockedText");
    text->rect.Stretch();
    text->rect.SetOffsetMin({8, 4});
    text->rect.SetOffsetMax({-8, -4});
    text->fontSize = 22;
    text->bold = true;
    locked->SetActive(false);
    auto* item = root->AddComponent<Item>();
    item->image = image;
    item->border = border;
    item->btn = btn;
    item->lockedLayoutRoot = locked;
    item->lockedText = text;
    Spider::ClickSound::AddTo(btn);
    return item;
}

}  // namespace

void BuildGallery(Scene& scene) {
    BuildSceneFrame(scene, Color{0.05f, 0.36f, 0.18f, 1}, [&](View* canvas) {
        const bool portrait = Portrait();
        auto* panelView = canvas->AddChild<View>("GallaryPanel");
        panelView->rect.Stretch();

        // ---- the grid: a scrolling window under the header (sized by the panel).
        auto* scroll = panelView->AddChild<ScrollView>("Scroll");
        scroll->color = Color{0, 0, 0, 0};
        auto* content = scroll->AddChild<View>("Content");
        auto* thumb = scroll->AddChild<ImageView>("ScrollThumb");
        thumb->color = kScrollThumb;
        thumb->raycastTarget = false;
        scroll->content = content;

        // ---- the header, drawn over the grid it scrolls under. Its colour
        // reaches up past the screen's top margin, so no row shows above it.
        const float headerHeight = portrait ? kHeaderPortrait : kHeaderLandscape;
        auto* header = panelView->AddChild<View>("Header");
        header->rect.anchorMin = {0, 1};
        header->rect.anchorMax = {1, 1};
        header->rect.pivot = {0.5f, 1};
        header->rect.sizeDelta = {0, headerHeight};
        header->rect.anchoredPosition = {0, 0};
        auto* bar = header->AddChild<ImageView>("HeaderBack");
        bar->rect.Stretch();
        bar->rect.SetOffsetMax({0, 200});
        bar->color = kHeader;
        auto* line = header->AddChild<ImageView>("HeaderLine");
        line->rect.anchorMin = {0, 0};
        line->rect.anchorMax = {1, 0};
        line->rect.pivot = {0.5f, 1};
        line->rect.sizeDelta = {0, 3};
        line->color = kAccent;
        line->raycastTarget = false;

        auto* panel = panelView->AddComponent<Spider::GallaryPanel>();
        panel->scroll = scroll;
        panel->content = content;
        panel->header = header;
        panel->scrollThumb = thumb;

        // The title and the player's level, which the locked pictures are measured by.
        auto* titleBox = header->AddChild<View>("TitleBox");
        auto* title = titleBox->AddChild<TextView>("Title");
        auto* level = titleBox->AddChild<TextView>("Level");
        title->bold = true;
        title->fontSize = 34;
        title->wrap = false;
        Localized(title, "Gallery_Title");
        level->fontSize = 22;
        level->wrap = false;
        level->color = kAccent;
        panel->levelText = level;
        title->rect.anchorMin = {0, 0.45f};
        title->rect.anchorMax = {1, 1};
        title->rect.sizeDelta = {0, 0};
        level->rect.anchorMin = {0, 0};
        level->rect.anchorMax = {1, 0.45f};
        level->rect.sizeDelta = {0, 0};

        if (portrait) {
            // Exit, title and reset across the top; the tabs in a row under them.
            panel->btnExit = IconButton(header, "btnExit", {0, 1}, {56, -48});
            panel->btnReset = IconButton(header, "btnReset", {1, 1}, {-56, -48});
            Place(titleBox, {0.5f, 1}, {0.5f, 1}, {0, -6}, {420, 84});
            const Vec2 tab{220, 70};
            const float y = -(96 + 42) + headerHeight / 2;  // centre of the second bar
            auto* tabs = header->AddChild<View>("Tabs");
            Place(tabs, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {690, 84});
            panel->btnBackground = Tab(tabs, "btnBackground", Spider::BaseKey::_Background, {-230, 0}, tab);
            panel->btnBack = Tab(tabs, "btnBack", Spider::BaseKey::_Back, {0, 0}, tab);
            panel->btnDeck = Tab(tabs, "btnDeck", Spider::BaseKey::_Deck, {230, 0}, tab);
        } else {
            // One bar: exit, title and level at the left, the tabs, reset at the right.
            panel->btnExit = IconButton(header, "btnExit", {0, 0.5f}, {52, 0});
            panel->btnReset = IconButton(header, "btnReset", {1, 0.5f}, {-52, 0});
            Place(titleBox, {0, 0.5f}, {0, 0.5f}, {100, 0}, {200, 84});
            const Vec2 tab{250, 70};
            auto* tabs = header->AddChild<View>("Tabs");
            Place(tabs, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 0}, {3 * tab.x + 24, 84});
            panel->btnBackground = Tab(tabs, "btnBackground", Spider::BaseKey::_Background, {-262, 0}, tab);
            panel->btnBack = Tab(tabs, "btnBack", Spider::BaseKey::_Back, {0, 0}, tab);
            panel->btnDeck = Tab(tabs, "btnDeck", Spider::BaseKey::_Deck, {262, 0}, tab);
        }

        panel->rowTemplate = [](View* parent, const std::string& name) {
            return parent->AddChild<View>(name);
        };
        panel->backTemplate = [](View* parent) {
            return MakeItem<Spider::BackGallaryItem>(parent, kCardPicture);
        };
        panel->deckTemplate = [](View* parent) {
            return MakeItem<Spider::DeckGallaryItem>(parent, kCardPicture);
        };
        panel->backgroundTemplate = [](View* parent) {
            return MakeItem<Spider::BackgroundGallaryItem>(parent, kBackgroundPicture);
        };
        panel->dialog = panelView->AddComponent<Spider::DialogControl>();
    });
}

}  // namespace app
