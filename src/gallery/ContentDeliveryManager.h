#pragma once
// The catalogue of the game's looks: card faces, card backs and table
// backgrounds with the level each needs, the shared interface pictures and the
// main font. The catalogue is read at start-up from catalogue.json, which the
// build's art generator writes beside the pictures it draws.
//
// An item needs no level when the player is grandfathered (installed before
// levels were required), when the remote configuration lists it as free, or
// when experience is switched off remotely.
#include <optional>
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "gallery/UnlockableItems.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

class ContentDeliveryManager : public core::GameComponent {
public:
    using ContentType = ::Spider::ContentType;

    std::vector<Deck> decks;
    std::vector<UnlockableSprite> backs;
    std::vector<LayoutSprite> backgrounds;
    std::vector<LayoutSprite> maps;  // the adventure map pictures
    std::vector<btnSprite> btnSprites;
    std::string _dialogHeaderSprite, _IndicatorSprite, xpBorder, _placeHolderBorder, btnMidBorder,
        btnSquareBorder, btnLongBorder, dialogFrameSprite, dialogBtnSprite;
    std::string mainFont = "DejaVuSans";
    bool isUserGrandfathered = false;
    float grandfatherVersion = 5.07f;
    // 21 May 2023: players whose first run was on that day or before keep everything.
    int grandfatherYear = 2023, grandfatherMonth = 5, grandfatherDay = 21;

    // The catalogue file read by Initialize when the catalogue is still empty;
    // empty means the generated art folder's catalogue.json.
    std::string cataloguePath;

    // Stores the catalogue sizes and decides whether the player is grandfathered.
    virtual void Initialize();
    // Reads a catalogue written by the art generator. A missing or damaged
    // file leaves the catalogue as it was, reports a warning and answers false.
    bool LoadCatalogue(const std::string& path);

    // The player level the item needs, or -1 for none.
    int GetContentRequiredLevel(ContentType type, int index) const;
    int GetContentRequiredLevel(int type, int index) const;

    int GetDecksCount() const { return static_cast<int>(decks.size()); }
    int GetBacksCount() const { return static_cast<int>(backs.size()); }
    int GetBackgroundsCount() const { return static_cast<int>(backgrounds.size()); }

    const Deck& GetDeck(int index) const { return decks.at(static_cast<size_t>(index)); }
    // Deck i's queen of hearts, its thumbnail; none when the deck has no such picture.
    std::optional<std::string> GetDeckSprite(int i) const;
    std::string GetBackSprite(int i) const;
    std::string GetBackgroundSprite(int i) const;
    std::string GetBackgroundVSprite(int i) const;
    bool GetBackgroundIsDark(int i) const;

    // Stores the background choice and announces the change.
    void SetBackground(int codeImage);
    void SetDefaultBackground();

    // The first named button picture with that name, or none.
    std::optional<std::string> GetBtnSpriteByName(const std::string& spriteName) const;
    const std::string& GetDialogWindowSprite() const { return dialogFrameSprite; }
    const std::string& GetDialogBtnSprite() const { return dialogBtnSprite; }
    const std::string& GetDialogHeaderSprite() const { return _dialogHeaderSprite; }
    const std::string& GetSquareBtnSprite() const { return btnSquareBorder; }
    const std::string& GetLongBtnSprite() const { return btnLongBorder; }
    const std::string& GetMidBtnSprite() const { return btnMidBorder; }
    const std::string& GetXPBorderSprite() const { return xpBorder; }
    const std::string& GetIndicatorSprite() const { return _IndicatorSprite; }
    const std::string& GetPlaceholderSprite() const { return _placeHolderBorder; }
    const std::string& GetMainFont() const { return mainFont; }

    // --- for the card views

    // The back chosen under "_Back"; a choice outside the catalogue is put
    // back to 0 in the store.
    int GetChosenBackIndex() const;
    // The deck chosen under "_Deck" (the remote default when none is stored);
    // a choice outside the catalogue reads as deck 0.
    int GetChosenDeckIndex() const;
    // The face picture of a card code ("HQ") in the chosen deck ("" if none).
    std::string GetCardFaceSprite(const std::string& code) const;
    // The picture of the chosen back ("" when there are no backs).
    std::string GetCardBackSprite() const;
    // Whether card views of the chosen deck draw a border.
    bool IsChosenDeckNeedBorder() const;

    // The file of a picture name ("decks/classic/HQ" -> .../generated/art/decks/classic/HQ.png).
    static std::string PicturePath(const std::string& sprite);

    // The installed version read from a version text: 666 for an empty text,
    // otherwise the text as a decimal number; none when it is not one.
    static std::optional<float> ParseVersion(const std::string& text);
    // A first-run date "YYYY-MM-DD", optionally followed by a time ("T..." or
    // " ..."), as year, month and day; none when it is not one.
    struct Date {
        int year, month, day;
    };
    static std::optional<Date> ParseDate(const std::string& text);

private:
    void Warn(const std::string& tag, const std::string& message) const;
};

}  // namespace Spider
