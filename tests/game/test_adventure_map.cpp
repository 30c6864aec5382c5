// The adventure map without its screen: presets and the record in use, map
// making with its random draws, the crossing rules, the point states, and the
// stored map, point record and preset, whole and damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "adventure/Adventure2SettingsPanel.h"
#include "adventure/AdventureSettingsControl.h"
#include "adventure/Adventures2Key.h"
#include "adventure/GridMapControl.h"
#include "core/PlayerPrefs.h"
#include "engine/Random.h"
#include "support/GameFixture.h"

using namespace Spider;
using testsupport::GameTest;

namespace {

// A map with its own record, on a view of its own, logic only.
struct MapFixture {
    // The map is a component added to this view and keeps a pointer to the settings member, so
    // both pointers lead into the fixture itself. Build it where it is used: a copy would still
    // point at the members of the first one.
    engine::View root;
    AdventureSettingsControl settings;
    GridMapControl* map = nullptr;

    // The record goes straight into the settings, past Set and the stored presets, so a test can
    // also use values that a preset check would refuse. Without an argument the map gets the
    // default record of 7 rows and 5 columns.
    explicit MapFixture(const SettingItem& record = {}) {
        settings._currentSettings = record;
        map = root.AddComponent<GridMapControl>();
        map->settings = &settings;
        map->Initialize();
    }
    // The generator is shared by the whole program, so it is seeded right before the map is made.
    // The result then depends on the record and the seed alone, and one fixture can be made again
    // with another seed.
    void Make(uint64_t seed) {
        engine::SharedRandom().Seed(seed);
        map->InitMap();
    }
    // Returns a list of its own, row by row from the finish down. A caller may therefore change
    // the ways of the map while it walks the points.
    std::vector<PointControl*> Active() const {
        std::vector<PointControl*> points;
        for (int r = 0; r < map->_rowCount; ++r)
            for (PointControl* p : map->GetRowPoints(r)) points.push_back(p);
        return points;
    }
};

// Every way is in its three lists, joins neighbouring rows and is there once.
void ExpectWaysWhole(const GridMapControl& map) {
    // The key is the pair of end points, not the way object, so two separate objects joining the
    // same two points count as a duplicate.
    std::set<std::pair<const PointControl*, const PointControl*>> seen;
    size_t inLists = 0, outLists = 0;
    for (const auto& w : map._ways) {
        // Rows are numbered from the finish at 0 down to the base, so the parent is the end nearer
        // the finish and its child lies one row further down.
        EXPECT_EQ(w->ChildePoint->_row, w->ParentPoint->_row + 1);
        EXPECT_TRUE(w->ParentPoint->active && w->ChildePoint->active);
        EXPECT_TRUE(seen.insert({w->ParentPoint, w->ChildePoint}).second)
            << "twice: " << w->ParentPoint->_row << w->ParentPoint->_col << "-" << w->ChildePoint->_row
            << w->ChildePoint->_col;
    }
    // The walk covers every cell, the unused ones too, so a way left behind in the list of a
    // hidden point is counted as well. Points with 1 and 2 ways out need exactly 3 ways in the
    // map; a way removed from the map but not from a list makes the sum too large.
    for (const auto& row : map._points)
        for (const auto& p : row) {
            inLists += p->inWays.size();
            outLists += p->outWays.size();
            for (const WayControl* w : p->outWays) EXPECT_EQ(w->ParentPoint, p.get());
            for (const WayControl* w : p->inWays) EXPECT_EQ(w->ChildePoint, p.get());
        }
    EXPECT_EQ(inLists, map._ways.size());
    EXPECT_EQ(outLists, map._ways.size());
}

// No way of the point crosses any way of the map.
void ExpectNoCrossing(const GridMapControl& map, const PointControl& p) {
    // Only ways that start in the same row can cross, so the others are passed over. The inner
    // loop also meets the way itself, which means CheckCrossBetweenWays must not report a way as
    // crossing itself.
    for (const std::vector<WayControl*>* list : {&p.inWays, &p.outWays})
        for (const WayControl* mine : *list)
            for (const auto& other : map._ways)
                if (other->ParentPoint->_row == mine->ParentPoint->_row)
                    EXPECT_FALSE(PointControl::CheckCrossBetweenWays(mine, other.get()))
                        << mine->ParentPoint->_row << mine->ParentPoint->_col << "-"
                        << mine->ChildePoint->_col << " crosses " << other->ParentPoint->_col << "-"
                        << other->ChildePoint->_col;
}

// Sets the size only; all other fields keep the values of the default record.
SettingItem Record(int rows, int cols = 5) {
    SettingItem s;
    s.rowCount = rows;
    s.colCount = cols;
    return s;
}

}  // namespace

// ------------------------------------------------------------------ presets

TEST_F(GameTest, PresetsGiveTheirRecordAndTheDefaultStandsInForAnUnusableOne) {
    using Keys = Adventures2Key::Prefs;
    // Difficulty 1 is the one that reads this key.
    const std::string normalKey = std::string(Keys::settingsPrefix) + "_Normal";
    struct Case {
        const char* stored;  // nullptr: nothing stored
        int rows, cols, chance;
    };
    // The default replaces a record as a whole or not at all. A stored rowCount of 6 is taken with
    // its missing fields at 0, giving 6, 0, 0, while a rowCount of 0 or text that cannot be read
    // gives the full default of 7, 5, 60.
    const Case cases[] = {
        {nullptr, 7, 5, 60},             // nothing stored
        {"{}", 7, 5, 60},                // a record of zeros: rowCount 0
        {R"({"rowCount":6})", 6, 0, 0},  // the other fields are not filled in
        {R"({"rowCount":4,"colCount":3,"pointGenerationChance":99,"extra":1})", 4, 3, 99},
        {"{\"rowCount\":", 7, 5, 60},               // not JSON
        {R"({"rowCount":"seven"})", 7, 5, 60},      // not a number
        {R"([7,5])", 7, 5, 60},                     // not an object
        {R"({"rowCount":99999999999})", 7, 5, 60},  // beyond 32 bits
    };
    for (const Case& c : cases) {
        if (c.stored)
            core::PlayerPrefs::SetString(normalKey, c.stored);
        else
            core::PlayerPrefs::DeleteKey(normalKey);
        // A new control for each case, so a record that fails to read cannot be hidden by the one
        // read before it.
        AdventureSettingsControl s;
        s.Initialize();
        s.Set(1);
        EXPECT_EQ(s.GetRowCount(), c.rows) << (c.stored ? c.stored : "nothing");
        EXPECT_EQ(s.GetCollCount(), c.cols) << (c.stored ? c.stored : "nothing");
        EXPECT_EQ(s.GetPointChance(), c.chance) << (c.stored ? c.stored : "nothing");
    }
    // Any other difficulty takes the default record, whatever is stored.
    core::PlayerPrefs::SetString(normalKey, R"({"rowCount":4})");
    // The stored record has 4 rows where the default has 7, so a difficulty that read this key by
    // mistake would show.
    AdventureSettingsControl s;
    s.Initialize();
    for (int d : {0, 2, 3, -1}) {
        s.Set(d);
        EXPECT_EQ(s.GetSettings(), SettingItem{}) << d;
    }
    const SettingItem def = AdventureSettingsControl::GetDefaultSettings();
    // The five weights have to fill all 100 draws. With a lower sum some draws give no rule code,
    // and the game keeps whatever code it had.
    EXPECT_EQ(def.chance00 + def.chance01 + def.chance02 + def.chance10 + def.chance11, 100);
    EXPECT_EQ(SettingItem::FromJson(def.ToJson()), def);
}

// ------------------------------------------------------------------ making a map

TEST_F(GameTest, AMapHasTheFinishAloneAtTheTopTheBaseAloneAtTheBottomAndAPointInEveryRow) {
    // Seven rows is the default size, three leaves a single middle row, and two leaves nothing
    // between the finish and the base.
    for (int rows : {7, 3, 2})
        for (uint64_t seed = 1; seed <= 30; ++seed) {
            MapFixture f(Record(rows));
            f.Make(seed);
            const GridMapControl& map = *f.map;
            ASSERT_EQ(map._rowCount, rows);
            ASSERT_EQ(map._colCount, 5);
            // These sizes are asserted, not just expected, because the next lines read the first
            // point of the row and would go past the end of an empty one.
            ASSERT_EQ(map.GetRowPoints(0).size(), 1u);
            EXPECT_TRUE(map.GetRowPoints(0)[0]->_isFin);
            ASSERT_EQ(map.GetRowPoints(rows - 1).size(), 1u);
            EXPECT_TRUE(map.GetRowPoints(rows - 1)[0]->_isBase);
            for (int r = 1; r < rows - 1; ++r) EXPECT_FALSE(map.GetRowPoints(r).empty()) << "row " << r;
            ExpectWaysWhole(map);
            // Playable from the start: the bottom two rows, the base aside.
            for (PointControl* p : f.Active())
                if (!p->_isBase && !p->_isFin)
                    EXPECT_EQ(p->isEnableForMining(), p->_row >= rows - 2) << p->_row;

            const PointControl* fin = map.GetRowPoints(0)[0];
            const PointControl* base = map.GetRowPoints(rows - 1)[0];
            // With 4 points in the middle row, for example, there are 4 ways down from the finish
            // and 4 on to the base, 8 in all.
            if (rows == 3) {
                // The finish joins every point of the one middle row, each of which joins the base.
                const auto middle = map.GetRowPoints(1);
                EXPECT_EQ(fin->outWays.size(), middle.size());
                EXPECT_EQ(base->inWays.size(), middle.size());
                EXPECT_EQ(map._ways.size(), 2 * middle.size());
            }
            if (rows == 2) {
                ASSERT_EQ(map._ways.size(), 1u);
                EXPECT_EQ(map._ways[0]->ParentPoint, fin);
                EXPECT_EQ(map._ways[0]->ChildePoint, base);
            }
            // Ways that share an end cannot cross. With two or three rows every way has the finish
            // or the base at one end, so only the taller maps, where middle rows face each other,
            // are worth checking.
            if (rows == 7)
                for (PointControl* p : f.Active()) ExpectNoCrossing(map, *p);
        }
}

// The strings hold the number and rule of each point's game, so two seeds can be told apart even
// where they fill the same cells. Here rows 1 to 5 hold 5 points each, 25 in all.
TEST_F(GameTest, AChanceOf99FillsEveryMiddleCellAndASeedRepeatsTheMap) {
    SettingItem record;
    record.pointGenerationChance = 99;
    MapFixture f(record);
    f.Make(5);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(f.map->GetRowPoints(r).size(), 5u) << "row " << r;
    const std::string points = f.map->PointsString(), ways = f.map->WaysString();

    // A second fixture rather than a second Make, so that equal strings cannot come from something
    // the first map left behind.
    MapFixture again(record);
    again.Make(5);
    EXPECT_EQ(again.map->PointsString(), points);
    EXPECT_EQ(again.map->WaysString(), ways);
    again.Make(6);
    EXPECT_NE(again.map->PointsString(), points);
}

TEST_F(GameTest, AdvertisementPointsAreFlaggedAmongTheMiddlePointsOnly) {
    // The default map has five middle rows with at least one and at most five points each, so
    // there are 5 to 25 candidates. A wish for 2 can always be met in full and one for 500 never.
    for (int wanted : {0, 2, 500}) {
        SettingItem record;
        record.adsPointsCount = wanted;
        MapFixture f(record);
        f.Make(11);
        int flagged = 0, middle = 0;
        for (PointControl* p : f.Active()) {
            if (p->_isBase || p->_isFin) {
                EXPECT_FALSE(p->isAdsPoint);
                continue;
            }
            ++middle;
            flagged += p->isAdsPoint;
        }
        // More than there are flags every placed point.
        EXPECT_EQ(flagged, wanted > middle ? middle : wanted) << wanted;
    }
}

// ------------------------------------------------------------------ crossings

TEST_F(GameTest, CheckMineWaysLeavesAPointWithoutCrossingsAndMakesNoWayTwice) {
    // Row 1 holds columns 0 and 2, row 2 columns 0 and 2; the ways 10-22 and
    // 12-20 cross, and 12-22 is there already.
    SettingItem record = Record(4, 3);
    MapFixture f(record);
    GridMapControl& map = *f.map;
    // CreateGrid is called without InitMap, so nothing is drawn at random and the ways made below
    // are the only ones on the map.
    map.CreateGrid(4, 3);
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {3, 1}})
        map.GetPoint(r, c)->SetActive(true);
    PointControl* a = map.GetPoint(1, 0);
    PointControl* b = map.GetPoint(1, 2);
    a->CreateWayTo(map.GetPoint(2, 2));
    b->CreateWayTo(map.GetPoint(2, 0));
    b->CreateWayTo(map.GetPoint(2, 2));
    b->CreateWayTo(map.GetPoint(2, 2));  // refused: it exists
    // Four calls, three ways: the repeated one added nothing.
    ASSERT_EQ(map._ways.size(), 3u);
    // Makes sure that the first way of the point, 10-22, really crosses another before the cleanup
    // runs; otherwise the checks after it would prove nothing.
    ASSERT_TRUE(a->CheckCrossWay(a->outWays[0]));

    a->CheckMineWays();
    ExpectNoCrossing(map, *a);
    // Taking a way off the map means taking it out of the map's list and out of the lists at both
    // of its ends. A removal that misses one of them shows up here.
    ExpectWaysWhole(map);
    EXPECT_FALSE(a->inWays.empty());  // it got a way in from the finish
    // And on every point of generated maps, run once more.
    for (uint64_t seed = 40; seed < 60; ++seed) {
        MapFixture g;
        g.Make(seed);
        for (PointControl* p : g.Active()) {
            // The finish and the base are alone in their rows, so all ways between them and the
            // next row meet in one point and cannot cross.
            if (p->_isBase || p->_isFin) continue;
            p->CheckMineWays();
            ExpectNoCrossing(*g.map, *p);
        }
        // Checked after the last call, when every middle point has had its chance to add or remove
        // ways at its neighbours.
        ExpectWaysWhole(*g.map);
    }
}

// ------------------------------------------------------------------ point states and games

TEST_F(GameTest, TheRuleCodeFollowsTheWeightsAndADrawTheyLeaveKeepsTheCode) {
    // The weights are passed in the order 00, 01, 02, 10, 11. A weight of 100 takes all the draws
    // from 0 to 99.
    for (int x = 0; x < 100; ++x) EXPECT_STREQ(Mine2Control::RuleFor(x, 0, 0, 0, 0, 100), "11") << x;
    // Weights of 90: the draws 0..9 are left without a code.
    for (int x = 0; x < 100; ++x) {
        // The weights are laid from the top of the range downwards, the last one first: 11 takes
        // 90 to 99, 10 takes 80 to 89, 02 takes 70 to 79, 01 takes 50 to 69 and 00 takes 10 to 49.
        // The missing 10 therefore falls on the lowest draws.
        const char* code = Mine2Control::RuleFor(x, 40, 20, 10, 10, 10);
        const char* expected = x < 10   ? nullptr
                               : x < 50 ? "00"
                               : x < 70 ? "01"
                               : x < 80 ? "02"
                               : x < 90 ? "10"
                                        : "11";
        if (expected)
            EXPECT_STREQ(code, expected) << x;
        else
            EXPECT_EQ(code, nullptr) << x;
    }
    // Weights at the ends of the 32-bit range are weighed as they are, without
    // overflow: a weight far below zero gives no draw its code, one far above
    // takes every draw.
    for (int x : {0, 50, 99}) {
        // By the table above, 11 needs a draw of at least 100 minus its weight. For INT32_MIN that
        // limit is 2147483748, which does not fit in 32 bits, so the sum has to be done in a wider
        // type.
        EXPECT_EQ(Mine2Control::RuleFor(x, 0, 0, 0, 0, INT32_MIN), nullptr) << x;
        EXPECT_EQ(Mine2Control::RuleFor(x, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN), nullptr)
            << x;
        EXPECT_STREQ(Mine2Control::RuleFor(x, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), "11")
            << x;
        // The code 11 is decided before the others, so the extreme weights next to it make no
        // difference.
        EXPECT_STREQ(Mine2Control::RuleFor(x, INT32_MAX, 0, 0, INT32_MIN, INT32_MAX), "11") << x;
    }
    // A game drawn with such weights keeps its old code about one time in ten.
    engine::SharedRandom().Seed(3);
    int kept = 0;
    // A weight of 90 leaves the draws 0 to 9 without a code, so about 100 of the 1000 games keep
    // the marker text. The limits of 50 and 150 lie some five standard deviations away, and the
    // fixed seed makes the count repeat.
    for (int i = 0; i < 1000; ++i) {
        Mine2Control game;
        game.rule = "kept";
        game.Initialize(0, 0, 0, 0, 90);
        EXPECT_TRUE(game.rule == "kept" || game.rule == "11") << game.rule;
        kept += game.rule == "kept";
        EXPECT_GE(game.id, 0);
        EXPECT_LT(game.id, 1000000);
    }
    EXPECT_GT(kept, 50);
    EXPECT_LT(kept, 150);
}

TEST_F(GameTest, AWonPointOpensItsParentsAndALostOneClosesThoseWithNoWonChild) {
    // Finish at [0,1]; row 1: columns 0 and 2; row 2 (playable from the
    // start): columns 0, 1 and 2; base at [3,1].
    SettingItem record = Record(4, 3);
    MapFixture f(record);
    GridMapControl& map = *f.map;
    map.CreateGrid(4, 3);
    map.HideAllPoints();
    auto point = [&](int r, int c) { return map.GetPoint(r, c); };
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 1}})
        point(r, c)->Activate();
    point(0, 1)->SetAsFin();
    point(3, 1)->SetAsBase();
    // Point [1,0] gets two children and [1,2] just one, so that a parent with one child won and
    // the other lost can be tried.
    point(0, 1)->CreateWayTo(point(1, 0));
    point(0, 1)->CreateWayTo(point(1, 2));
    point(1, 0)->CreateWayTo(point(2, 0));
    point(1, 0)->CreateWayTo(point(2, 1));
    point(1, 2)->CreateWayTo(point(2, 2));
    for (int c = 0; c < 3; ++c) point(2, c)->CreateWayTo(point(3, 1));
    // With four rows, play starts from row 4 - 2 = 2 down. Row 1 stays closed until one of its
    // children is won.
    EXPECT_FALSE(point(1, 0)->isEnableForMining());
    EXPECT_TRUE(point(2, 2)->isEnableForMining());

    // A win opens the parents.
    point(2, 0)->SetIsDone();
    EXPECT_TRUE(point(1, 0)->isEnableForMining());
    EXPECT_EQ(point(1, 0)->tint, PointTint::Availeble);
    // Losing the other child leaves a parent with a won child open.
    point(2, 1)->SetFail();
    EXPECT_TRUE(point(2, 1)->isBlockage);
    EXPECT_TRUE(point(1, 0)->isEnableForMining());
    // The base, the parent of nothing won here, is closed by the loss as well.
    EXPECT_TRUE(point(3, 1)->isDisabled);
    // Winning a point of row 1 opens the finish.
    EXPECT_FALSE(point(0, 1)->isEnableForMining());
    point(1, 0)->SetIsDone();
    EXPECT_TRUE(point(0, 1)->isEnableForMining());

    // A point playable only by the first active rows closes when its child is lost.
    SettingItem open = Record(4, 3);
    // Play starts from row 4 - 3 = 1 down, so the parent below is open without any child having
    // been won.
    open.firstActiveRow = 3;  // rows 1, 2 and 3 start playable
    MapFixture g(open);
    g.map->CreateGrid(4, 3);
    g.map->HideAllPoints();
    PointControl* parent = g.map->GetPoint(1, 1);
    PointControl* child = g.map->GetPoint(2, 1);
    parent->Activate();
    child->Activate();
    parent->CreateWayTo(child);
    ASSERT_TRUE(parent->isEnableForMining());
    // This is the parent's only child, so no won child is left to keep the parent open.
    child->SetFail();
    EXPECT_TRUE(parent->isDisabled);
    // The child is lost and its parent closed, so the map has no point left to play.
    EXPECT_FALSE(g.map->CheckForAvailebleMines());
}

TEST_F(GameTest, TheFirstActiveRowsAreCountedWithoutOverflowAtTheEndsOfTheRange) {
    struct Case {
        int32_t firstActiveRow;
        bool middlePlayable;  // the points of rows 1..5 start playable
    };
    // The first playable row is 7 minus the setting. For 0 that is row 7, below the map; for 7 it
    // is row 0, which opens everything. INT32_MIN would give 2147483655, too large for 32 bits,
    // and must still count as no row at all.
    const Case cases[] = {{INT32_MIN, false}, {-1, false}, {0, false}, {7, true}, {INT32_MAX, true}};
    for (const Case& c : cases) {
        SettingItem record = Record(7, 5);
        // A preset check would refuse some of these values. The fixture hands them to the map
        // directly, so the row count has to cope with them by itself.
        record.firstActiveRow = c.firstActiveRow;
        MapFixture f(record);
        f.Make(5);
        for (int r = 1; r <= 5; ++r)
            for (PointControl* p : f.map->GetRowPoints(r))
                EXPECT_EQ(p->isEnableForMining(), c.middlePlayable) << c.firstActiveRow << " row " << r;
    }
}

TEST_F(GameTest, ARecordIsUsableOnlyWithEveryFieldInItsRange) {
    // Unusable answers with a reason as text; an empty text means the record can be used.
    EXPECT_EQ(SettingItem{}.Unusable(), "") << "the default record";
    struct Case {
        const char* field;
        int32_t value;
        bool usable;
    };
    // Based on a 7 x 5 default record.
    const Case cases[] = {
        {"rowCount", 2, true},
        {"rowCount", 10, true},
        {"rowCount", 1, false},
        {"rowCount", 11, false},
        {"colCount", 3, true},
        {"colCount", 10, true},
        {"colCount", 0, false},
        {"colCount", 11, false},
        {"pointGenerationChance", 0, true},
        {"pointGenerationChance", 100, true},
        {"pointGenerationChance", -1, false},
        {"pointGenerationChance", 101, false},
        {"chance00", 101, false},
        {"chance01", -1, false},
        {"chance02", INT32_MAX, false},
        {"chance10", INT32_MIN, false},
        {"chance11", 100, true},
        {"chance11", 101, false},
        {"supplyRewardChance", 101, false},
        {"tntRewardChance", -1, false},
        {"initSuply", -1, false},
        {"initTnt", INT32_MAX, true},
        {"firstActiveRow", 0, true},
        {"firstActiveRow", 7, true},
        {"firstActiveRow", 8, false},
        {"firstActiveRow", INT32_MIN, false},
        {"adsPointsCount", 35, true},
        {"adsPointsCount", 36, false},
        {"adsPointsCount", -1, false},
        {"minPointsInRow", 1, true},
        {"minPointsInRow", 5, true},
        {"minPointsInRow", 0, false},
        {"minPointsInRow", 6, false},
        {"minPointsInRow", INT32_MAX, false},
    };
    // Most cases come in pairs, the last value accepted and the first one refused. Three upper
    // limits follow from the size of the map: firstActiveRow may reach the 7 rows, minPointsInRow
    // the 5 columns and adsPointsCount the 7 * 5 = 35 cells.
    for (const Case& c : cases) {
        // One field is changed in the JSON form of a good record, so whatever is refused is due to
        // that field alone.
        nlohmann::json j = nlohmann::json::parse(SettingItem{}.ToJson());
        j[c.field] = c.value;
        const std::string why = SettingItem::FromJson(j.dump()).Unusable();
        if (c.usable) {
            EXPECT_EQ(why, "") << c.field << " " << c.value;
        } else {
            // The reason must name the field at fault, so a record refused for some other field
            // does not pass.
            EXPECT_NE(why.find(c.field), std::string::npos) << c.field << " " << c.value << ": " << why;
        }
    }
}

// ------------------------------------------------------------------ stored strings

TEST_F(GameTest, ThePointRecordReadsAndWritesTheExample) {
    // The fields are parted by slashes: row 2, column 3, later 2 ways in and 1 way out, then game
    // number 815 and rule 01. The three slashes after the rule enclose two empty fields, those of
    // the deal.
    const std::string example = "2/3/False/2/1/815/01///True/False/False/False/False/False";
    MapFixture f(Record(5, 5));
    GridMapControl& map = *f.map;
    map.CreateGrid(5, 5);
    map.HideAllPoints();
    PointControl* p = map.GetPoint(2, 3);
    p->InitFromString(example);
    EXPECT_TRUE(p->active);
    EXPECT_TRUE(p->isEnableForMining());
    EXPECT_EQ(p->mineControl.id, 815);
    EXPECT_EQ(p->mineControl.rule, "01");
    EXPECT_TRUE(p->mineControl.s_Deal.empty() && p->mineControl.dealID.empty());
    // Two ways in, one out, as the record counts them.
    for (auto [r, c] : {std::pair{1, 1}, {1, 4}, {3, 3}}) map.GetPoint(r, c)->SetActive(true);
    // The ways are made by hand because they are stored in a string of their own. Without them the
    // point could not write the counts 2 and 1 again.
    map.GetPoint(1, 1)->CreateWayTo(p);
    map.GetPoint(1, 4)->CreateWayTo(p);
    p->CreateWayTo(map.GetPoint(3, 3));
    EXPECT_EQ(p->ToPrefString(), example);

    // Every flag, the game and its deal come back on a fresh point of the same cell.
    struct Flags {
        bool done, blockage, disabled, ads, base, fin;
    };
    for (const Flags fl :
         {Flags{true, false, false, true, false, false}, Flags{false, true, false, false, false, false},
          Flags{false, false, true, false, false, true}, Flags{false, false, true, false, true, false}}) {
        PointControl source;
        source._map = &map;
        source._row = 4;
        source._col = 0;
        source.active = true;
        source.isDone = fl.done;
        source.isBlockage = fl.blockage;
        source.isDisabled = fl.disabled;
        source.isAdsPoint = fl.ads;
        source._isBase = fl.base;
        source._isFin = fl.fin;
        // None of these texts contains a slash or a bar, the signs that part the fields and the
        // records.
        source.mineControl = {123456, "10", "{\"Rules\":\"1\"}", "d-42"};
        PointControl copy;
        // The copy is given the same cell that the record names before it reads the record.
        copy.Initialize(&map, 4, 0);
        copy.InitFromString(source.ToPrefString());
        EXPECT_EQ(copy.ToPrefString(), source.ToPrefString());
        // The flags are compared one by one as well, since two equal strings would not reveal a
        // flag that is never written at all.
        EXPECT_EQ(copy.isDone, fl.done);
        EXPECT_EQ(copy.isBlockage, fl.blockage);
        EXPECT_EQ(copy.isDisabled, fl.disabled || fl.base);
        EXPECT_EQ(copy.mineControl.dealID, "d-42");
    }
}

TEST_F(GameTest, TheWaysStringStartsWithTheFinishAndItsChildren) {
    MapFixture f(Record(3, 3));
    GridMapControl& map = *f.map;
    map.CreateGrid(3, 3);
    map.HideAllPoints();
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 0}}) map.GetPoint(r, c)->SetActive(true);
    // Layer 0 joins row 0 to row 1 and layer 1 joins row 1 to row 2. Each layer has a single point
    // on one side, so there is just one way to join them and no draw can change the string.
    map.CreateWayLayer(0);
    map.CreateWayLayer(1);
    // Each record is a point followed by its children, every cell written as row and column with a
    // slash, and a bar closes it. The last point has no children, so its record is just its own
    // cell.
    EXPECT_EQ(map.WaysString(), "01/10/12/|10/20/|12/20/|20/|");
}

TEST_F(GameTest, ASavedMapComesBackWholeInTheSizeItWasMadeIn) {
    SettingItem record = Record(6, 4);
    record.pointGenerationChance = 40;
    MapFixture f(record);
    f.Make(21);
    GridMapControl& map = *f.map;
    // Some play: a point won, one lost, one touched last.
    const auto bottom = map.GetRowPoints(4);
    bottom.front()->SetIsDone();
    // In a row with a single point, front and back are the same, and the point just won would be
    // marked as lost.
    if (bottom.size() > 1) bottom.back()->SetFail();
    map.GetRowPoints(3).front()->mineControl.dealID = "deal-7";
    map.SetCurPoint(map.GetRowPoints(3).front());
    map.SaveToPrefs();
    const std::string points = map.PointsString(), ways = map.WaysString();

    // Restored under a record of another size, as a remote preset may bring.
    MapFixture restored(Record(7, 5));
    // No map is made here first, so everything compared below comes from the store.
    restored.map->LoadFromPrefs();
    EXPECT_EQ(restored.map->_rowCount, 6);
    EXPECT_EQ(restored.map->_colCount, 4);
    EXPECT_EQ(restored.map->PointsString(), points);
    EXPECT_EQ(restored.map->WaysString(), ways);
    ASSERT_NE(restored.map->GetCurPoint(), nullptr);
    EXPECT_EQ(restored.map->GetCurPoint()->_row, 3);
    EXPECT_EQ(restored.map->GetCurPoint()->mineControl.dealID, "deal-7");
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) {
            const PointControl* a = map.GetPoint(r, c);
            const PointControl* b = restored.map->GetPoint(r, c);
            // The strings were compared above; this checks that the playable state, which follows
            // from the flags and the place on the map, also comes out the same in every cell.
            EXPECT_EQ(a->isEnableForMining(), b->isEnableForMining()) << r << c;
            EXPECT_EQ(a->tint == PointTint::Done, b->tint == PointTint::Done) << r << c;
        }
    ExpectWaysWhole(*restored.map);

    map.DeleteSave();
    for (const char* key :
         {Adventures2Key::Prefs::points, Adventures2Key::Prefs::ways, Adventures2Key::Prefs::currPoint})
        EXPECT_EQ(core::PlayerPrefs::GetString(key, "?"), "");
    EXPECT_EQ(core::PlayerPrefs::GetInt(Adventures2Key::Prefs::mapIndex, 0), 0);
}

TEST_F(GameTest, ADamagedStoredMapDoesNotRead) {
    MapFixture f(Record(3, 2));
    f.Make(2);
    // A current point is set so that its key holds a good value, which the cases below then
    // replace.
    f.map->SetCurPoint(f.map->GetRowPoints(1).front());
    f.map->SaveToPrefs();
    using Keys = Adventures2Key::Prefs;
    const std::string points = core::PlayerPrefs::GetString(Keys::points);
    const std::string ways = core::PlayerPrefs::GetString(Keys::ways);
    struct Damage {
        const char* what;
        const char* key;
        std::string text;
    };
    // The columns of the finish and the base are drawn, so they are looked up to write a way
    // between two real points that are two rows apart.
    const PointControl* fin = f.map->GetRowPoints(0).front();
    const PointControl* base = f.map->GetRowPoints(2).front();
    // Each text has one thing wrong. The first record begins with 0/0/, four characters, so the
    // search for a slash from index 4 finds the end of the third field, and all that follows is
    // kept as it was. The size 11 is one above the limit of 10.
    const Damage damages[] = {
        {"a record short of fields", Keys::points, "0/0/False/0/1|" + points.substr(points.find('|') + 1)},
        {"a flag that is no flag", Keys::points, "0/0/Maybe" + points.substr(points.find('/', 4))},
        {"a record outside the grid", Keys::points, "7" + points.substr(1)},
        {"too few records", Keys::points, points.substr(points.find('|') + 1)},
        {"no closing bar", Keys::points, points.substr(0, points.size() - 1)},
        {"a way to nowhere", Keys::ways, "0x/|" + ways},
        {"a way that skips a row", Keys::ways,
         "0" + std::to_string(fin->_col) + "/2" + std::to_string(base->_col) + "/|" + ways},
        {"ways without their bars", Keys::ways, "01/1"},
        {"a current point off the map", Keys::currPoint, "9/9"},
        {"a current point that is no cell", Keys::currPoint, "one/two"},
        {"a size too large", Keys::mapSize, "11/4"},
        {"a size that is no size", Keys::mapSize, "x"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // All cases share one store. The good text is put back after each, so that every load
        // meets a single damage.
        const std::string kept = core::PlayerPrefs::GetString(d.key);
        core::PlayerPrefs::SetString(d.key, d.text);
        MapFixture restored(Record(3, 2));
        EXPECT_THROW(restored.map->LoadFromPrefs(), std::exception);
        core::PlayerPrefs::SetString(d.key, kept);
        // Loading works again with the text restored, so it was the damage that made the load
        // fail, and the failed load has not harmed the store.
        MapFixture whole(Record(3, 2));
        EXPECT_NO_THROW(whole.map->LoadFromPrefs());
    }
}

// ------------------------------------------------------------------ the tuning panel

TEST_F(GameTest, TheTuningPanelKeepsItsFifteenValuesAndRefusesTextThatIsNoNumber) {
    engine::View root;
    auto* panel = root.AddComponent<Adventure2SettingsPanel>();
    // The fields have to be in place before Show, which writes the values into them. Each input
    // takes its name from the entry of kFields at the same index.
    for (size_t i = 0; i < panel->inputs.size(); ++i)
        panel->inputs[i] = root.AddChild<engine::InputFieldView>(Adventure2SettingsPanel::kFields[i].name);
    panel->btnSave = root.AddChild<engine::ButtonView>("btnSave");
    panel->Show();
    // The panel's own defaults, before anything is stored.
    EXPECT_EQ(panel->GetRowCount(), 7);
    EXPECT_EQ(panel->GetAdsPointsCount(), 3);
    EXPECT_EQ(panel->GetChance00(), 65);
    EXPECT_EQ(panel->inputs[0]->text(), "7");

    panel->inputs[0]->SetText("9");
    // The panel asks only for a whole number and checks no range: -4 is stored here, although a
    // record with a negative tntRewardChance is unusable.
    panel->inputs[14]->SetText("-4");
    ASSERT_TRUE(panel->btnSave->Press());
    EXPECT_EQ(core::PlayerPrefs::GetInt("_rowCount"), 9);
    EXPECT_EQ(core::PlayerPrefs::GetInt("_tntRewardChance"), -4);
    // This field was not touched, yet it is stored with its default: a save writes the whole set.
    EXPECT_EQ(core::PlayerPrefs::GetInt("_chance_00"), 65);

    // One field that is no whole number abandons the whole save.
    panel->inputs[0]->SetText("10");
    // The faulty field comes after the changed row count. A save that stored each value as it read
    // it would already have written the 10.
    panel->inputs[5]->SetText("6x");
    EXPECT_FALSE(panel->SaveValuesToPrefs());
    EXPECT_EQ(core::PlayerPrefs::GetInt("_rowCount"), 9);
    // The map is made from the record in use, never from these values.
    MapFixture f;
    f.Make(1);
    // The store holds a row count of 9 by now, but the map has the 7 rows of the default record.
    EXPECT_EQ(f.map->_rowCount, 7);
}
