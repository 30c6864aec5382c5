// The gallery: rows per screen shape, the order by level, locked pictures,
// the pick and what the table shows of it, the reset, and the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "gallery/ContentDeliveryManager.h"
#include "gallery/GalleryItems.h"
#include "gallery/GalleryPanel.h"
#include "game/GameManagerSPDR.h"
#include "progress/InGameRewardsManager.h"
#include "services/RemoteConfigManager.h"
#include "settings/ColorManager.h"
#include "support/BoardFixture.h"
#include "text/LocalizationManager.h"

using testsupport::BoardTest;
using namespace Spider;

namespace {

// Exact comparison of all four channels, alpha included and with no tolerance, so two colours that
// differ only in alpha count as different.
bool SameColor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The tests act through text commands sent with Cmd and then read the live objects to see what
// happened. Panels and items are looked up again after a scene is opened anew, because the earlier
// pointers belong to the scene that was replaced.
class GalleryTest : public BoardTest {
protected:
    void SetUp() override {
        // The request is static and outlives a test, so a key or returnScene left by an earlier
        // one is cleared before the base fixture starts up.
        GallaryPanel::request = {};
        // gm() dereferences run, a member of the base fixture, so the settings below have to
        // follow the base's own set-up.
        BoardTest::SetUp();
        // Levels count: experience is on, and nobody is grandfathered.
        gm()->remoteConfig->_isXpEnabled = true;
        gm()->contentManager->isUserGrandfathered = false;
    }
    // Cleared once more after the base is done, so that a test of another fixture in the same
    // process does not inherit this one's tab or return scene.
    void TearDown() override {
        BoardTest::TearDown();
        GallaryPanel::request = {};
    }

    Spider::GameManagerSPDR* gm() const { return run->gm(); }
    ContentDeliveryManager& content() const { return *gm()->contentManager; }

    // Writes only the key and leaves returnScene as the caller set it. EXPECT does not stop on a
    // failed command, so the result can be null and callers check it before use.
    GallaryPanel* Open(const std::string& key) {
        GallaryPanel::request.key = key;
        auto r = Cmd("scene Gallery");
        EXPECT_TRUE(r["ok"]) << r.dump();
        return Panel();
    }
    // Searches from the current scene root on each call, so it follows a change of scene. Gives
    // null when there is no root or no view of that name.
    GallaryPanel* Panel() const {
        engine::View* root = run->runtime->SceneRoot();
        engine::View* v = root ? root->Find("GallaryPanel") : nullptr;
        return v ? v->GetComponent<GallaryPanel>() : nullptr;
    }
    // Searches by Index() and not by place in the list, because the list is sorted by level: the
    // first background shown may well be index 4. Gives null when no item has the index.
    GallaryItem* Item(GallaryPanel* panel, int index) const {
        for (GallaryItem* item : panel->items)
            if (item->Index() == index) return item;
        return nullptr;
    }
    // Brings an item's row into the window and presses it as the player would.
    nlohmann::json Touch(GallaryPanel* panel, GallaryItem* item, const std::string& name) {
        // The row follows from the item's place in the list, not from its Index(). The item must
        // be in this panel's list, or the place found is one past the end.
        const int at = static_cast<int>(std::find(panel->items.begin(), panel->items.end(), item) -
                                        panel->items.begin());
        // The next scroll is relative, so the list first goes back by its whole height; this
        // counts on ScrollBy stopping at the top. Integer division then picks the row: in rows of
        // three, place 5 gives 5 / 3 = 1, one row height down.
        panel->ScrollBy(-panel->contentHeight);
        panel->ScrollBy((at / panel->GetItemsInRowCount()) * panel->rowHeight);
        // A frame runs between the scroll and the press, so the button is pressed with the row
        // already moved.
        Cmd("frames 1");
        return Cmd("button " + name);
    }
    // Counts on 1000 experience for a level: level 4 sets 4000, which leaves an item that asks for
    // level 5 locked.
    void SetLevel(int level) { gm()->inGameRewardsManager->SetExperience(level * 1000); }
    engine::Color Highlight() const { return gm()->colorManager->GetFalseColor(); }
    engine::Color OptionColor() const { return gm()->colorManager->GetOptionColor(); }
    // Only for scenes whose root has a "Background" child that is an ImageView, since the
    // static_cast does not check the type. It reads the scene now open, so one call can concern
    // the gallery and the next the table.
    std::string BackgroundPicture() const {
        engine::View* bg = run->runtime->SceneRoot()->FindChild("Background");
        return static_cast<engine::ImageView*>(bg)->picture;
    }
};

}  // namespace

// ------------------------------------------------------------------ rows

TEST_F(GalleryTest, ItemsFillRowsOfThreeInPortraitAndFourInLandscape) {
    // rows lists the item count expected in each row from the top, so its length is also the
    // number of rows expected.
    struct Case {
        bool portrait;
        const char* key;
        int count;
        std::vector<size_t> rows;
        float rowHeight;
    };
    // The counts cover a part-filled last row (7 by threes leaves 1), an exactly full one (6 by
    // threes must not add an empty third row) and a single item. Backgrounds take taller rows than
    // cards.
    const Case cases[] = {
        {true, "_Back", 7, {3, 3, 1}, 320}, {false, "_Back", 7, {4, 3}, 320},
        {true, "_Deck", 6, {3, 3}, 320},    {false, "_Background", 9, {4, 4, 1}, 414},
        {true, "_Background", 1, {1}, 414},
    };
    GallaryPanel* panel = Open("_Back");
    ASSERT_NE(panel, nullptr);
    // The loop overwrites the manager's orientation, so the one it started with is kept and put
    // back at the end.
    const bool portrait = gm()->isPortrait;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.portrait ? " portrait" : " landscape"));
        // The panel takes the number of items from the kind's key plus "N", here "_BackN" = 7 for
        // instance, so the cases do not depend on how many pictures there really are.
        store.SetInt(std::string(c.key) + "N", c.count);
        gm()->isPortrait = c.portrait;
        // The same panel shows every case in turn, so rows left over from the case before would
        // upset the counts below.
        panel->ShowGallary(Option(c.key, OptionType::Gallery));
        ASSERT_EQ(panel->items.size(), static_cast<size_t>(c.count));
        const auto& rows = panel->rows;
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->name, "Row " + std::to_string(i + 1));
            EXPECT_EQ(rows[i]->children().size(), c.rows[i]) << rows[i]->name;
            // Rows go down from the top, so y is negative: the third row of backs lies at
            // -(StartPosition + 2 * 320).
            EXPECT_FLOAT_EQ(rows[i]->rect.anchoredPosition.y, -(panel->StartPosition + i * c.rowHeight));
        }
        // Seven backs in portrait make three rows, hence StartPosition + 960. The panel's own
        // figure and the size of the content view must agree, as scrolling in Touch uses the
        // first.
        const float height = panel->StartPosition + c.rows.size() * c.rowHeight;
        EXPECT_FLOAT_EQ(panel->contentHeight, height);
        EXPECT_FLOAT_EQ(panel->content->rect.sizeDelta.y, height);
    }
    gm()->isPortrait = portrait;
}

TEST_F(GalleryTest, ATabShowsItsKindAnewAndTheRowsOfTheLastOneGo) {
    GallaryPanel* panel = Open("_Background");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->items.size(), static_cast<size_t>(content().GetBackgroundsCount()));
    ASSERT_TRUE(Cmd("button btnDeck")["ok"]);
    EXPECT_EQ(panel->option.key, "_Deck");
    EXPECT_EQ(panel->items.size(), static_cast<size_t>(content().GetDecksCount()));
    // Adding up the children of the rows catches an item that was made but put in no row: the sum
    // would fall short of the item list.
    size_t inRows = 0;
    for (engine::View* row : panel->rows) inRows += row->children().size();
    EXPECT_EQ(inRows, panel->items.size());
    EXPECT_EQ(panel->content->children().size(), panel->rows.size())
        << "no row of the backgrounds is left behind";
    // The row height belongs to the kind, so it has to change back from the taller background rows
    // when the tab changes.
    EXPECT_FLOAT_EQ(panel->rowHeight, GallaryPanel::kCardRowHeight);
    EXPECT_EQ(GallaryPanel::request.key, "_Deck") << "a new layout of the screen keeps the tab";
}

// ------------------------------------------------------------------ order

TEST_F(GalleryTest, BackgroundsComeHighestIndexFirstThenSortByLevelKeepingThatOrder) {
    // Levels with many ties, so that a sort that moves equal items shows.
    const int n = content().GetBackgroundsCount();
    ASSERT_GE(n, 6);
    // For indices 0 to 5 this gives 0, 3, 2, 1, 0, 3, neither sorted nor free of ties.
    for (int i = 0; i < n; ++i) content().backgrounds[i].unlockedAtLevel = (i * 7) % 4;
    // Indices 1 and 4 become free and need level -1, which sorts them ahead of level 0. Levels and
    // free list are both set before the gallery opens, because it sorts while it builds its items.
    gm()->remoteConfig->_freeBackgrounds = "1,4";
    GallaryPanel* panel = Open("_Background");
    ASSERT_NE(panel, nullptr);

    // The order the gallery must show: made from n - 1 down to 0, then a
    // stable sort by the level each needs.
    std::vector<int> expected;
    for (int i = n - 1; i >= 0; --i) expected.push_back(i);
    // The levels come from the content manager, so the free list counts here too. With six
    // backgrounds, 5 4 3 2 1 0 becomes 4 1 0 3 2 5.
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return content().GetContentRequiredLevel(ContentType::BACKGROUND, a) <
               content().GetContentRequiredLevel(ContentType::BACKGROUND, b);
    });
    std::vector<int> shown;
    for (GallaryItem* item : panel->items) shown.push_back(item->Index());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown[0], 4) << "the free ones first, the higher index before the lower";
    EXPECT_EQ(shown[1], 1);
    EXPECT_EQ(panel->items[0]->GetLevel(), -1);
    auto* first = dynamic_cast<BackgroundGallaryItem*>(panel->items.back());
    ASSERT_NE(first, nullptr);
    // This is the item sorted last. codeImage counts in the opposite direction to codeInArray:
    // with 9 backgrounds, codeInArray 2 goes with codeImage 6.
    EXPECT_EQ(first->codeImage, n - 1 - first->codeInArray);
}

TEST_F(GalleryTest, ItemsOfOneLevelKeepTheirOrderAndNoneIsLockedWithoutLevels) {
    struct Case {
        const char* name;
        bool xp, grandfathered;
    };
    // Each case gives one reason alone: experience off for an ordinary user, then a grandfathered
    // user with experience on. Either must be enough to drop the levels.
    for (const Case& c : {Case{"experience off", false, false}, Case{"grandfathered", true, true}}) {
        SCOPED_TRACE(c.name);
        gm()->remoteConfig->_isXpEnabled = c.xp;
        content().isUserGrandfathered = c.grandfathered;
        GallaryPanel* panel = Open("_Back");
        ASSERT_NE(panel, nullptr);
        for (size_t i = 0; i < panel->items.size(); ++i) {
            // Backs are made in rising order, unlike backgrounds. With every level at -1 the sort
            // has only ties, so place and index must be equal.
            EXPECT_EQ(panel->items[i]->Index(), static_cast<int>(i));
            EXPECT_FALSE(panel->items[i]->isLocked);
            EXPECT_EQ(panel->items[i]->GetLevel(), -1);
        }
    }
}

// ------------------------------------------------------------------ locked

TEST_F(GalleryTest, AnItemAboveThePlayersLevelIsLockedAndCannotBePicked) {
    content().backs[0].unlockedAtLevel = 5;
    // A stored pick other than 0, so that a 0 in the store can only come from picking the item
    // under test.
    store.SetInt("_Back", 3);
    SetLevel(4);
    GallaryPanel* panel = Open("_Back");
    ASSERT_NE(panel, nullptr);
    GallaryItem* item = Item(panel, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isLocked);
    EXPECT_TRUE(item->lockedLayoutRoot->activeSelf());
    EXPECT_FALSE(item->btn->interactable);
    std::string expected = gm()->localizationManager->GetPhrase("ContentLocked");
    // Checked first because replace throws std::out_of_range when find returns npos.
    ASSERT_NE(expected.find("XX"), std::string::npos);
    expected.replace(expected.find("XX"), 2, "5");
    EXPECT_EQ(item->lockedText->text, expected);

    // Two barriers are tried in turn: the button refuses the press because it is not interactable,
    // then OnClick is called past the button and the item itself must refuse.
    EXPECT_FALSE(Touch(panel, item, "Back0")["ok"]);
    item->OnClick();  // not even a stray call picks it
    EXPECT_EQ(store.GetInt("_Back"), 3);
    EXPECT_TRUE(SameColor(item->border->color, OptionColor()));

    // At the level asked for, the same item opens and is picked.
    SetLevel(5);
    // The gallery is opened again after the level changes, so that the lock is worked out from the
    // new experience.
    panel = Open("_Back");
    item = Item(panel, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isLocked);
    EXPECT_FALSE(item->lockedLayoutRoot->activeSelf());
    ASSERT_TRUE(Touch(panel, item, "Back0")["ok"]);
    EXPECT_EQ(store.GetInt("_Back"), 0);
}

// ------------------------------------------------------------------ the pick

TEST_F(GalleryTest, APickIsStoredHighlightedAndShownOnTheTable) {
    // Free items, so the pick does not hang on the player's level.
    struct Case {
        // key is where the pick is stored, tab the button that shows the kind, and button the
        // item's own name, made of the kind and its index.
        const char* key;
        const char* tab;
        const char* button;
        int index;
    };
    const Case cases[] = {
        {"_Deck", "btnDeck", "Deck1", 1},
        {"_Back", "btnBack", "Back2", 2},
        {"_Background", "btnBackground", "Background1", 1},
    };
    GallaryPanel* panel = Open("_Background");
    ASSERT_NE(panel, nullptr);
    int announced = 0;
    gm()->eventManager->backgroundChange.Add([&] { ++announced; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(Cmd(std::string("button ") + c.tab)["ok"]);
        GallaryItem* item = Item(panel, c.index);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(Touch(panel, item, c.button)["ok"]);
        EXPECT_EQ(store.GetInt(c.key), c.index);
        // Every item is checked and not just the picked one, so a highlight left on the former
        // pick fails too.
        for (GallaryItem* other : panel->items)
            EXPECT_TRUE(SameColor(other->border->color, other == item ? Highlight() : OptionColor()))
                << "item " << other->Index();
    }
    EXPECT_EQ(announced, 1) << "only the background is announced";
    EXPECT_EQ(gm()->isDark, content().GetBackgroundIsDark(1));
    EXPECT_EQ(BackgroundPicture(), content().GetBackgroundSprite(1))
        << "the gallery's own background follows";

    // The exit leads back to the settings; the table then shows the three picks.
    ASSERT_TRUE(Cmd("button btnExit")["ok"]);
    // The change of scene takes some frames, so they are run before the scene's name is read.
    Cmd("frames 30");
    ASSERT_EQ(State()["scene"], "Settings");
    ASSERT_TRUE(Cmd("scene Board")["ok"]);
    EXPECT_EQ(BackgroundPicture(), content().GetBackgroundSprite(1));
    EXPECT_EQ(content().GetChosenDeckIndex(), 1);
    // GetDeckSprite gives an optional. Without a value the comparison is made against "none", so
    // the test fails with a readable message.
    EXPECT_EQ(content().GetCardFaceSprite("HQ"), content().GetDeckSprite(1).value_or("none"));
    EXPECT_EQ(content().GetCardBackSprite(), content().GetBackSprite(2));
}

TEST_F(GalleryTest, TheCurrentPickIsHighlightedWhenAKindOpens) {
    store.SetInt("_Deck", 4);
    // Level 0 keeps deck 4 open whatever experience the player has.
    content().decks[4].unlockedAtLevel = 0;
    GallaryPanel* panel = Open("_Deck");
    ASSERT_NE(panel, nullptr);
    for (GallaryItem* item : panel->items)
        EXPECT_TRUE(SameColor(item->border->color, item->Index() == 4 ? Highlight() : OptionColor()))
            << "item " << item->Index();
}

// ------------------------------------------------------------------ reset

TEST_F(GalleryTest, TheResetAsksFirstAndPutsTheRemoteDefaultsBack) {
    // Each default differs from the pick stored below (2 and 25, 1 and 3, 2 and 3), so every key
    // shows for itself whether the reset reached it.
    gm()->remoteConfig->_backgroundIndex = 2;
    gm()->remoteConfig->_backIndex = 1;
    gm()->remoteConfig->_deckIndex = 2;
    store.SetInt("_Background", 25);
    store.SetInt("_Back", 3);
    store.SetInt("_Deck", 3);
    GallaryPanel* panel = Open("_Back");
    ASSERT_NE(panel, nullptr);

    // The first round is cancelled and must change nothing. The frames let the question appear
    // before its button is pressed, and go away before the reset is pressed again.
    ASSERT_TRUE(Cmd("button btnReset")["ok"]);
    Cmd("frames 20");
    ASSERT_TRUE(Cmd("button btnCancel")["ok"]);
    Cmd("frames 20");
    EXPECT_EQ(store.GetInt("_Background"), 25);
    EXPECT_EQ(store.GetInt("_Back"), 3);
    EXPECT_EQ(store.GetInt("_Deck"), 3);

    ASSERT_TRUE(Cmd("button btnReset")["ok"]);
    Cmd("frames 20");
    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    Cmd("frames 20");
    EXPECT_EQ(store.GetInt("_Background"), 2);
    EXPECT_EQ(store.GetInt("_Back"), 1);
    EXPECT_EQ(store.GetInt("_Deck"), 2);
    EXPECT_EQ(BackgroundPicture(), content().GetBackgroundSprite(2)) << "the change is announced";
    EXPECT_EQ(panel->option.key, "_Back") << "the same kind is shown again";
    // Looked up only after the reset, since showing the kind again may replace its items.
    GallaryItem* back = Item(panel, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(SameColor(back->border->color, Highlight()));
}

// ------------------------------------------------------------------ leaving

TEST_F(GalleryTest, TheBackKeyAndTheExitLeaveForTheScreenThatOpenedTheGallery) {
    struct Case {
        const char* how;
        const char* returnScene;
        const char* expected;
    };
    const Case cases[] = {
        {"key Escape", "", "Settings"},  // opened by no one: the settings it belongs to
        {"button btnExit", "MainMenu", "MainMenu"},
        {"key Escape", "MainMenu", "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " to " + c.expected);
        // Set anew on each pass and before Open, which does not touch it, so the way out does not
        // depend on the scene the previous pass ended in.
        GallaryPanel::request.returnScene = c.returnScene;
        ASSERT_NE(Open("_Deck"), nullptr);
        ASSERT_TRUE(Cmd(c.how)["ok"]);
        Cmd("frames 30");
        EXPECT_EQ(State()["scene"], c.expected);
    }
}

TEST_F(GalleryTest, TheSettingsKeepTheirWayBackToTheMainMenuAcrossAVisitToTheGallery) {
    // Main menu, settings, the gallery of a picture row and back: the back key
    // of the settings still leads to the main menu, not to the table. The
    // menu's first-run questions are answered already.
    Cmd("pref-set-int _AnalyticsConsent 0");
    // Read from the running platform, so the test still holds when the version changes.
    Cmd("pref-set-str _GreetingVersion " + engine::Runtime::Instance()->platform().versionText);
    ASSERT_TRUE(Cmd("scene MainMenu")["ok"]);
    ASSERT_TRUE(Cmd("button btnSettings")["ok"]);
    Cmd("frames 60");
    ASSERT_EQ(State()["scene"], "Settings");
    // The button of a picture row in the settings bears the preference key of its kind.
    ASSERT_TRUE(Cmd("button _Background")["ok"]);
    Cmd("frames 60");
    ASSERT_EQ(State()["scene"], "Gallery");
    ASSERT_TRUE(Cmd("key Escape")["ok"]);
    Cmd("frames 60");
    // The scene is checked after each step, so a failure names the first step that went astray
    // instead of a button missing later.
    ASSERT_EQ(State()["scene"], "Settings");
    // This second press is the real check: the visit to the gallery used a return scene of its
    // own, which must not replace the one the settings hold.
    ASSERT_TRUE(Cmd("key Escape")["ok"]);
    Cmd("frames 60");
    EXPECT_EQ(State()["scene"], "MainMenu");
}
