#pragma once
// The pictures of the gallery: one view per card back, table background or
// card face design. Each shows its thumbnail in a frame whose colour marks the
// player's pick, and an item the player's level does not reach yet is locked:
// it says from which level it opens and cannot be touched.
#include <string>

#include "core/GameComponent.h"
#include "engine/Math.h"
#include "services/RemoteConfigManager.h"

namespace engine {
class ButtonView;
class ImageView;
class TextView;
class View;
}  // namespace engine

namespace Spider {

class GallaryPanel;

class IGallaryItem {
public:
    virtual ~IGallaryItem() = default;
    // Takes the item at gallery position i; answers whether it is locked.
    virtual bool SetItem(int i) = 0;
    // The highlight when this item is the stored pick, else the option colour.
    virtual void SetSelectedState() = 0;
    virtual void ShowItem() = 0;
    virtual void OnClick() = 0;
    virtual void SetBorderColor(engine::Color color) = 0;
    virtual void SetLockedState(int requiredLevel) = 0;
    virtual void SelectItem() = 0;
    virtual void UnselectItem() = 0;
    virtual int GetLevel() const = 0;
};

// What the three kinds share; each kind says where its index, picture and
// stored pick come from.
class GallaryItem : public core::GameComponent, public IGallaryItem {
public:
    engine::ImageView* image = nullptr;   // the thumbnail
    engine::ImageView* border = nullptr;  // the frame round it
    engine::ButtonView* btn = nullptr;    // the touch target
    engine::View* lockedLayoutRoot = nullptr;
    engine::TextView* lockedText = nullptr;  // "Opens at level 5"
    GallaryPanel* gallery = nullptr;         // told to unselect the others on a touch
    bool isLocked = false;
    int _level = -1;  // the level the catalogue asks for, -1 for none

    bool SetItem(int i) override;
    void SetSelectedState() override;
    void ShowItem() override;
    void OnClick() override;
    void SetBorderColor(engine::Color color) override;
    void SetLockedState(int requiredLevel) override;
    void SelectItem() override;
    void UnselectItem() override;
    int GetLevel() const override { return _level; }

    // The catalogue index this item shows.
    virtual int Index() const = 0;
    // The item is the player's stored pick of its kind.
    bool IsPicked() const { return StoredPick() == Index(); }

protected:
    virtual ContentType Type() const = 0;
    // The start of the item's button name: "Back", "Background" or "Deck".
    virtual const char* KindName() const = 0;
    // Sets the catalogue index for gallery position i.
    virtual void SetIndex(int i) = 0;
    virtual std::string Picture() const = 0;
    virtual void StorePick() = 0;
    // The index stored as the player's pick of this kind.
    virtual int StoredPick() const = 0;

private:
    bool linked_ = false;
};

class BackGallaryItem : public GallaryItem {
public:
    int code = 0;
    int Index() const override { return code; }

protected:
    ContentType Type() const override { return ContentType::BACK; }
    const char* KindName() const override { return "Back"; }
    void SetIndex(int i) override { code = i; }
    std::string Picture() const override;
    void StorePick() override;
    int StoredPick() const override;
};

// Backgrounds are listed from the highest index down, and show their
// portrait picture whatever the screen's shape: a thumbnail stands upright.
class BackgroundGallaryItem : public GallaryItem {
public:
    int codeImage = 0;    // catalogue index
    int codeInArray = 0;  // position in the order the gallery made them
    int Index() const override { return codeImage; }

protected:
    ContentType Type() const override { return ContentType::BACKGROUND; }
    const char* KindName() const override { return "Background"; }
    void SetIndex(int i) override;
    std::string Picture() const override;
    // Stores the choice, announces it to every background view and sets the
    // game's dark-background flag from the picture.
    void StorePick() override;
    int StoredPick() const override;
};

// A card face design, shown by its queen of hearts.
class DeckGallaryItem : public GallaryItem {
public:
    int code = 0;
    int Index() const override { return code; }

protected:
    ContentType Type() const override { return ContentType::DECK; }
    const char* KindName() const override { return "Deck"; }
    void SetIndex(int i) override { code = i; }
    std::string Picture() const override;
    void StorePick() override;
    int StoredPick() const override;
};

}  // namespace Spider
