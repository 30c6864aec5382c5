/*
 * Tests the table of deals and the database that fills it from text, a backup file or one file per
 * rule, and writes it out again. Loading looks the lines over and keeps them; a record is read and
 * checked when a draw, a lookup, a count or a walk over the rows needs it, and a bad one is then
 * dropped with a log line. Many tests therefore use the table first and count log lines
 * afterwards. The log is shared by the whole process, so it is cleared before such a count. The
 * fixture gives each test its own folder, and MakeDeal supplies whole, repeatable deals.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "deals/DataBaseManager.h"
#include "deals/Deal.h"
#include "deals/Deals.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace Spider;
namespace fs = std::filesystem;

namespace {

// The pack of a rule in the suits the table is written in.
std::vector<std::string> PackOfRule(const std::string& rule) {
    // Eight letters, one for each run of thirteen cards, so each pack has 104 cards. Rule 0 has
    // eight runs of spades, rule 1 four of spades and four of hearts, any other text two of each
    // suit.
    const std::string suits = rule == "0" ? "SSSSSSSS" : rule == "1" ? "SSSSHHHH" : "HHDDCCSS";
    std::vector<std::string> pack;
    // Ten is written T, which keeps each code at rank plus suit; the face flag is added when the
    // card is dealt.
    for (char s : suits)
        for (char r : std::string("AKQJT98765432")) pack.push_back(std::string{r, s});
    return pack;
}

// A start position as the game deals it, on the whole pack of the rule,
// shuffled by n: each n gives another deal (and id).
Deal MakeDeal(const std::string& rule, int n, bool played = false) {
    // The same rule and n give the same deal each time, since the generator is seeded with n and
    // used for nothing else.
    std::vector<std::string> pack = PackOfRule(rule);
    engine::Random random(static_cast<uint64_t>(n));
    // Shuffles from the top down, swapping card i with one from 0 to i. The + 1 lets a card stay
    // where it is, and stopping at 1 keeps the unsigned index from wrapping.
    for (size_t i = pack.size() - 1; i > 0; --i)
        std::swap(pack[i], pack[static_cast<size_t>(random.Range(0, static_cast<int>(i) + 1))]);
    // Runs through the pack across both loops: 5 stock piles of 10 take 50 cards, 6 columns of 5
    // and 4 of 6 take 54, together the 104 of the pack.
    size_t next = 0;
    std::vector<std::string> stock(5), columns(10);
    for (std::string& pile : stock)
        for (int i = 0; i < 10; ++i) pile += pack[next++] + "0";
    for (size_t c = 0; c < columns.size(); ++c) {
        const int cards = c < 6 ? 5 : 6;
        // Only the last card of a column is face up. The reader checks this, so a deal built
        // otherwise would be refused.
        for (int i = 0; i < cards; ++i) columns[c] += pack[next++] + (i == cards - 1 ? "1" : "0");
    }
    Deal d = Deal::FromPileStrings(stock, std::vector<std::string>(8), columns, rule, false);
    // Set after the id has been made, so a played deal and an unplayed one from the same n share
    // their id.
    d.werePlayed = played;
    return d;
}

// Lists the ids in table order, so one comparison shows which deals are there, in what order, and
// that none is there twice.
std::vector<std::string> Ids(const Deals& table) {
    std::vector<std::string> ids;
    for (const Deal& d : table.Rows) ids.push_back(d.id);
    return ids;
}

// Counts the log lines that start with the prefix; rfind from position 0 can match at the start
// alone. A longer prefix, such as one with a line number and id, narrows the count to one record.
size_t CountLines(const std::string& prefix) {
    const auto& recent = engine::Log::Recent();
    return static_cast<size_t>(std::count_if(recent.begin(), recent.end(),
                                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Binary mode keeps line ends as they are on disk. A missing file also gives an empty text, so an
// empty result does not prove that the file exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The folders come first because ofstream does not make them. The unnamed stream closes at the end
// of the statement, so the text is on disk before the database opens the file.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A database over a data folder of its own, removed afterwards.
class DealsDatabase : public ::testing::Test {
protected:
    fs::path root;
    DataBaseManager db;

    void SetUp() override {
        static std::atomic<int> counter{0};
        const char* env = std::getenv("SPIDER_TEST_TMP");
        // An empty variable counts as unset. The process id keeps test programs running side by
        // side apart, and the counter does so for the tests within one, as in deals-4711-0 and
        // deals-4711-1.
        const fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
        root = base / ("deals-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(root);
        // Only root exists so far. The data folder is left for the code under test to create,
        // which the save tests rely on.
        db.dataFolder = (root / "data").string();
        db.backupFile = (root / "backUpDeals.txt").string();
        engine::Log::ClearRecent();
    }
    void TearDown() override {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Asks the database anew on each call, so a test sees the current table after a load or
    // Initialize.
    Deals& table() { return *db.SuccessDeals(); }
};

}  // namespace

// ------------------------------------------------------------------ table queries

TEST(DealTable, CountsAndDrawsOnlyUnplayedDealsOfTheRule) {
    Deals table(nullptr);
    EXPECT_EQ(table.getMinDealsCountForRules(), 0);
    EXPECT_FALSE(table.getRandomDeal("0").has_value());

    const Deal a = MakeDeal("0", 1), b = MakeDeal("0", 2), c = MakeDeal("2", 3);
    const Deal played1 = MakeDeal("1", 4, true), played2 = MakeDeal("1", 5, true);
    // The ids are new to the table, so UpdateDeal adds each of these.
    for (const Deal& d : {a, b, c, played1, played2}) table.UpdateDeal(d);

    EXPECT_EQ(table.getDealsCountByRule("0"), 2);
    EXPECT_EQ(table.getDealsCountByRule("1"), 0);
    EXPECT_EQ(table.getDealsCountByRule("2"), 1);
    // The rules have 2, 0 and 1 unplayed deals, and the smallest count is the answer. The two
    // played deals of rule 1 do not lift it above 0.
    EXPECT_EQ(table.getMinDealsCountForRules(), 0);
    EXPECT_FALSE(table.getRandomDeal("1").has_value());

    // Every drawable deal of the rule comes up, and nothing else does.
    std::set<std::string> drawn;
    // With two deals to choose from, 200 draws make it practically certain that both turn up if
    // the draw is even.
    for (int i = 0; i < 200; ++i) {
        const auto d = table.getRandomDeal("0");
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->Rules, "0");
        drawn.insert(d->id);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{a.id, b.id}));
    EXPECT_EQ(table.Rows.size(), 5u);  // drawing leaves the deals in the table

    // One unplayed deal for rule 1 makes the counts 2, 1 and 1.
    table.UpdateDeal(MakeDeal("1", 6));
    EXPECT_EQ(table.getMinDealsCountForRules(), 1);
}

TEST(DealTable, UpdateReplacesByIdInPlaceAndLookupsAnswerNone) {
    Deals table(nullptr);
    const Deal a = MakeDeal("0", 1), b = MakeDeal("1", 2);
    table.UpdateDeal(a);
    table.UpdateDeal(b);
    Deal changed = a;
    // The rule is not part of the id, so changed still carries the id of a and must replace it,
    // not join it.
    changed.Rules = "2";
    table.UpdateDeal(changed);
    EXPECT_EQ(Ids(table), (std::vector<std::string>{a.id, b.id}));
    ASSERT_TRUE(table.getDealById(a.id).has_value());
    EXPECT_EQ(table.getDealById(a.id)->Rules, "2");

    engine::Log::ClearRecent();
    EXPECT_FALSE(table.getDealById("12345").has_value());
    EXPECT_EQ(CountLines("[getDealById] error = "), 1u);
}

// ------------------------------------------------------------------ backup file

TEST_F(DealsDatabase, BackupFileLoadsEveryIntactUnplayedRecordInOrder) {
    const Deal a = MakeDeal("0", 1), b = MakeDeal("1", 2), c = MakeDeal("2", 3),
               played = MakeDeal("0", 4, true);
    Deal noColumns = MakeDeal("0", 5);
    // One column short while the id stays, so the record parses as JSON but fails the check of its
    // position.
    noColumns.StartColomns.resize(9);
    // The played record ends in a carriage return and a newline, so both line ends are covered.
    // Being played, it is left out without a log line, unlike the damaged ones.
    const std::string text = "INFO: made for the test\n" + a.ToJson() + "\n" + played.ToJson() + "\r\n" +
                             "{\"id\":\"1\",\"werePlayed\":tru\n" +          // damaged
                             b.ToJson() + "\n" + "\n" + a.ToJson() + "\n" +  // a blank line, then a duplicate
                             noColumns.ToJson() + "\n" + c.ToJson() + "\n";
    WriteFile(db.backupFile, text);
    db.LoadDataFromBackUpFile();
    ASSERT_EQ(Ids(table()), (std::vector<std::string>{a.id, b.id, c.id}));
    EXPECT_EQ(table().getDealById(b.id)->StartColomns, b.StartColomns);
    // The damaged line, the duplicate and the short position are reported;
    // the blank lines and the end of the file are not.
    EXPECT_EQ(CountLines("[LoadTabeFromFile]  error = "), 3u);
}

TEST_F(DealsDatabase, BackupFileOfOnlyAnInformationLineLeavesTheTableEmpty) {
    // A deal put in beforehand shows that a file that can be read replaces the table even when it
    // holds no record. A missing file, in the next test, leaves the table alone.
    table().UpdateDeal(MakeDeal("0", 1));
    WriteFile(db.backupFile, "INFO: 12/22/2026 11:05:09 PM\n");
    db.LoadDataFromBackUpFile();
    EXPECT_TRUE(table().Rows.empty());
    EXPECT_FALSE(table().getRandomDeal("0").has_value());
    EXPECT_EQ(CountLines("[LoadTabeFromFile]"), 0u);
}

TEST_F(DealsDatabase, MissingBackupFileIsReportedAndKeepsTheTable) {
    const Deal kept = MakeDeal("0", 1);
    table().UpdateDeal(kept);
    db.LoadDataFromBackUpFile();
    EXPECT_EQ(Ids(table()), std::vector<std::string>{kept.id});
    EXPECT_EQ(CountLines("[LoadTabeFromFile]  error = "), 1u);
}

// A record whose start position is not the pack of its rule, dealt as the game
// deals it, is left out with its log line; the records around it load.
TEST_F(DealsDatabase, StartPositionsThatAreNotTheRulesPackAreSkippedWithTheirLogLine) {
    struct Case {
        const char* name;
        const char* rule;
        std::function<void(Deal&)> damage;
        const char* logged;  // part of the log line
    };
    // Codes are three characters long, so card n starts at 3 * n: card 4 covers characters 12 to
    // 14.
    auto replaceCard = [](std::string& pile, size_t card, const std::string& code) {
        pile.replace(card * 3, 3, code);
    };
    const std::vector<Case> cases = {
        {"a heart in a one-suit deal", "0",
         [&](Deal& d) {
             // Keeps the rank and the face-down flag of the first card, so that the suit is the
             // only thing wrong with it.
             replaceCard(d.StartColomns[0], 0, std::string{d.StartColomns[0][0], 'H', '0'});
         },
         "where the pack of rule 0 has 0"},
        {"a club in a two-suit deal", "1",
         [&](Deal& d) {
             // Character 12 is the rank of card 4 itself, so again only the suit changes.
             replaceCard(d.StartFoundations[2], 4, std::string{d.StartFoundations[2][12], 'C', '0'});
         },
         "where the pack of rule 1 has 0"},
        {"a one-suit pack marked four suits", "0", [](Deal& d) { d.Rules = "2"; },
         "where the pack of rule 2 has 2"},
        {"a four-suit pack marked two suits", "2", [](Deal& d) { d.Rules = "1"; },
         "where the pack of rule 1 has"},
        {"a card twice, another missing", "2",
         [&](Deal& d) { replaceCard(d.StartColomns[3], 1, d.StartColomns[4].substr(0, 3)); },
         "the position holds"},
        {"103 cards", "0", [](Deal& d) { d.StartColomns[9].erase(0, 3); },
         "column 9 holds 5 cards instead of 6"},
        {"105 cards", "1", [](Deal& d) { d.StartFoundations[0] += "AS0"; },
         "stock pile 0 holds 11 cards instead of 10"},
        {"six stock piles", "2", [](Deal& d) { d.StartFoundations.push_back(""); },
         "6 stock piles instead of 5"},
        {"no such rank", "0", [&](Deal& d) { replaceCard(d.StartColomns[1], 0, "1S0"); },
         "is not a card code"},
        {"a broken code", "1", [](Deal& d) { d.StartColomns[2].pop_back(); }, "broken card code"},
        {"a stock card face up", "2", [&](Deal& d) { d.StartFoundations[1][2] = '1'; }, "lies face up"},
        {"a column top face down", "0", [&](Deal& d) { d.StartColomns[5].back() = '0'; }, "lies face down"},
        {"no such rule", "0", [](Deal& d) { d.Rules = "3"; }, "is not a rule of the game"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // SetUp clears the log once per test, but the exact counts below are per case.
        engine::Log::ClearRecent();
        // Three seeds per case keep its deals apart from those of the others: case 0 uses 100 to
        // 102, case 1 uses 103 to 105.
        const Deal before = MakeDeal(c.rule, 100 + static_cast<int>(i) * 3);
        const Deal after = MakeDeal(c.rule, 101 + static_cast<int>(i) * 3);
        Deal damaged = MakeDeal(c.rule, 102 + static_cast<int>(i) * 3);
        // The damage comes after the id was made, so the record still carries the id that the log
        // line has to name.
        c.damage(damaged);
        db.LoadDataFromText("INFO: test\n" + before.ToJson() + "\n" + damaged.ToJson() + "\n" +
                            after.ToJson() + "\n");
        // Walking the rows reads the records, so this has to come before the log is looked at.
        EXPECT_EQ(Ids(table()), (std::vector<std::string>{before.id, after.id}));
        // Stops the test if the line is missing, since the search below would then return the end
        // and be dereferenced.
        ASSERT_EQ(CountLines("[LoadTabeFromFile]  error = line 3: deal " + damaged.id), 1u);
        const auto& recent = engine::Log::Recent();
        const auto line = std::find_if(recent.begin(), recent.end(), [](const std::string& l) {
            return l.rfind("[LoadTabeFromFile]", 0) == 0;
        });
        EXPECT_NE(line->find(c.logged), std::string::npos) << *line;
        EXPECT_EQ(CountLines("[LoadTabeFromFile]"), 1u);
    }
}

// A damaged record is left out when it is drawn, and the draw goes on among
// the others: a new game never starts from it.
TEST_F(DealsDatabase, ADamagedRecordIsNeverDrawn) {
    const Deal good = MakeDeal("1", 1);
    Deal bad = MakeDeal("1", 2);
    bad.StartColomns[0].replace(0, 1, "X");
    // The bad record stands first and looks like a drawable deal of the rule until it is read.
    db.LoadDataFromText(bad.ToJson() + "\n" + good.ToJson() + "\n");
    for (int i = 0; i < 50; ++i) {
        const auto d = table().getRandomDeal("1");
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->id, good.id);
    }
    EXPECT_EQ(table().getDealsCountByRule("1"), 1);
    EXPECT_FALSE(table().getDealById(bad.id).has_value());
    // One line after fifty draws, a count and a lookup: once found bad, the record is gone and is
    // not read again.
    EXPECT_EQ(CountLines("[LoadTabeFromFile]  error = line 1: deal " + bad.id), 1u);
}

// A damaged record does not keep a later intact one of the same id out.
TEST_F(DealsDatabase, AnIdTakenByADamagedRecordGoesToTheIntactOne) {
    const Deal a = MakeDeal("2", 1), b = MakeDeal("2", 2);
    Deal damagedA = a;
    // Character 1 is the suit of the first card. If it was a spade already, nothing has changed,
    // and the next line makes it a heart.
    damagedA.StartColomns[4].replace(1, 1, "S");  // some card changed into a spade
    if (damagedA.StartColomns[4] == a.StartColomns[4]) damagedA.StartColomns[4].replace(1, 1, "H");
    db.LoadDataFromText(damagedA.ToJson() + "\n" + b.ToJson() + "\n" + a.ToJson() + "\n" + a.ToJson() + "\n");
    EXPECT_EQ(Ids(table()), (std::vector<std::string>{b.id, a.id}));
    EXPECT_EQ(table().getDealById(a.id)->ToJson(), a.ToJson());
    // The damaged record and the second intact copy are reported.
    EXPECT_EQ(CountLines("[LoadTabeFromFile]  error = line 1: deal " + a.id), 1u);
    EXPECT_EQ(CountLines("[LoadTabeFromFile]  error = line 4: deal " + a.id + " is already in the table"),
              1u);
    EXPECT_EQ(CountLines("[LoadTabeFromFile]"), 2u);
}

// Loading only looks the lines over; a record is read when a game needs it.
TEST_F(DealsDatabase, LoadingReadsNoRecordUntilOneIsNeeded) {
    std::string text = "INFO: test\n";
    std::vector<Deal> deals;
    for (int n = 0; n < 30; ++n) {
        // The rule is n % 3, which gives ten deals to each rule.
        deals.push_back(MakeDeal(std::to_string(n % 3), n));
        text += deals.back().ToJson() + "\n";
    }
    db.LoadDataFromText(text);
    const DealRows& rows = table().Rows;
    // Both empty and Contains are answered from the look over the lines, so the count of lines
    // read stays 0.
    EXPECT_FALSE(rows.empty());
    EXPECT_TRUE(rows.Contains(deals[7].id));
    EXPECT_EQ(rows.linesRead(), 0u);

    const auto drawn = table().getRandomDeal("2");
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(rows.linesRead(), 1u);
    const auto it =
        std::find_if(deals.begin(), deals.end(), [&](const Deal& d) { return d.id == drawn->id; });
    ASSERT_NE(it, deals.end());
    EXPECT_EQ(drawn->ToJson(), it->ToJson());  // read whole, as written

    // Deal 4 has rule 1 (4 % 3), so it can't be the one drawn for rule 2, and this is surely a
    // second read.
    EXPECT_EQ(table().getDealById(deals[4].id)->StartColomns, deals[4].StartColomns);
    EXPECT_EQ(rows.linesRead(), 2u);
    EXPECT_EQ(table().getDealsCountByRule("0"), 10);  // reads the rule's records only
    // Two reads so far, neither of rule 0, plus that rule's ten records make at most 12.
    EXPECT_LE(rows.linesRead(), 12u);
    // The size has to leave out bad records, so asking for it reads all that remain.
    EXPECT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows.linesRead(), 30u);
    EXPECT_EQ(CountLines("[LoadTabeFromFile]"), 0u);
}

// The look over a line stops at the id, rule and played flag; a record that
// names one of them again further on is not what the look took it for.
TEST_F(DealsDatabase, ARecordRepeatingItsKeysFurtherOnIsLeftOut) {
    const Deal a = MakeDeal("0", 1), b = MakeDeal("0", 2), c = MakeDeal("0", 3);
    std::string twoRules = b.ToJson();
    // Position size() - 1 is just before the closing brace, so the text now ends in ,"Rules":"2"}
    // and is still valid JSON.
    twoRules.insert(twoRules.size() - 1, ",\"Rules\":\"2\"");
    std::string playedAfterAll = c.ToJson();
    playedAfterAll.insert(playedAfterAll.size() - 1, ",\"werePlayed\":true");
    db.LoadDataFromText(a.ToJson() + "\n" + twoRules + "\n" + playedAfterAll + "\n");
    EXPECT_EQ(Ids(table()), std::vector<std::string>{a.id});
    // The record is dropped altogether, not moved to the rule it names last.
    EXPECT_EQ(table().getDealsCountByRule("2"), 0);
    EXPECT_EQ(CountLines("[LoadTabeFromFile]  error = "), 2u);
}

// Every deal shipped with the game loads and reads without a log line.
TEST(ShippedDeals, TheTableHoldsTwoThousandWholeDealsOfEachRule) {
    engine::Log::ClearRecent();
    // Takes the default backup path, unlike the fixture's database, and so reads the shipped file.
    DataBaseManager db;
    db.LoadDataFromBackUpFile();
    const Deals& table = *db.SuccessDeals();
    // Getting the size reads all the records, which gives the absence of log lines below its
    // meaning.
    EXPECT_EQ(table.Rows.size(), 6000u);
    for (const char* rule : {"0", "1", "2"}) EXPECT_EQ(table.getDealsCountByRule(rule), 2000) << rule;
    EXPECT_EQ(CountLines("[LoadTabeFromFile]"), 0u);
}

// ------------------------------------------------------------------ local files

TEST_F(DealsDatabase, SavedTableReadsBackAsABackupFile) {
    const Deal a = MakeDeal("0", 1), b = MakeDeal("2", 2);
    table().UpdateDeal(a);
    table().UpdateDeal(b);
    db.SaveDataToLocalFile();
    EXPECT_TRUE(db.DataIsUpdated);
    const fs::path file = root / "data" / "DataBase" / "SuccessDeals.txt";
    EXPECT_EQ(ReadFile(file), a.ToJson() + "\n" + b.ToJson() + "\n");

    db.backupFile = file.string();
    // Empties the table, so the ids compared below can only come from the saved file.
    db.Initialize();
    EXPECT_TRUE(table().Rows.empty());
    db.LoadDataFromBackUpFile();
    EXPECT_EQ(Ids(table()), (std::vector<std::string>{a.id, b.id}));
    EXPECT_EQ(CountLines("[LoadTabeFromFile]"), 0u);
}

TEST_F(DealsDatabase, RowFilesReplaceTheOldContentBesideOrInsideTheDataFolder) {
    ASSERT_TRUE(db.SaveRowToFile({"one", "two"}, "usedIDs.txt", "FileMaker"));
    ASSERT_TRUE(db.SaveRowToFile({"three"}, "usedIDs.txt", "FileMaker"));
    // "FileMaker" follows the data folder's path directly: a sibling folder.
    EXPECT_EQ(ReadFile(root / "dataFileMaker" / "usedIDs.txt"), "three\n");
    // The leading slash puts this folder inside the data folder. No rows still make a file, an
    // empty one, and its existence is checked on its own.
    ASSERT_TRUE(db.SaveRowToFile({}, "empty.txt", "/DataBase"));
    EXPECT_TRUE(fs::exists(root / "data" / "DataBase" / "empty.txt"));
    EXPECT_EQ(ReadFile(root / "data" / "DataBase" / "empty.txt"), "");

    // A folder standing where the file should go: the write fails and is reported.
    fs::create_directories(root / "data" / "DataBase" / "taken.txt" / "inside");
    // The folder is not empty, so it can't simply be replaced by a file, and it must still be
    // whole after the failed write.
    EXPECT_FALSE(db.SaveRowToFile({"x"}, "taken.txt", "/DataBase"));
    EXPECT_EQ(CountLines("[SaveRowToFile]  error = "), 1u);
    EXPECT_TRUE(fs::is_directory(root / "data" / "DataBase" / "taken.txt" / "inside"));

    DataBaseManager nowhere;
    // Without a data folder there is no place to write to, so the call refuses and adds the second
    // error line.
    EXPECT_FALSE(nowhere.SaveRowToFile({"x"}, "a.txt", "/DataBase"));
    EXPECT_EQ(CountLines("[SaveRowToFile]  error = "), 2u);
}

TEST_F(DealsDatabase, RuleFilesFillTheTableForTheDealFileMaker) {
    const fs::path folder = root / "data" / "DataBase";
    const Deal r1 = MakeDeal("1", 1), r1played = MakeDeal("1", 2, true), r2 = MakeDeal("2", 3);
    const Deal r0 = MakeDeal("0", 4), r0played = MakeDeal("0", 5, true), notZero = MakeDeal("2", 6);
    WriteFile(folder / "SuccessDeals_Rule_1.txt", r1.ToJson() + "\n" + r1played.ToJson() + "\n");
    WriteFile(folder / "SuccessDeals_Rule_2.txt", r2.ToJson() + "\n");
    // The one-suit file: only its one-suit records count, played or not; a
    // record already read is left out.
    WriteFile(folder / "SuccessDeals_Rule_0.txt",
              r0.ToJson() + "\n" + notZero.ToJson() + "\n" + r0played.ToJson() + "\n" + r0.ToJson() + "\n");
    db.LoadDataFromLocalFile();
    // The files are read in the order 1, 2, 0. The played deal of rule 1 is left out while that of
    // rule 0 stays, and the rule 2 record in the one-suit file is passed over without an error.
    EXPECT_EQ(Ids(table()), (std::vector<std::string>{r1.id, r2.id, r0.id, r0played.id}));
    EXPECT_EQ(CountLines("Dublicate : " + r0.id), 1u);
    EXPECT_EQ(table().DictionaryFullName, (folder / "SuccessDeals_Rule_0.txt").string());
    EXPECT_EQ(CountLines("[LoadTabeFromFile]"), 0u);
}

TEST_F(DealsDatabase, RuleFilesWithoutADataFolderFallBackToTheBackupFile) {
    const Deal a = MakeDeal("1", 1);
    WriteFile(db.backupFile, a.ToJson() + "\n");
    // A second database, because SetUp has already given the fixture's one a data folder.
    DataBaseManager other;
    other.backupFile = db.backupFile;
    other.LoadDataFromLocalFile();
    EXPECT_EQ(Ids(*other.SuccessDeals()), std::vector<std::string>{a.id});
    // The missing data folder is reported once; the fallback itself adds no error.
    EXPECT_EQ(CountLines("[LoadTabeFromFile]  error = "), 1u);
}
