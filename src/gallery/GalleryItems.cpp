#include "gallery/GalleryItems.h"

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Widgets.h"
#include "gallery/ContentDeliveryManager.h"
#include "gallery/GalleryPanel.h"
#include "game/GameManagerSPDR.h"
#include "progress/InGameRewardsManager.h"
#include "settings/BaseKey.h"
#include "settings/ColorManager.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"

namespace Spider {

namespace {

// A locked picture is shown greyed under its message.
constexpr engine::Color kLockedTint{0.45f, 0.45f, 0.45f, 1};

ContentDeliveryManager* Content(core::GameManager* gm) { return gm ? Game(gm)->contentManager : nullptr; }

engine::Color OptionColor(core::GameManager* gm) {
    return gm && Game(gm)->colorManager ? Game(gm)->colorManager->GetOptionColor() : engine::Color::Black();
}

engine::Color HighlightColor(core::GameManager* gm) {
    return gm && Game(gm)->colorManager ? Game(gm)->colorManager->GetFalseColor()
                                        : engine::Color{0.78f, 0.2f, 0.18f, 1};
}

// Every "XX" of a text replaced by a number.
std::string WithLevel(std::string text, int level) {
    const std::string number = std::to_string(level);
    for (size_t at = text.find("XX"); at != std::string::npos; at = text.find("XX", at + number.size()))
        text.replace(at, 2, number);
    return text;
}

}  // namespace

// ------------------------------------------------------------------ shared

bool GallaryItem::SetItem(int i) {
    SetGameManagerLink();
    if (btn && !linked_) {
        linked_ = true;
        btn->onClick.Add([this] { OnClick(); });
        ClickSound::AddTo(btn);
    }
    SetIndex(i);
    // Named after what it shows, so that a script can press it: "Deck2".
    const std::string name = KindName() + std::to_string(Index());
    if (btn) btn->name = name;
    if (view()) view()->name = "Item" + name;
    auto* content = Content(gm);
    _level = content ? content->GetContentRequiredLevel(Type(), Index()) : -1;
    ShowItem();
    return isLocked;
}

void GallaryItem::ShowItem() {
    SetLockedState(_level);
    if (image) {
        image->picture = Picture();
        image->color = isLocked ? kLockedTint : engine::Color::White();
    }
}

void GallaryItem::SetLockedState(int requiredLevel) {
    const int playerLevel =
        gm && Game(gm)->inGameRewardsManager ? Game(gm)->inGameRewardsManager->GetPlayerLevel() : 0;
    isLocked = playerLevel < requiredLevel;
    if (lockedLayoutRoot) lockedLayoutRoot->SetActive(isLocked);
    if (btn) btn->interactable = !isLocked;
    if (isLocked && lockedText) {
        const std::string phrase = gm && Game(gm)->localizationManager
                                       ? Game(gm)->localizationManager->GetPhrase("ContentLocked")
                                       : "XX";
        lockedText->text = WithLevel(phrase, requiredLevel);
    }
}

void GallaryItem::OnClick() {
    if (isLocked) return;  // the button is off; a locked item is never picked
    StorePick();
    if (gallery) gallery->UnselectAllItems();
    SelectItem();
}

void GallaryItem::SetBorderColor(engine::Color color) {
    if (border) border->color = color;
}

void GallaryItem::SelectItem() { SetBorderColor(HighlightColor(gm)); }
void GallaryItem::UnselectItem() { SetBorderColor(OptionColor(gm)); }
void GallaryItem::SetSelectedState() { IsPicked() ? SelectItem() : UnselectItem(); }

// ------------------------------------------------------------------ backs

std::string BackGallaryItem::Picture() const {
    auto* content = Content(gm);
    return content ? content->GetBackSprite(code) : std::string();
}

void BackGallaryItem::StorePick() { core::PlayerPrefs::SetInt(BaseKey::_Back, code); }

int BackGallaryItem::StoredPick() const { return core::PlayerPrefs::GetInt(BaseKey::_Back, -1); }

// ------------------------------------------------------------------ backgrounds

void BackgroundGallaryItem::SetIndex(int i) {
    codeInArray = i;
    const int n = core::PlayerPrefs::GetInt(std::string(BaseKey::_Background) + "N", 0);
    codeImage = n - 1 - i;
}

std::string BackgroundGallaryItem::Picture() const {
    auto* content = Content(gm);
    return content ? content->GetBackgroundVSprite(codeImage) : std::string();
}

void BackgroundGallaryItem::StorePick() {
    auto* content = Content(gm);
    if (!content) return;
    content->SetBackground(codeImage);
    if (gm) gm->isDark = content->GetBackgroundIsDark(codeImage);
}

int BackgroundGallaryItem::StoredPick() const { return core::PlayerPrefs::GetInt(BaseKey::_Background, -1); }

// ------------------------------------------------------------------ decks

std::string DeckGallaryItem::Picture() const {
    auto* content = Content(gm);
    if (!content) return {};
    return content->GetDeckSprite(code).value_or(std::string());
}

void DeckGallaryItem::StorePick() { core::PlayerPrefs::SetInt(BaseKey::_Deck, code); }

int DeckGallaryItem::StoredPick() const { return core::PlayerPrefs::GetInt(BaseKey::_Deck, -1); }

}  // namespace Spider
