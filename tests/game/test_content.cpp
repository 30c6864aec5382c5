// The content catalogue: who is grandfathered, which items need a level, the
// stored choices and sizes, the background view, and the pictures the build
// drew for every deck, back, background and interface element.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/Widgets.h"
#include "gallery/BackgroundControl.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "services/RemoteConfigManager.h"

using namespace Spider;
namespace fs = std::filesystem;

namespace {

class ContentTest : public ::testing::Test {
protected:
    core::MemoryPreferenceStore store;
    Spider::GameManagerSPDR manager;
    RemoteConfigManager remote;
    ContentDeliveryManager content;

    void SetUp() override {
        core::PlayerPrefs::Use(&store);
        core::GameManager::instance = &manager;
        manager.remoteConfig = &remote;
        manager.contentManager = &content;
        remote._isXpEnabled = true;
    }
    void TearDown() override {
        core::GameManager::instance = nullptr;
        core::PlayerPrefs::Use(nullptr);
    }

    // A small catalogue of three of each, every item needing a level of its own.
    void FillSmallCatalogue() {
        for (int i = 0; i < 3; ++i) {
            Deck d;
            d.name = "deck" + std::to_string(i);
            d.unlockedAtLevel = 10 + i;
            if (i != 2)
                d.sprites = {{"SA", "decks/d" + std::to_string(i) + "/SA"},
                             {"HQ", "decks/d" + std::to_string(i) + "/HQ"}};
            content.decks.push_back(d);
            content.backs.push_back({"back" + std::to_string(i), "backs/b" + std::to_string(i), 20 + i});
        }
        for (int i = 0; i < 26; ++i) {
            LayoutSprite s;
            s.VerticalSprite = "bg/" + std::to_string(i) + "-portrait";
            s.HorizontalSprite = "bg/" + std::to_string(i) + "-landscape";
            s.isDark = i % 2 == 0;
            s.unlockedAtLevel = 30 + i;
            content.backgrounds.push_back(s);
        }
    }
};

// ------------------------------------------------------------------ grandfathering

struct GrandfatherCase {
    const char* name;
    std::optional<std::string> version;   // "_currAppVersion"
    std::optional<std::string> firstRun;  // "FirstRunDate"
    bool grandfathered;
};

class Grandfathering : public ContentTest, public ::testing::WithParamInterface<GrandfatherCase> {};

TEST_P(Grandfathering, FollowsTheVersionTextAndTheFirstRunDate) {
    const GrandfatherCase& c = GetParam();
    FillSmallCatalogue();
    if (c.version) store.SetString("_currAppVersion", *c.version);
    if (c.firstRun) store.SetString("FirstRunDate", *c.firstRun);
    content.Initialize();
    EXPECT_EQ(content.isUserGrandfathered, c.grandfathered);
    // The decision is stored only when it grandfathers.
    EXPECT_EQ(store.HasKey("_IsUserGrandfathered"), c.grandfathered);
    if (c.grandfathered) EXPECT_EQ(store.GetInt("_IsUserGrandfathered", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Grandfathering,
    ::testing::Values(GrandfatherCase{"v507", "5.07", std::nullopt, true},
                      GrandfatherCase{"v501", "5.01", std::nullopt, true},
                      GrandfatherCase{"v508", "5.08", std::nullopt, false},
                      GrandfatherCase{"v508_firstRun21May", "5.08", "2023-05-21", true},
                      GrandfatherCase{"v508_firstRun21MayEvening", "5.08", "2023-05-21T23:59:59", true},
                      GrandfatherCase{"v508_firstRun22May", "5.08", "2023-05-22", false},
                      GrandfatherCase{"v508_firstRun2022", "5.08", "2022-12-31 10:00:00", true},
                      GrandfatherCase{"emptyVersionIs666", "", std::nullopt, false},
                      GrandfatherCase{"noVersionAtAll", std::nullopt, std::nullopt, false},
                      GrandfatherCase{"noVersion_firstRun21May", std::nullopt, "2023-05-21", true},
                      GrandfatherCase{"damagedVersionGrandfathersNobody", "five", std::nullopt, false},
                      GrandfatherCase{"damagedVersionWithEarlyDate", "5.0x", "2023-01-02", true},
                      GrandfatherCase{"damagedDateReadsAsNoDate", "5.08", "21/05/2023", false},
                      GrandfatherCase{"impossibleDate", "5.08", "2023-02-30", false}),
    [](const ::testing::TestParamInfo<GrandfatherCase>& info) { return std::string(info.param.name); });

TEST_F(ContentTest, AStoredGrandfatherVersionKeepsTheStoredDecision) {
    FillSmallCatalogue();
    // The version alone would grandfather, but the stored decision says no.
    store.SetString("_GrandfatherVersion", "5.01");
    content.Initialize();
    EXPECT_FALSE(content.isUserGrandfathered);
    EXPECT_FALSE(store.HasKey("_IsUserGrandfathered"));

    store.SetInt("_IsUserGrandfathered", 1);
    store.SetString("_currAppVersion", "5.09");
    content.Initialize();
    EXPECT_TRUE(content.isUserGrandfathered);
}

TEST_F(ContentTest, TheDecisionFollowsEachStart) {
    FillSmallCatalogue();
    store.SetString("_currAppVersion", "5.07");
    content.Initialize();
    EXPECT_TRUE(content.isUserGrandfathered);
    store.SetString("_currAppVersion", "5.08");
    content.Initialize();
    EXPECT_FALSE(content.isUserGrandfathered);
}

// ------------------------------------------------------------------ required levels

TEST_F(ContentTest, AGrandfatheredPlayerNeedsNoLevelForAnything) {
    FillSmallCatalogue();
    store.SetString("_currAppVersion", "5.07");
    content.Initialize();
    for (ContentType type : {ContentType::BACKGROUND, ContentType::BACK, ContentType::DECK})
        for (int i = 0; i < 3; ++i) EXPECT_EQ(content.GetContentRequiredLevel(type, i), -1) << int(type) << i;
}

TEST_F(ContentTest, WithExperienceOffEveryItemIsFree) {
    FillSmallCatalogue();
    store.SetString("_currAppVersion", "5.10");
    content.Initialize();
    remote._isXpEnabled = false;
    for (ContentType type : {ContentType::BACKGROUND, ContentType::BACK, ContentType::DECK})
        for (int i = 0; i < 3; ++i) EXPECT_EQ(content.GetContentRequiredLevel(type, i), -1) << int(type) << i;
}

TEST_F(ContentTest, TheLocalFreeListsAndTheItemsOwnLevels) {
    FillSmallCatalogue();
    store.SetString("_currAppVersion", "5.10");
    content.Initialize();
    ASSERT_FALSE(content.isUserGrandfathered);
    struct Case {
        ContentType type;
        int index, level;
    };
    // Local defaults: backgrounds 1, 2, 25; backs 1, 2; decks 1, 2.
    const Case cases[] = {
        {ContentType::BACK, 0, 20},        {ContentType::BACK, 1, -1},
        {ContentType::BACK, 2, -1},        {ContentType::DECK, 0, 10},
        {ContentType::DECK, 1, -1},        {ContentType::DECK, 2, -1},
        {ContentType::BACKGROUND, 0, 30},  {ContentType::BACKGROUND, 1, -1},
        {ContentType::BACKGROUND, 3, 33},  {ContentType::BACKGROUND, 24, 54},
        {ContentType::BACKGROUND, 25, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(content.GetContentRequiredLevel(c.type, c.index), c.level) << int(c.type) << " " << c.index;
    EXPECT_EQ(content.GetContentRequiredLevel(7, 0), 0) << "an unknown type needs nothing";

    remote._freeBacks = "0";
    EXPECT_EQ(content.GetContentRequiredLevel(ContentType::BACK, 0), -1);
    EXPECT_EQ(content.GetContentRequiredLevel(ContentType::BACK, 1), 21);
}

// ------------------------------------------------------------------ choices, sizes, pictures

TEST_F(ContentTest, StartUpStoresTheCatalogueSizes) {
    FillSmallCatalogue();
    content.Initialize();
    EXPECT_EQ(store.GetInt("_BackgroundN", -1), 26);
    EXPECT_EQ(store.GetInt("_BackN", -1), 3);
    EXPECT_EQ(store.GetInt("_DeckN", -1), 3);
}

TEST_F(ContentTest, ADeckWithoutItsQueenOfHeartsHasNoThumbnail) {
    FillSmallCatalogue();
    EXPECT_EQ(content.GetDeckSprite(0), "decks/d0/HQ");
    EXPECT_EQ(content.GetDeckSprite(2), std::nullopt);
    EXPECT_EQ(content.GetDeckSprite(9), std::nullopt);
}

TEST_F(ContentTest, BackgroundsFollowTheOrientation) {
    FillSmallCatalogue();
    manager.isPortrait = true;
    EXPECT_EQ(content.GetBackgroundSprite(4), "bg/4-portrait");
    manager.isPortrait = false;
    EXPECT_EQ(content.GetBackgroundSprite(4), "bg/4-landscape");
    EXPECT_EQ(content.GetBackgroundVSprite(4), "bg/4-portrait");
    EXPECT_TRUE(content.GetBackgroundIsDark(4));
    EXPECT_FALSE(content.GetBackgroundIsDark(5));
}

TEST_F(ContentTest, SettingTheBackgroundStoresItAndTellsTheScenes) {
    FillSmallCatalogue();
    content.SetGameManagerLink();
    int changes = 0;
    manager.eventManager->backgroundChange.Add([&] { ++changes; });
    content.SetBackground(9);
    EXPECT_EQ(store.GetInt("_Background", -1), 9);
    content.SetDefaultBackground();
    EXPECT_EQ(store.GetInt("_Background", -1), 17);
    remote._backgroundIndex = 4;
    content.SetDefaultBackground();
    EXPECT_EQ(store.GetInt("_Background", -1), 4);
    EXPECT_EQ(changes, 3);
}

TEST_F(ContentTest, CardViewsGetTheChosenFaceAndBack) {
    FillSmallCatalogue();
    content.SetGameManagerLink();
    store.SetInt("_Deck", 1);
    store.SetInt("_Back", 2);
    EXPECT_EQ(content.GetCardFaceSprite("HQ"), "decks/d1/HQ");
    EXPECT_EQ(content.GetCardFaceSprite("D7"), "") << "a code the deck has no picture for";
    EXPECT_EQ(content.GetCardBackSprite(), "backs/b2");

    // A back beyond the catalogue is put back to the first.
    store.SetInt("_Back", 3);
    EXPECT_EQ(content.GetCardBackSprite(), "backs/b0");
    EXPECT_EQ(store.GetInt("_Back", -1), 0);
    EXPECT_EQ(content.PicturePath("backs/b0"), core::GeneratedPath("art/backs/b0.png"));
}

TEST_F(ContentTest, TheBackgroundViewShowsTheChoiceAndFollowsIt) {
    FillSmallCatalogue();
    content.SetGameManagerLink();
    engine::ImageView view("Background");
    auto* control = view.AddComponent<BackgroundControl>();
    control->image = &view;
    control->Start();
    EXPECT_EQ(view.picture, "bg/17-landscape") << "no choice stored: the remote default";

    content.SetBackground(3);
    EXPECT_EQ(view.picture, "bg/3-landscape");
    manager.isPortrait = true;
    manager.eventManager->OrientationChangeAnnounce();
    EXPECT_EQ(view.picture, "bg/3-portrait");
}

TEST_F(ContentTest, ADamagedCatalogueIsGivenUpAndTheOneInUseKept) {
    const fs::path dir = fs::temp_directory_path() / ("spider-content-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string good = core::GeneratedPath("art/catalogue.json");
    std::ifstream in(good);
    ASSERT_TRUE(in) << "the build draws the art before the tests: " << good;
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct Damage {
        const char* name;
        std::string text;
    };
    // A level requirement that is no 32-bit whole number, in the first item of a list.
    const auto level = [&](const char* list, const std::string& value) {
        std::string t = whole;
        const size_t at = t.find("\"unlockedAtLevel\": ", t.find(std::string("\"") + list + "\": ["));
        if (at == std::string::npos) {
            ADD_FAILURE() << "the catalogue has no level in " << list;
            return std::string();
        }
        const size_t from = at + 19, to = t.find_first_of(",\n}", from);
        return t.replace(from, to - from, value);
    };
    const Damage damages[] = {
        {"a deck's level past the range", level("decks", "1e10")},
        {"a back's level past the range", level("backs", "2147483648")},
        {"a background's level below the range", level("backgrounds", "-1e10")},
        {"a map's level as the largest 64-bit number", level("maps", "18446744073709551615")},
        {"a deck's level with a fraction", level("decks", "2.5")},
        {"empty", ""},
        {"cut", whole.substr(0, whole.size() / 2)},
        {"not an object", "[1,2,3]"},
        {"no decks", R"({"backs":[],"backgrounds":[],"maps":[],"btnSprites":[],"shared":{}})"},
        {"wrong type",
         [&] {
             std::string t = whole;
             const size_t at = t.find("\"unlockedAtLevel\": ");
             return at == std::string::npos ? std::string("{}")
                                            : t.replace(at, 19, "\"unlockedAtLevel\": \"x");
         }()},
    };
    FillSmallCatalogue();
    for (const Damage& d : damages) {
        const fs::path file = dir / "catalogue.json";
        std::ofstream(file) << d.text;
        EXPECT_FALSE(content.LoadCatalogue(file.string())) << d.name;
        EXPECT_EQ(content.GetDecksCount(), 3) << d.name;
        EXPECT_EQ(content.GetBackgroundsCount(), 26) << d.name;
    }
    EXPECT_FALSE(content.LoadCatalogue((dir / "missing.json").string()));
    EXPECT_EQ(content.GetBacksCount(), 3);
    fs::remove_all(dir);
}

// ------------------------------------------------------------------ the drawn pictures

// Width and height of a PNG file, or none when it is not one.
std::optional<std::pair<uint32_t, uint32_t>> PngSize(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!f.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), head.begin())) return std::nullopt;
    if (std::string(head.begin() + 12, head.begin() + 16) != "IHDR") return std::nullopt;
    auto be = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
               head[at + 3];
    };
    return std::make_pair(be(16), be(20));
}

class DrawnArt : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ASSERT_TRUE(content.LoadCatalogue(core::GeneratedPath("art/catalogue.json")))
            << "the build draws the art before the tests";
    }
    void ExpectPicture(const std::string& sprite, uint32_t w, uint32_t h) {
        const auto size = PngSize(ContentDeliveryManager::PicturePath(sprite));
        ASSERT_TRUE(size) << sprite << " is not a PNG file";
        EXPECT_EQ(*size, std::make_pair(w, h)) << sprite;
    }
};

TEST_F(DrawnArt, EveryDeckHasFiftyTwoFacesNamedByTheirCodesAndAThumbnail) {
    ASSERT_GE(content.GetDecksCount(), 5);
    std::set<std::string> codes;
    for (const char* suit : {"H", "D", "C", "S"})
        for (const char* rank : {"A", "K", "Q", "J", "T", "9", "8", "7", "6", "5", "4", "3", "2"})
            codes.insert(std::string(suit) + rank);
    int russian = 0;
    for (int i = 0; i < content.GetDecksCount(); ++i) {
        const Deck& deck = content.GetDeck(i);
        russian += deck.isRussian;
        std::set<std::string> names;
        for (const NamedSprite& s : deck.sprites) {
            names.insert(s.name);
            ExpectPicture(s.sprite, 210, 295);
        }
        EXPECT_EQ(deck.sprites.size(), 52u) << deck.name;
        EXPECT_EQ(names, codes) << deck.name;
        ASSERT_TRUE(content.GetDeckSprite(i)) << deck.name;
        ExpectPicture(*content.GetDeckSprite(i), 210, 295);
    }
    EXPECT_EQ(russian, 1) << "one deck is offered in Russian only";
    EXPECT_FALSE(content.GetDeck(3).isRussian) << "the default deck is for every language";
}

TEST_F(DrawnArt, BacksBackgroundsAndMapsAreDrawnInEveryOrientation) {
    ASSERT_GE(content.GetBacksCount(), 6);
    for (int i = 0; i < content.GetBacksCount(); ++i) ExpectPicture(content.GetBackSprite(i), 210, 295);

    ASSERT_EQ(content.GetBackgroundsCount(), 26);
    int dark = 0;
    for (const LayoutSprite& b : content.backgrounds) {
        ExpectPicture(b.GetVSprite(), 720, 1280);
        ExpectPicture(b.GetHSprite(), 1280, 720);
        dark += b.GetDark();
    }
    EXPECT_GE(dark, 3);
    EXPECT_LT(dark, 26);
    EXPECT_TRUE(content.GetBackgroundIsDark(17)) << "the default table is dark felt";

    ASSERT_EQ(content.maps.size(), 4u);
    for (const LayoutSprite& m : content.maps) {
        ExpectPicture(m.GetVSprite(), 720, 1280);
        ExpectPicture(m.GetHSprite(), 1280, 720);
    }
}

TEST_F(DrawnArt, TheInterfacePicturesAndNamedButtonsExist) {
    for (const std::string* sprite :
         {&content.GetDialogWindowSprite(), &content.GetDialogBtnSprite(), &content.GetDialogHeaderSprite(),
          &content.GetSquareBtnSprite(), &content.GetLongBtnSprite(), &content.GetMidBtnSprite(),
          &content.GetXPBorderSprite(), &content.GetIndicatorSprite(), &content.GetPlaceholderSprite()}) {
        ASSERT_FALSE(sprite->empty());
        EXPECT_TRUE(PngSize(ContentDeliveryManager::PicturePath(*sprite))) << *sprite;
    }
    for (const char* name : {"Exit", "Reset", "_SettingsCommon", "_SettingsBoard", "_SettingsGame"}) {
        const auto sprite = content.GetBtnSpriteByName(name);
        ASSERT_TRUE(sprite) << name;
        EXPECT_TRUE(PngSize(ContentDeliveryManager::PicturePath(*sprite))) << name;
    }
    EXPECT_EQ(content.GetBtnSpriteByName("Nothing"), std::nullopt);
    for (uint32_t size : {48u, 64u, 128u, 256u})
        ExpectPicture("icon/spider-" + std::to_string(size), size, size);
}

TEST_F(DrawnArt, TheStartUpReadsTheDrawnCatalogue) {
    ContentDeliveryManager fresh;
    fresh.Initialize();
    EXPECT_EQ(fresh.GetBackgroundsCount(), 26);
    EXPECT_EQ(store.GetInt("_BackgroundN", -1), 26);
    EXPECT_EQ(store.GetInt("_BackN", -1), fresh.GetBacksCount());
    EXPECT_EQ(store.GetInt("_DeckN", -1), fresh.GetDecksCount());
}

}  // namespace
