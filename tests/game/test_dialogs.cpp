#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppReviewManager.h"
#include "core/FadeAnimator.h"
#include "engine/Runtime.h"
#include "progress/InGameRewardsManager.h"
#include "services/ErrorsHandlerManager.h"
#include "services/RemoteConfigManager.h"
#include "support/BoardFixture.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"
#include "ui/DialogButtonRow.h"
#include "ui/DialogKey.h"
#include "ui/VictoryDialogControl.h"

using testsupport::BoardTest;
using namespace Spider;

namespace {

// Remembers every answer a dialog gave.
struct Answers : IDialogResult {
    std::vector<bool> got;
    void ReturnDialogResult(bool isOk) override { got.push_back(isOk); }
};

class DialogTest : public BoardTest {
protected:
    // The live board: a window resized across its shape builds the table again.
    Spider::BoardSPDR* Live() const { return run->gm()->board; }
    DialogControl* dialog() const { return Live()->Views().dialog; }
    std::string Phrase(const std::string& key) const {
        return run->gm()->localizationManager->GetPhrase(key);
    }
    void Back() {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Back;
        run->runtime->Inject(e);
        Cmd("frames 1");
    }
    static std::string Caption(const engine::ButtonView* b) {
        for (const auto& c : b->children())
            if (auto* t = dynamic_cast<engine::TextView*>(c.get())) return t->text;
        return {};
    }
    static engine::Color CaptionColor(const engine::ButtonView* b) {
        for (const auto& c : b->children())
            if (auto* t = dynamic_cast<engine::TextView*>(c.get())) return t->color;
        return {};
    }
    // Counter settings: points, time, moves, and the indicators' own switch.
    void Counters(bool points, bool time, bool moves, bool indicators = false) {
        store.SetInt("_IsPointsEnablied", points);
        store.SetInt("_IsTimerEnablied", time);
        store.SetInt("_IsMovesEnabled", moves);
        store.SetInt("_ShowIndicators", indicators);
    }
    void Win() {
        GameIndicators* indicators = Live()->Views().indicators;
        indicators->points->intValue = 620;
        indicators->moves->intValue = 88;
        indicators->timer->secondsP = 125;
        dialog()->ShowWinGame(indicators, "2");
    }
};

}  // namespace

// ------------------------------------------------------------------ message forms

TEST_F(DialogTest, TheButtonRowIsInsetByTheNumberOfShownButtons) {
    struct Case {
        bool cancel, promo;
        float inset;
    };
    const Case cases[] = {{false, false, 120}, {true, false, 60}, {false, true, 60}, {true, true, 20}};
    for (const Case& c : cases) {
        dialog()->Show("text", c.cancel, c.promo, nullptr);
        Cmd("frames 2");
        const int shown = 1 + c.cancel + c.promo;
        EXPECT_EQ(dialog()->btnsBox->ShownCount(), shown);
        EXPECT_FLOAT_EQ(dialog()->ButtonsInset(), c.inset) << shown << " buttons";
        // The buttons share the row between its insets.
        const engine::Rect panel = dialog()->dialogPanel->WorldRect();
        const engine::Rect ok = dialog()->btnOK->WorldRect();
        EXPECT_NEAR(ok.min.x - panel.min.x, c.inset, 0.5f) << shown << " buttons";
        const engine::ButtonView* last = c.promo    ? dialog()->btnPromo
                                         : c.cancel ? dialog()->btnCancel
                                                    : dialog()->btnOK;
        EXPECT_NEAR(panel.max.x - last->WorldRect().max.x, c.inset, 0.5f) << shown << " buttons";
    }
}

TEST_F(DialogTest, AnOpenDialogIsReportedAndKeepsTheTableOutOfReach) {
    EXPECT_TRUE(State()["dialog"].is_null());
    dialog()->ShowHeader("Are you sure?", "Question", true, false, nullptr);
    const auto shown = State()["dialog"];
    EXPECT_EQ(shown["header"], "Question");
    EXPECT_EQ(shown["text"], "Are you sure?");
    // The deal button lies under the dialog's cover; a card as well.
    const auto deal = Cmd("deal");
    EXPECT_FALSE(deal["ok"]) << deal.dump();
    EXPECT_FALSE(Cmd("tap C0 -1")["ok"]);
    EXPECT_TRUE(Cmd("button btnCancel")["ok"]);
    EXPECT_TRUE(State()["dialog"].is_null());
    EXPECT_TRUE(Cmd("deal")["ok"]);
}

TEST_F(DialogTest, TheFormsAnswerTheirCallerWithTheirOwnHeadersAndCaptions) {
    Answers answers;
    // A reset confirmation: its own header, a red OK caption, and cancel answers false.
    dialog()->ResetSettings(&answers);
    EXPECT_EQ(dialog()->header->text, Phrase(DialogKey::Dialog_Reset));
    EXPECT_EQ(dialog()->text->text, Phrase(DialogKey::Dialog_ResetConfirmation));
    EXPECT_EQ(Caption(dialog()->btnOK), Phrase(DialogKey::Dialog_Yes));
    EXPECT_EQ(CaptionColor(dialog()->btnOK), DialogControl::kCriticalColor);
    ASSERT_TRUE(Cmd("button btnCancel")["ok"]);
    // A yes/no question: black caption, OK answers true.
    dialog()->ShowYesNo("Go on?", &answers);
    EXPECT_EQ(dialog()->header->text, Phrase(DialogKey::Dialog_Hello));
    EXPECT_EQ(CaptionColor(dialog()->btnOK), DialogControl::kCaptionColor);
    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    EXPECT_EQ(answers.got, (std::vector<bool>{false, true}));
    EXPECT_FALSE(dialog()->IsOpen());

    // A failing answer is written to the log and swallowed; the dialog is gone.
    struct Failing : IDialogResult {
        void ReturnDialogResult(bool) override { throw std::runtime_error("no answer"); }
    } failing;
    engine::Log::ClearRecent();
    dialog()->ShowYesNo("Again?", &failing);
    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    EXPECT_FALSE(dialog()->IsOpen());
    bool logged = false;
    for (const auto& line : engine::Log::Recent())
        logged |= line.find("[Dialog.OnOkClick]  error = no answer") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(DialogTest, TheDialogFadesInAndOut) {
    dialog()->ShowNoMoves();
    EXPECT_FLOAT_EQ(dialog()->opacity(), 0);
    EXPECT_TRUE(dialog()->inFadeIn());
    Wait(1.0 / dialog()->fadeSpeed + 2 * kFrame);
    EXPECT_FLOAT_EQ(dialog()->opacity(), 1);
    EXPECT_FALSE(dialog()->IsFading());
    // Continue: the dialog fades out for 0.1 s and is then gone, the table untouched.
    const std::string before = Col(0);
    ASSERT_TRUE(Cmd("button btnPromo")["ok"]);
    EXPECT_TRUE(dialog()->inFadeOut());
    EXPECT_TRUE(dialog()->IsOpen());
    Wait(DialogControl::kContinueClose + kFrame);
    EXPECT_FALSE(dialog()->IsOpen());
    EXPECT_EQ(Col(0), before);
}

TEST_F(DialogTest, TheBackKeyClosesTheOpenDialogFirst) {
    Answers answers;
    Wait(0.3);  // the table has come out of the black
    dialog()->ShowYesNo("Leave?", &answers);
    Cmd("frames 10");
    Back();
    EXPECT_EQ(answers.got, std::vector<bool>{false});  // the way out of a question is its cancel
    EXPECT_FALSE(dialog()->IsOpen());
    EXPECT_EQ(State()["scene"], "Board");
    EXPECT_NE(run->gm()->GetCurAnimation()->lastTrigger(), "ToBlack");  // no scene change began
    EXPECT_EQ(run->gm()->GetCurAnimation()->alpha(), 0);
    // With no dialog open the key leaves the board as before.
    Back();
    EXPECT_EQ(run->gm()->GetCurAnimation()->lastTrigger(), "ToBlack");
}

// ------------------------------------------------------------------ victory

TEST_F(DialogTest, TheVictoryTextsFollowTheThreeCounterSettings) {
    store.SetInt("_StatisticsBestPoints2", 700);
    store.SetInt("_StatisticsBestTime2", 3725);
    store.SetInt("_StatisticsLeastMoves2", 80);
    const std::string points = Phrase(DialogKey::Dialog_pointsCountCaption);
    const std::string time = Phrase(DialogKey::Dialog_timerCaption);
    const std::string moves = Phrase(DialogKey::Dialog_movesCountCaption);
    struct Case {
        bool points, time, moves;
        std::string current, best;
    };
    const Case cases[] = {
        {true, true, true, points + ": 620\n" + time + ": 2:05\n" + moves + ": 88",
         points + ": 700\n" + time + ": 1:02:05\n" + moves + ": 80"},
        {false, false, true, moves + ": 88", moves + ": 80"},  // no line break after the moves
        {true, false, false, points + ": 620\n", points + ": 700\n"},
        {false, true, false, time + ": 2:05\n", time + ": 1:02:05\n"},
    };
    for (const Case& c : cases) {
        Counters(c.points, c.time, c.moves);
        Win();
        EXPECT_TRUE(dialog()->victoryShown());
        EXPECT_FALSE(dialog()->dialogPanel->activeSelf());
        EXPECT_EQ(dialog()->vict_currresultheader->text, Phrase(DialogKey::Dialog_CurResult));
        EXPECT_EQ(dialog()->vict_currentresult->text, c.current);
        EXPECT_EQ(dialog()->vict_bestresultheader->text, Phrase(DialogKey::Dialog_BestResult));
        EXPECT_EQ(dialog()->vict_bestresult->text, c.best);
        EXPECT_TRUE(dialog()->victoryControl->ResultsShown());
        EXPECT_EQ(State()["dialog"]["text"], c.current);
    }
    // No counter setting and no indicators: the plain victory message alone.
    Counters(false, false, false, false);
    Win();
    EXPECT_FALSE(dialog()->victoryControl->ResultsShown());
    EXPECT_TRUE(dialog()->victoryControl->victoryText->activeSelf());
    EXPECT_EQ(dialog()->victoryControl->victoryText->text, Phrase(DialogKey::VictoryMessage));
    EXPECT_EQ(State()["dialog"]["text"], Phrase(DialogKey::VictoryMessage));
    // The indicators' switch alone brings the result boxes back.
    Counters(false, false, false, true);
    Win();
    EXPECT_TRUE(dialog()->victoryControl->ResultsShown());
}

// The victory panel is as tall as its results: no empty band between the
// lines and the experience line over the buttons, in either shape.
TEST_F(DialogTest, TheVictoryPanelFitsItsResultsWithoutAnEmptyBand) {
    for (const engine::Vec2 window : {engine::Vec2{1280, 720}, engine::Vec2{720, 1280}}) {
        run->backend.SetWindowSize(window);
        Cmd("frames 5");
        for (const auto [lines, xp] : {std::pair{3, true}, {1, true}, {3, false}}) {
            SCOPED_TRACE(std::to_string(lines) + " lines in " + std::to_string(int(window.x)) + "x" +
                         std::to_string(int(window.y)) + (xp ? " with" : " without") + " experience");
            run->gm()->remoteConfig->_isXpEnabled = xp;
            Counters(true, lines == 3, lines == 3);
            Win();
            Cmd("frames 2");
            const engine::Rect panel = dialog()->victoryPanel->WorldRect();
            const engine::Rect body = dialog()->vict_currentresult->WorldRect();
            // What lies under the lines: the experience line, or else the buttons.
            const engine::Rect coins =
                (xp ? static_cast<engine::View*>(dialog()->vict_coins) : dialog()->vict_btnOK)->WorldRect();
            const float lineHeight = 32 * dialog()->vict_currentresult->WorldScale().y;
            EXPECT_GE(body.Height(), lines * lineHeight) << "room for every line";
            EXPECT_LE(body.min.y - coins.max.y, 0.75f * lineHeight)
                << "no empty band over what is under them";
            EXPECT_LE(body.Height(), (lines + 1) * lineHeight) << "nor under the lines";
            const engine::Rect screen = run->runtime->SceneRoot()->WorldRect();
            EXPECT_TRUE(screen.Contains(panel.min) && screen.Contains(panel.max));
        }
    }
}

TEST_F(DialogTest, TheExperienceLineShowsOnlyWhileExperienceIsCounted) {
    Counters(true, true, true);
    auto* remote = run->gm()->remoteConfig;
    remote->_isXpEnabled = false;
    Win();
    EXPECT_FALSE(dialog()->vict_coins->activeSelf());
    remote->_isXpEnabled = true;
    Win();
    EXPECT_TRUE(dialog()->vict_coins->activeSelf());
    EXPECT_EQ(dialog()->vict_coins->text,
              "XP: +" + run->gm()->inGameRewardsManager->GetExperiencePerGame("2"));
    // In the player's language.
    store.SetInt("_Language", 1);
    run->gm()->localizationManager->Load();
    Win();
    EXPECT_EQ(dialog()->vict_coins->text,
              "Опыт: +" + run->gm()->inGameRewardsManager->GetExperiencePerGame("2"));
}

// The invitation to rate the game comes on the eleventh victory, and only where
// the build has a store page to rate it on.
TEST_F(DialogTest, TheRatingInvitationComesOnTheEleventhVictoryOnly) {
    for (const std::string link : {"https://store.test/spider", ""}) {
        SCOPED_TRACE(link.empty() ? "no review link" : "a review link");
        store.DeleteKey("TotalWins");
        run->gm()->appReviewManager->reviewLink = link;
        const bool invites = !link.empty();
        for (int victory = 1; victory <= 14; ++victory) {
            Win();
            const bool invited = invites && victory == 11;
            EXPECT_EQ(dialog()->vict_btnPromo->activeSelf(), invited) << "victory " << victory;
            EXPECT_TRUE(dialog()->vict_btnOK->activeSelf());
            EXPECT_FALSE(dialog()->vict_btnCancel->activeSelf());
            EXPECT_FLOAT_EQ(dialog()->ButtonsInset(), invited ? 60 : 120);
            EXPECT_EQ(store.GetInt("TotalWins", -1), std::min(victory, 12)) << "victory " << victory;
        }
    }
}

TEST_F(DialogTest, AWonGameEndsOnTheVictoryPanelWhoseButtonDealsANewGame) {
    Counters(true, false, true);
    std::vector<std::string> drops;
    for (char s : {'S', 'S', 'H', 'H', 'D', 'D', 'C'}) drops.push_back(Run(s));
    Lay({Run('C', "KQJT98765432"), "AC1"}, {}, drops);
    ASSERT_TRUE(Cmd("drag C1 0 C0")["ok"]);
    Wait(kRunLeaves);
    auto s = State();
    ASSERT_TRUE(s["win"]);
    ASSERT_FALSE(s["dialog"].is_null()) << s.dump();
    EXPECT_EQ(s["dialog"]["header"], Phrase(DialogKey::Dialog_Victory));
    EXPECT_EQ(s["dialog"]["text"], Phrase(DialogKey::Dialog_pointsCountCaption) + ": 599\n" +
                                       Phrase(DialogKey::Dialog_movesCountCaption) + ": 1");
    EXPECT_EQ(Caption(dialog()->vict_btnOK), Phrase(DialogKey::Dialog_Continue));
    // The first win is the rule's best: the panel shows it there too, not zeros.
    EXPECT_EQ(dialog()->vict_bestresult->text, Phrase(DialogKey::Dialog_pointsCountCaption) + ": 599\n" +
                                                   Phrase(DialogKey::Dialog_movesCountCaption) + ": 1");

    const auto pressed = Cmd("button vict_btnOK");
    ASSERT_TRUE(pressed["ok"]) << pressed.dump();
    Wait(0.5);
    s = State();
    EXPECT_FALSE(s["win"]);
    EXPECT_TRUE(s["dialog"].is_null());
    EXPECT_EQ(s["moves"], 0);
    EXPECT_EQ(s["points"], 500);
    size_t onTable = 0;
    for (const auto& c : s["columns"]) onTable += c.get<std::string>().size() / 3;
    EXPECT_EQ(onTable, 54u);         // a fresh deal
    EXPECT_TRUE(Cmd("deal")["ok"]);  // and it can be played

    // The back key on the victory panel leads to a new game just the same.
    Lay({Run('C', "KQJT98765432"), "AC1"}, {}, drops);
    ASSERT_TRUE(Cmd("drag C1 0 C0")["ok"]);
    Wait(kRunLeaves);
    ASSERT_TRUE(dialog()->victoryShown());
    Back();
    Wait(0.5);
    EXPECT_FALSE(State()["win"]);
    EXPECT_EQ(State()["scene"], "Board");
}

// ------------------------------------------------------------------ the error dialog

TEST_F(DialogTest, AnErrorOpensOneDialogWhoseAnswerStartsTheTableOver) {
    ErrorsHandlerManager* errors = run->gm()->errors;
    Lay({"KS1", "QS1"});
    ASSERT_TRUE(board->PlayerMove(At(1, 0), board->colomns[0]));
    ASSERT_EQ(Moves(), 1);

    // A warning is kept, but shows nothing.
    errors->HandleException("[Somewhere]", "trace of a warning", core::LogWarning);
    EXPECT_EQ(store.GetString(ErrorKey::LastError), "trace of a warning");
    // The game clock's time, stored in one form whatever the language, to be shown in the player's.
    EXPECT_EQ(store.GetString(ErrorKey::LastDate), "2026-12-24 10:00:00");
    EXPECT_TRUE(TextForms::ReadStamp(store.GetString(ErrorKey::LastDate)).has_value());
    EXPECT_TRUE(State()["dialog"].is_null());

    // An error opens the dialog; a second one only updates the stored trace.
    errors->HandleException("[StartNewGame]", "first trace", core::LogError);
    errors->HandleException("[DealCard]", "second trace", core::LogError);
    EXPECT_TRUE(errors->inProcess);
    EXPECT_EQ(store.GetString(ErrorKey::LastError), "second trace");
    const auto shown = State()["dialog"];
    EXPECT_EQ(shown["header"], Phrase(DialogKey::Dialog_Attention));
    EXPECT_EQ(shown["text"],
              Phrase(ErrorKey::Header) + "\n[StartNewGame]\n" + Phrase(ErrorKey::PleaseSendAMessage));
    EXPECT_FALSE(dialog()->btnCancel->activeSelf());
    EXPECT_FALSE(dialog()->btnPromo->activeSelf());
    EXPECT_EQ(Caption(dialog()->btnOK), Phrase(DialogKey::Dialog_Yes));

    // The answer: normal speed, the saved game gone and a fresh table dealt.
    run->runtime->time().timeScale = 0;
    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    EXPECT_FALSE(errors->inProcess);
    EXPECT_EQ(run->runtime->time().timeScale, 1);
    Wait(0.7);
    const auto s = State();
    EXPECT_TRUE(s["dialog"].is_null());
    EXPECT_EQ(s["moves"], 0);
    EXPECT_EQ(s["log"], "");
    EXPECT_NE(s["columns"][0], "KS1QS1");
    EXPECT_TRUE(board->view()->activeSelf());
    EXPECT_TRUE(Cmd("deal")["ok"]);
    // The next error may open the dialog again.
    errors->HandleException("[Later]", "trace", core::LogError);
    EXPECT_FALSE(State()["dialog"].is_null());
}

TEST_F(DialogTest, WithoutABoardTheErrorAnswerStillEndsAndGivesUpTheSavedGame) {
    ErrorsHandlerManager* errors = run->gm()->errors;
    ASSERT_FALSE(store.GetString("_currentDealID_2").empty());
    run->gm()->board = nullptr;  // as on a screen without a table
    errors->inProcess = true;
    errors->ReturnDialogResult(true);
    EXPECT_FALSE(errors->inProcess);
    EXPECT_EQ(store.GetString("_currentDealID_2"), "");
}

// ------------------------------------------------------------------ the shade

TEST_F(DialogTest, APanelChangeThroughTheShadeShowsTheComingPanelAtItsEnd) {
    core::FadeAnimator* shade = run->gm()->GetCurAnimation();
    ASSERT_NE(shade, nullptr);
    engine::View* leaving = board->view()->AddChild<engine::View>("Leaving");
    engine::View* coming = board->view()->AddChild<engine::View>("Coming");
    coming->SetActive(false);
    shade->pauseTime = 1;
    shade->FadeInFadeOut(leaving, coming);
    EXPECT_TRUE(shade->inFadeIn());
    Wait(1.05);
    EXPECT_FALSE(leaving->activeSelf());  // hidden after the first step
    EXPECT_FALSE(coming->activeSelf());
    EXPECT_FLOAT_EQ(shade->alpha(), 1);
    Wait(1.1);  // 2.15 s in
    EXPECT_TRUE(shade->inFadeOut());
    EXPECT_FALSE(coming->activeSelf());
    Wait(0.1);  // 2.25 s: the change is over
    EXPECT_TRUE(coming->activeSelf());
    EXPECT_FALSE(shade->Busy());
    EXPECT_FLOAT_EQ(shade->alpha(), 0);
}

TEST_F(DialogTest, TheShadesLogoIsSmallerInPortrait) {
    core::FadeAnimator* shade = run->gm()->GetCurAnimation();
    engine::View* logo = board->view()->AddChild<engine::View>("Logo");
    shade->logo = logo;
    for (const auto& [orientation, side] : {std::pair{0, 300.0f}, {1, 350.0f}, {2, 350.0f}}) {
        store.SetInt("_Orientation", orientation);
        shade->SetLogoSize();
        EXPECT_EQ(logo->rect.sizeDelta.x, side) << orientation;
        EXPECT_EQ(logo->rect.sizeDelta.y, side) << orientation;
    }
    shade->logo = nullptr;
}
