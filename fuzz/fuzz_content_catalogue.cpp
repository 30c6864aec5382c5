// Fuzzes the reading of the content catalogue (catalogue.json, which the art
// generator writes beside its pictures): the input is the file. The catalogue
// starts as a whole one, as the game has it after reading the file it ships.
// Reading the file answers true and takes it whole, or answers false and
// leaves the catalogue as it was; either way every question the gallery and
// the card views ask of it gets an answer. The start-up's version and date
// readers get the same text too.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/View.h"
#include "gallery/ContentDeliveryManager.h"

namespace {

using CDM = Spider::ContentDeliveryManager;

// A catalogue of one item of each kind, as the art generator writes it.
constexpr const char* kWhole = R"({"backgrounds":[{"HorizontalSprite":"backgrounds/00-landscape",
"VerticalSprite":"backgrounds/00-portrait","isDark":true,"name":"Emerald felt","unlockedAtLevel":2}],
"backs":[{"name":"Blue","sprite":"backs/00","unlockedAtLevel":1}],
"btnSprites":[{"name":"btnSquare","sprite":"ui/btnSquare"}],
"decks":[{"isNeedBorder":true,"isOldStyle":false,"isRussian":false,"name":"Classic",
"sprites":{"HQ":"decks/classic/HQ","SA":"decks/classic/SA"},"unlockedAtLevel":0}],
"mainFont":"DejaVuSans","maps":[{"HorizontalSprite":"maps/00-landscape","VerticalSprite":"maps/00-portrait",
"isDark":false,"name":"Map","unlockedAtLevel":0}],
"shared":{"_IndicatorSprite":"ui/indicator","_dialogHeaderSprite":"ui/dialogHeader",
"_placeHolderBorder":"ui/placeholder","btnLongBorder":"ui/btnLong","btnMidBorder":"ui/btnMid",
"btnSquareBorder":"ui/btnSquare","dialogBtnSprite":"ui/dialogBtn","dialogFrameSprite":"ui/dialogFrame",
"xpBorder":"ui/xpBorder"}})";

// Everything the catalogue answers, as one text.
std::string Answers(const CDM& c) {
    std::string s;
    for (int i = -1; i <= c.GetDecksCount(); ++i) {
        s += c.GetDeckSprite(i).value_or("-") + ";";
        s += std::to_string(c.GetContentRequiredLevel(CDM::ContentType::DECK, i)) + ";";
    }
    for (int i = -1; i <= c.GetBacksCount(); ++i)
        s += c.GetBackSprite(i) + std::to_string(c.GetContentRequiredLevel(CDM::ContentType::BACK, i)) + ";";
    for (int i = -1; i <= c.GetBackgroundsCount(); ++i)
        s += c.GetBackgroundSprite(i) + c.GetBackgroundVSprite(i) + (c.GetBackgroundIsDark(i) ? "d" : "l") +
             std::to_string(c.GetContentRequiredLevel(CDM::ContentType::BACKGROUND, i)) + ";";
    for (int type = -1; type <= 4; ++type) s += std::to_string(c.GetContentRequiredLevel(type, 0));
    s += c.GetBtnSpriteByName("btnSquare").value_or("-") + c.GetMainFont() + c.GetDialogWindowSprite() +
         c.GetDialogBtnSprite() + c.GetDialogHeaderSprite() + c.GetSquareBtnSprite() + c.GetLongBtnSprite() +
         c.GetMidBtnSprite() + c.GetXPBorderSprite() + c.GetIndicatorSprite() + c.GetPlaceholderSprite();
    s += c.GetCardFaceSprite("HQ") + c.GetCardFaceSprite("") + c.GetCardBackSprite() +
         (c.IsChosenDeckNeedBorder() ? "b" : "n") + std::to_string(c.maps.size());
    for (const auto& d : c.decks) s += std::to_string(d.sprites.size()) + d.name;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    const std::string text = fuzzsupport::Text(data, size);
    (void)CDM::ParseVersion(text);
    (void)CDM::ParseDate(text);

    const std::string whole = (fuzzsupport::TempFolder() / "whole-catalogue.json").string();
    const std::string path = (fuzzsupport::TempFolder() / "catalogue.json").string();
    static const bool written = [&] {
        std::ofstream(whole, std::ios::binary) << kWhole;
        return true;
    }();
    (void)written;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        store.SetInt("_Deck", static_cast<int>(size % 5) - 1);
        store.SetInt("_Back", static_cast<int>(size % 3));
        // The start-up reads the installed version and the first run's date from the store.
        store.SetString("_currAppVersion", text.substr(0, 12));
        store.SetString("FirstRunDate", text.substr(0, 24));
        engine::View host{"content"};
        auto* catalogue = host.AddComponent<CDM>();
        if (!catalogue->LoadCatalogue(whole)) std::abort();
        const std::string before = Answers(*catalogue);
        if (!catalogue->LoadCatalogue(path)) {
            if (Answers(*catalogue) != before) std::abort();  // a damaged file changed the catalogue
        } else {
            (void)Answers(*catalogue);
        }
        catalogue->cataloguePath = path;
        catalogue->Initialize();
        (void)Answers(*catalogue);
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
