#pragma once
// The interchangeable looks the player chooses from: card face designs, card
// backs and table backgrounds, each with the player level it needs, and the
// named button pictures. A picture is named as the engine names pictures: its
// path under the art folder without ".png" ("decks/classic/HQ").
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Spider {

class IUnlockableItem {
public:
    virtual ~IUnlockableItem() = default;
    virtual int GetRequiredLevel() const = 0;
};

// One picture of a deck, named by the card's text code ("HQ": queen of hearts).
struct NamedSprite {
    std::string name;
    std::string sprite;
};

// One card face design.
class Deck : public IUnlockableItem {
public:
    std::string name;
    bool isRussian = false;    // offered only when the language is Russian
    bool isNeedBorder = true;  // card views of this design draw a border
    bool isOldStyle = false;
    std::vector<NamedSprite> sprites;
    int unlockedAtLevel = 0;

    int GetRequiredLevel() const override { return unlockedAtLevel; }
    // The first picture named so, or none.
    std::optional<std::string> GetSprite(const std::string& spriteName) const;
};

// One card back.
class UnlockableSprite : public IUnlockableItem {
public:
    UnlockableSprite() = default;
    UnlockableSprite(std::string name, std::string sprite, int unlockedAtLevel)
        : name(std::move(name)), sprite(std::move(sprite)), unlockedAtLevel(unlockedAtLevel) {}

    std::string name;
    std::string sprite;
    int unlockedAtLevel = 0;

    int GetRequiredLevel() const override { return unlockedAtLevel; }
};

// One background (or adventure map picture) in both orientations.
class LayoutSprite : public IUnlockableItem {
public:
    std::string name;
    std::string VerticalSprite;
    std::string HorizontalSprite;
    bool isDark = false;  // texts on it take the dark-background colours
    int unlockedAtLevel = 0;

    // The picture for the game manager's current orientation.
    const std::string& GetSprite() const;
    const std::string& GetVSprite() const { return VerticalSprite; }
    const std::string& GetHSprite() const { return HorizontalSprite; }
    bool GetDark() const { return isDark; }
    int GetUnlockLevel() const { return unlockedAtLevel; }
    int GetRequiredLevel() const override { return unlockedAtLevel; }
};

// A named button picture ("Exit", "Reset", "_SettingsCommon", ...).
class btnSprite {
public:
    std::string name;
    std::string sprite;

    const std::string& GetName() const { return name; }
    const std::string& GetSprite() const { return sprite; }
};

}  // namespace Spider
