/*
 * Tests a single deal record without a board: how its id is hashed from the position, how it is
 * written as JSON and read back, and how it is kept in the preferences. The tests build records
 * with FromPileStrings, which also sets the id, then send them through ToJson and FromJson or
 * through SaveToPrefs and GetFromPrefs. The last test changes the process-wide preference store
 * and version, so it puts both back before it ends.
 */
#include <gtest/gtest.h>

#include "core/AppSettings.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "deals/Deal.h"

using namespace Spider;

namespace {
// Ten columns of three-character cards: rank, suit, then 1 for face up or 0 for face down.
// "KS0QS1" is a hidden king under an open queen. This is far from a whole pack, which
// FromPileStrings accepts.
std::vector<std::string> Columns() { return {"KS0QS1", "", "AH1", "", "", "", "", "", "", "2D1"}; }
}  // namespace

// With no characters both halves keep their start value 5381, so the sum is 5381 + 5381 *
// 1566083941 = 8427097691902, which is 371857150 mod 2^32.
TEST(DealRecord, HashOfTheEmptyText) { EXPECT_EQ(Deal::StringHash(""), 371857150); }

TEST(DealRecord, HashTakesCodeUnitsInPairs) {
    // "ab": h1 = 5381*33 ^ 'a', h2 = 5381*33 ^ 'b'; result h1 + h2 * 1566083941 (mod 2^32).
    const uint32_t h1 = (5381u * 33u) ^ 'a', h2 = (5381u * 33u) ^ 'b';
    EXPECT_EQ(Deal::StringHash("ab"), static_cast<int32_t>(h1 + h2 * 1566083941u));
    // A character outside the basic plane counts as two code units.
    EXPECT_NE(Deal::StringHash("\xF0\x9F\x82\xA1"), Deal::StringHash("?"));
}

TEST(DealRecord, SamePositionSameIdWhateverTheRule) {
    const Deal a =
        Deal::FromPileStrings({"AS0", "", "", "", ""}, std::vector<std::string>(8), Columns(), "0", false);
    // Differs from a in the rule and the random flag alone, and neither goes into the id.
    const Deal b =
        Deal::FromPileStrings({"AS0", "", "", "", ""}, std::vector<std::string>(8), Columns(), "2", true);
    EXPECT_EQ(a.id, b.id);
    EXPECT_NE(a.id, "");
    // The one stock card now lies face up (AS1 for AS0), which makes it another position and so
    // another id.
    const Deal c =
        Deal::FromPileStrings({"AS1", "", "", "", ""}, std::vector<std::string>(8), Columns(), "0", false);
    EXPECT_NE(a.id, c.id);
    EXPECT_EQ(a.Rules, "0");
    EXPECT_TRUE(b.isRandom);
    EXPECT_EQ(a.appName, "Kestrune");
}

TEST(DealRecord, JsonIsOneLineInFieldOrderAndReadsBack) {
    const Deal d =
        Deal::FromPileStrings({"AS0", "", "", "", ""}, std::vector<std::string>(8), Columns(), "1", true);
    const std::string json = d.ToJson();
    EXPECT_EQ(json.find(' '), std::string::npos);
    EXPECT_EQ(json.rfind("{\"id\":\"", 0), 0u);
    const char* order[] = {"\"id\"",
                           "\"werePlayed\"",
                           "\"successTryCount\"",
                           "\"tryCount\"",
                           "\"appVersion\"",
                           "\"appName\"",
                           "\"isRandom\"",
                           "\"Rules\"",
                           "\"StartFoundations\"",
                           "\"StartColomns\"",
                           "\"CurrentFoundations\"",
                           "\"CurrentColomns\"",
                           "\"CurrentDrops\""};
    // Each key is searched from the start of the text with its quotes on, so that "id" can't match
    // inside a longer name. Its place must not come before that of the previous key.
    size_t at = 0;
    for (const char* key : order) {
        const size_t next = json.find(key);
        ASSERT_NE(next, std::string::npos) << key;
        EXPECT_GE(next, at) << key;
        at = next;
    }
    const Deal back = Deal::FromJson(json);
    EXPECT_EQ(back.ToJson(), json);
    // The id is the hash of the record as it was before version and rule were set.
    Deal bare = back;
    // The id can't be part of its own input, and the random flag goes back to false because d was
    // made with true. The app name stays, as it belongs to the hashed text.
    bare.id.clear();
    bare.appVersion.clear();
    bare.Rules.clear();
    bare.isRandom = false;
    EXPECT_EQ(Deal::IdOf(bare.ToJson()), d.id);
}

TEST(DealRecord, DamagedRecordsGiveClearErrors) {
    const char* bad[] = {
        "",
        "not json",
        "[1,2]",
        "{\"Rules\":5}",
        "{\"StartColomns\":[1]}",
        "{\"werePlayed\":\"yes\"}",
        "{\"tryCount\":99999999999}",
    };
    for (const char* text : bad) EXPECT_THROW(Deal::FromJson(text), std::invalid_argument) << text;
    // Members that are absent keep their defaults.
    const Deal partial = Deal::FromJson("{\"Rules\":\"2\"}");
    EXPECT_EQ(partial.Rules, "2");
    EXPECT_TRUE(partial.StartColomns.empty());
}

TEST(DealRecord, CountsOutsideThe32BitRangeGiveTheRecordUp) {
    struct Case {
        const char* number;
        bool read;
        int32_t value;
    };
    // The lowest value is spelled -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    const Case cases[] = {
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"4294967295", false, 0},
        {"4294967296", false, 0},  // would be 0 if cut to 32 bits
        {"9223372036854775808", false, 0},
        {"18446744073709551615", false, 0},  // would be -1 if read as signed
        {"18446744073709551616", false, 0},  // past 64 bits: a fraction to the reader
        {"1e10", false, 0},
        {"1.0", false, 0},
    };
    for (const char* key : {"tryCount", "successTryCount"})
        for (const Case& c : cases) {
            const std::string text = std::string("{\"Rules\":\"0\",\"") + key + "\":" + c.number + "}";
            // One unreadable count refuses the whole record; it is neither clamped nor replaced by
            // 0.
            if (!c.read) {
                EXPECT_THROW(Deal::FromJson(text), std::invalid_argument) << text;
                continue;
            }
            const Deal d = Deal::FromJson(text);
            EXPECT_EQ(std::string(key) == "tryCount" ? d.tryCount : d.successTryCount, c.value) << text;
        }
}

TEST(DealRecord, CurrentDealInTheStore) {
    core::MemoryPreferenceStore store;
    // The store is a local of this test, so PlayerPrefs has to let go of it again before the test
    // returns.
    core::PlayerPrefs::Use(&store);
    const std::string saved = core::AppSettings::Current().version;
    core::AppSettings::Current().version = "5.10";
    Deal d =
        Deal::FromPileStrings({"AS0", "", "", "", ""}, std::vector<std::string>(8), Columns(), "2", true);
    d.tryCount = 7;
    d.SaveToPrefs("2");
    EXPECT_EQ(store.GetString("_currentDealID_2"), d.id);
    EXPECT_EQ(store.GetString("saveGameVersion"), "5.10");

    Deal loaded;
    // A count unlike the saved 7 shows whether loading overwrites it.
    loaded.tryCount = 3;
    loaded.GetFromPrefs("2");
    EXPECT_EQ(loaded.id, d.id);
    EXPECT_EQ(loaded.CurrentColomns, d.CurrentColomns);
    EXPECT_TRUE(loaded.isRandom);
    EXPECT_EQ(loaded.tryCount, 3);  // the counts are not read back

    Deal::DeleteFromToPrefs("2");
    EXPECT_TRUE(store.HasKey("_currentDeal_2"));  // cleared by the empty text, not deleted
    EXPECT_EQ(store.GetString("_currentDeal_2"), "");
    Deal none;
    // The emptied text counts as no saved deal. The error is a runtime_error, whereas FromJson("")
    // throws invalid_argument, which does not derive from it.
    EXPECT_THROW(none.GetFromPrefs("2"), std::runtime_error);
    core::AppSettings::Current().version = saved;
    core::PlayerPrefs::Use(nullptr);
}
