// Any deal by its number: the question of the board menu, the number in the
// help and on the clipboard, and `--deal` on the command line.
#include <gtest/gtest.h>

#include "app/Host.h"
#include "deals/DataBaseManager.h"
#include "deals/DealOfTheDay.h"
#include "deals/Deals.h"
#include "progress/StatisticsManager.h"
#include "spider/BoardMenu.h"
#include "spider/DealById.h"
#include "support/BoardFixture.h"
#include "text/LocalizationManager.h"

namespace {

namespace DealById = Spider::DealById;

TEST(DealByIdClean, ANumberIsReadAsAPlayerTypesIt) {
    struct Case {
        const char* typed;
        const char* id;  // nullptr: not a number
    };
    const Case cases[] = {{"433318539", "433318539"},
                          {"  433318539 ", "433318539"},
                          {"#-1250", "-1250"},
                          {"12 34", "1234"},
                          {"", nullptr},
                          {"abc", nullptr},
                          {"-", nullptr},
                          {"12-3", nullptr},
                          {"1234567890123", nullptr},
                          // The shown (unsigned) form names the stored (signed) id.
                          {"4294967295", "-1"},
                          {"3629580523", "-665386773"},
                          {"2147483648", "-2147483648"},
                          {"2147483647", "2147483647"},
                          {"0042", "42"},
                          // Beyond 32 bits no deal has the number: told as unknown.
                          {"4294967296", "4294967296"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto id = DealById::Clean(c.typed);
        ASSERT_EQ(id.has_value(), c.id != nullptr);
        if (id) EXPECT_EQ(*id, c.id);
    }
}

TEST(DealByIdShown, APlayerSeesNoNegativeNumberAndTypesBackWhatHeSees) {
    struct Case {
        const char* id;
        const char* shown;
        bool typedBack;  // the shown form, typed, names the id again
    };
    const Case cases[] = {{"433318539", "433318539", true},
                          {"-665386773", "3629580523", true},
                          {"-1", "4294967295", true},
                          {"-2147483648", "2147483648", true},
                          {"0", "0", true},
                          // Not a stored hash: shown as it stands.
                          {"abc", "abc", false},
                          {"", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(DealById::Shown(c.id), c.shown);
        if (c.typedBack) EXPECT_EQ(DealById::Clean(c.shown).value_or(""), c.id);
    }
}

TEST(DealByIdArgs, TheCommandLineNamesADeal) {
    const char* argv[] = {"spider", "--headless", "--deal", "-42"};
    app::Options o;
    std::string error;
    ASSERT_TRUE(app::ParseArgs(4, const_cast<char**>(argv), o, error)) << error;
    EXPECT_EQ(o.deal, "-42");
    const char* missing[] = {"spider", "--deal"};
    EXPECT_FALSE(app::ParseArgs(2, const_cast<char**>(missing), o, error));
}

class DealByIdTest : public testsupport::BoardTest {
protected:
    Spider::Deal Shipped(const std::string& rule, size_t at = 0) {
        const auto& ids = Spider::DealOfTheDay::ShippedIds(run->gm()->dataBaseManager->backupFile, rule);
        auto d = run->gm()->dataBaseManager->SuccessDeals()->getDealById(ids.at(at));
        EXPECT_TRUE(d.has_value());
        return d.value_or(Spider::Deal{});
    }
    // The board menu's entry, the number typed, and the question's answer.
    // With `enter`, the number is played by Enter in the field instead of the button.
    nlohmann::json Ask(const std::string& typed, bool enter = false) {
        EXPECT_TRUE(Cmd("menu")["ok"]);
        EXPECT_TRUE(Cmd("button btnDealByNumber")["ok"]);
        // The question hands the field the focus: the number is typed at once.
        if (!typed.empty()) EXPECT_TRUE(Cmd("type " + typed)["ok"]);
        auto r = Cmd(enter ? "key Enter" : "button btnDealByIdOK");
        Wait(0.3);
        return r;
    }
    bool QuestionOpen() const {
        auto* v = run->runtime->SceneRoot()->Find("DealByIdShade");
        return v && v->ActiveInHierarchy();
    }
    int Played(const std::string& rule) const {
        return run->gm()->statisticsManager->GetStatisticInt("_StatisticsGamesPlayed", rule, 0);
    }
    std::string Message() const {
        auto* t = dynamic_cast<engine::TextView*>(run->runtime->SceneRoot()->Find("Message"));
        return t ? t->text : "";
    }
};

TEST_F(DealByIdTest, ADealStartedByItsNumberLaysOutExactlyItsStartPosition) {
    struct Case {
        const char* name;
        std::string rule;
        bool sameRule;
        bool enter;
    };
    const Case cases[] = {{"a deal of another rule", "0", false, false},
                          {"a deal of the rule in play", "2", true, false},
                          {"a number played by Enter", "1", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.SetInt("_Rule", 2);
        board->StartNewGame();
        ASSERT_TRUE(Cmd("deal")["ok"]);  // a game under way
        const std::string before = board->deal.id;
        const int played = Played("2");
        const Spider::Deal record = Shipped(c.rule, 7);
        ASSERT_TRUE(Ask(record.id, c.enter)["ok"]);
        EXPECT_FALSE(QuestionOpen());
        const auto s = State();
        EXPECT_EQ(s["rule"], c.rule);
        EXPECT_EQ(s["dealId"], record.id);
        EXPECT_EQ(s["columns"].get<std::vector<std::string>>(), record.StartColomns);
        EXPECT_EQ(s["stock"].get<std::vector<std::string>>(), record.StartFoundations);
        EXPECT_EQ(s["log"], "");
        EXPECT_EQ(s["moves"], 0);
        if (c.sameRule) {
            EXPECT_EQ(Played("2"), played + 1);  // given up as a new game gives it up
        } else {
            // The four-suit game stays saved, to be resumed.
            EXPECT_EQ(Played("2"), played);
            EXPECT_EQ(store.GetString("_currentDealID_2"), before);
        }
    }
}

TEST_F(DealByIdTest, AnUnknownNumberIsToldAndTheGameGoesOn) {
    ASSERT_TRUE(Cmd("deal")["ok"]);
    const auto before = State();
    const int played = Played("2");
    struct Case {
        const char* typed;
        const char* key;
    };
    const Case cases[] = {{"1", "DealById_Unknown"}, {"no-such", "DealById_NotANumber"}};
    for (const Case& c : cases)
        for (const bool enter : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (enter ? " by Enter" : " by OK"));
            ASSERT_FALSE(DealById::Find(run->gm(), c.typed).has_value());
            ASSERT_TRUE(Ask(c.typed, enter)["ok"]);
            EXPECT_TRUE(QuestionOpen());  // the player may type again
            std::string expected = Spider::Phrase(c.key);
            expected.replace(expected.find("{0}"), 3, c.typed);
            EXPECT_EQ(Message(), expected);
            // ... at once: the field has the keys again.
            auto* field =
                dynamic_cast<engine::InputFieldView*>(run->runtime->SceneRoot()->Find("inputDealId"));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(run->runtime->input().FocusedInput(), field);
            ASSERT_TRUE(Cmd("type 9")["ok"]);
            EXPECT_EQ(field->text(), std::string(c.typed) + "9");
            const auto now = State();
            for (const char* field : {"columns", "stock", "log", "moves", "dealId", "rule"})
                EXPECT_EQ(now[field], before[field]) << field;
            EXPECT_EQ(Played("2"), played);
            ASSERT_TRUE(Cmd("key Escape")["ok"]);  // the back key closes the question, not the board
            EXPECT_FALSE(QuestionOpen());
            EXPECT_EQ(State()["scene"], "Board");
        }
    // No number at all: a new deal, as the menu's new game.
    ASSERT_TRUE(Ask("")["ok"]);
    EXPECT_NE(State()["dealId"], before["dealId"]);
    EXPECT_EQ(Played("2"), played + 1);
}

TEST_F(DealByIdTest, TheHelpShowsAndCopiesTheNumberWhichThenFindsEvenARandomDeal) {
    // Difficulty 2 deals at random: such a deal is in no table, and once the
    // next game has replaced its saved game it is found only if it was kept.
    board->StartNewGame();
    const std::string forgotten = board->deal.id;
    board->NewGameConfirm();
    EXPECT_FALSE(DealById::Find(run->gm(), forgotten).has_value());

    // A deal whose stored id is negative: the player sees its unsigned form.
    for (int i = 0; i < 40 && board->deal.id.rfind('-', 0) != 0; ++i) board->NewGameConfirm();
    const Spider::Deal dealt = board->deal;
    ASSERT_TRUE(dealt.isRandom);
    ASSERT_EQ(dealt.id.rfind('-', 0), 0u) << "no deal with a negative id in 40 new games";
    const std::string shown = DealById::Shown(dealt.id);
    board->Views().help->Show();
    Cmd("frames 1");
    auto* number = dynamic_cast<engine::TextView*>(run->runtime->SceneRoot()->Find("DealNumber"));
    ASSERT_NE(number, nullptr);
    EXPECT_NE(number->text.find(shown), std::string::npos) << number->text;
    EXPECT_EQ(number->text.find('-'), std::string::npos) << number->text;
    ASSERT_TRUE(Cmd("button btnCopyDealId")["ok"]);
    EXPECT_EQ(Cmd("clipboard")["text"], shown);
    EXPECT_TRUE(board->Views().help->IsShown());  // the copy does not close the help
    board->Views().help->ClosePanel();

    // Either form, typed, opens the same deal.
    for (const std::string& typed : {shown, dealt.id}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(Cmd("deal")["ok"]);
        board->NewGameConfirm();
        ASSERT_NE(board->deal.id, dealt.id);
        ASSERT_TRUE(Ask(typed)["ok"]);
        EXPECT_EQ(State()["dealId"], dealt.id);
        EXPECT_EQ(State()["columns"].get<std::vector<std::string>>(), dealt.StartColomns);
    }
}

TEST_F(DealByIdTest, ADealAskedForBeforeTheTableOpensStartsWithIt) {
    const Spider::Deal record = Shipped("1", 3);
    DealById::Ask({record.id, std::nullopt});
    Start();
    Cmd("frames 2");
    EXPECT_EQ(board->deal.id, record.id);
    EXPECT_EQ(board->rule, "1");
    EXPECT_FALSE(DealById::HasRequest());
    // The command line takes the number as the player saw it, too.
    const Spider::Deal other = Shipped("0", 5);
    DealById::Ask({DealById::Shown(other.id), std::nullopt});
    Start();
    Cmd("frames 2");
    EXPECT_EQ(board->deal.id, other.id);

    DealById::Ask({"7", std::nullopt});  // no such deal: said on the table, the game kept
    const auto before = State();
    Start();
    Cmd("frames 2");
    EXPECT_EQ(board->deal.id, before["dealId"].get<std::string>());
    std::string expected = Spider::Phrase("DealById_Unknown");
    expected.replace(expected.find("{0}"), 3, "7");
    EXPECT_EQ(State()["notice"], expected);
}

}  // namespace
