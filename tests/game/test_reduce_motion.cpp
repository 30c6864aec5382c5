// "Reduce motion" and the animation speed: with less motion no card is away
// from its place longer than a tenth of a second, a refused card tints
// instead of shaking and a won game opens a still victory panel; the speed
// sets the table's pauses from the first game on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "spider/Demo.h"
#include "spider/Motion.h"
#include "support/BoardFixture.h"
#include "ui/EndGameAnimation.h"

using Spider::Card;
using Spider::CardControl;
using testsupport::BoardTest;

namespace {

class MotionTest : public BoardTest {
protected:
    bool reduced = true;
    void Settings() override {
        BoardTest::Settings();
        store.SetInt(Spider::Motion::kReduceMotion, reduced ? 1 : 0);
    }
    void Restart(bool reduce) {
        reduced = reduce;
        Settings();
        Start();
    }
    void Frame(int n = 1) { run->runtime->RunFrames(n); }

    // Runs an action and the frames after it; answers the longest time, in
    // frames, that any card on the table spent away from its place, faded, or
    // gliding, in one stretch.
    int LongestAway(const std::function<void()>& act, int frames = 150) {
        std::map<const Card*, int> away;
        int longest = 0;
        act();
        for (int f = 0; f < frames; ++f) {
            Frame();
            for (const Card* c : board->pack) {
                const CardControl* cc = c->cardControl;
                if (!cc || !cc->view() || c->pile() == board->stock) continue;
                const bool off = cc->isMove || cc->view()->rect.anchoredPosition != cc->target ||
                                 cc->FadeOpacity() < 1 || cc->turnAngle != 0;
                int& n = away[c];
                n = off ? n + 1 : 0;
                longest = std::max(longest, n);
            }
        }
        return longest;
    }
};

TEST_F(MotionTest, NoCardIsAwayFromItsPlaceLongerThanATenthOfASecond) {
    // 0.1 s at the table's 60 frames a second.
    constexpr int kTenth = 6;
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // Each action straight on the table, so that every frame after it is watched.
    const Case cases[] = {
        {"a tap's move", [this] { board->PlayerClick(At(1, 0)); }},
        {"a dealt row", [this] { board->DealFoundation(); }},
        {"undo of the row", [this] { board->OnUndoButton(); }},
        {"a dragged card let go",
         [this] {
             CardControl* c = At(0, -1)->cardControl;
             c->view()->rect.anchoredPosition = c->target + engine::Vec2{300, -200};
             c->MoveBackToPosition();
         }},
        {"a completed run leaving", [this] { board->PlayerMove(At(4, 0), board->colomns[3]); }},
    };
    for (const bool reduce : {true, false}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
        Restart(reduce);
        const std::string row = "2C03C04C05C06C07C08C09C0TC0JC0";
        Lay({"9H18S1", "7S1", "", Run('D', "KQJT98765432"), "AD1", "", "", "", "", ""},
            {"", "", "", "", row});
        board->pauseTime = 0.1f;
        Wait(0.5);
        int slowest = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const int n = LongestAway([&] { c.act(); });
            slowest = std::max(slowest, n);
            if (reduce) EXPECT_LE(n, kTenth);
        }
        if (!reduce) EXPECT_GT(slowest, kTenth) << "with full motion the cards glide";
    }
}

// The moves the game makes for the player, the finish and a demonstration,
// cut their cards to their places as the player's own do.
TEST_F(MotionTest, TheFinishAndADemonstrationMoveTheirCardsWithoutGliding) {
    constexpr int kTenth = 6;
    for (const char* command : {"finish", "demo"}) {
        for (const bool reduce : {true, false}) {
            SCOPED_TRACE(std::string(command) + (reduce ? ", reduce motion" : ", full motion"));
            Restart(reduce);
            std::vector<std::string> drops;
            for (char suit : {'S', 'S', 'H', 'H', 'D', 'D', 'C'}) drops.push_back(Run(suit));
            // Three moves to the last run: every card face up and the stock empty.
            Lay({Run('C', "KQJT9876"), "5C1", "4C13C1", "2C1AC1"}, {}, drops);
            board->SaveGame();
            Frame();
            const int n = LongestAway(
                [&] {
                    ASSERT_TRUE(Cmd(command)["ok"]);
                    ASSERT_TRUE(Cmd("solver-wait 30")["ok"]);
                },
                6 * 60);
            EXPECT_TRUE(board->WIN()) << "the line was played to the end";
            if (reduce)
                EXPECT_LE(n, kTenth);
            else
                EXPECT_GT(n, kTenth) << "with full motion the cards glide";
        }
    }
}

TEST_F(MotionTest, ARefusedCardTintsInsteadOfShaking) {
    // A king with no empty column: nowhere to go.
    Lay({"KH1", "KS1", "9C1", "9C1", "8D1", "8D1", "7H1", "7H1", "6S1", "6S1"});
    Wait(0.5);
    CardControl* king = At(0, 0)->cardControl;
    const engine::Vec2 at = king->view()->rect.anchoredPosition;
    Cmd("tap C0 0");
    EXPECT_TRUE(king->isRefused());
    EXPECT_FALSE(king->isShaked());
    auto* face = dynamic_cast<engine::ImageView*>(king->view()->FindChild("Face"));
    auto* plain = dynamic_cast<engine::ImageView*>(king->view()->FindChild("Background"));
    const engine::Color shown = face && face->activeSelf() ? face->color : plain->color;
    EXPECT_EQ(shown, CardControl::kRefusalTint);
    for (int f = 0; f < 10; ++f) {
        Frame();
        EXPECT_EQ(king->view()->rect.anchoredPosition, at) << "frame " << f;
    }
    Wait(Spider::Motion::kRefusalSeconds);
    EXPECT_FALSE(king->isRefused());
    const engine::Color after = face && face->activeSelf() ? face->color : plain->color;
    EXPECT_EQ(after, engine::Color::White());
}

TEST_F(MotionTest, AWonGameOpensAStillVictoryPanelWithoutItsShow) {
    for (const bool reduce : {true, false}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
        Restart(reduce);
        store.SetInt("_Animatioin", Spider::EndGameAnimation::Square);
        std::vector<std::string> drops;
        for (char s : {'S', 'S', 'H', 'H', 'D', 'D', 'C'}) drops.push_back(Run(s));
        Lay({Run('C', "KQJT98765432"), "AC1"}, {}, drops);
        ASSERT_TRUE(Cmd("drag C1 0 C0")["ok"]);
        bool showed = false, victory = false;
        double seconds = 0;
        for (int f = 0; f < 8 * 60 && !victory; ++f) {
            Frame();
            seconds += kFrame;
            showed = showed || board->Views().animation->IsPlaying() ||
                     (board->Views().animation->locedPanel &&
                      board->Views().animation->locedPanel->ActiveInHierarchy());
            victory = board->Views().dialog->IsOpen() && board->Views().dialog->victoryShown();
        }
        ASSERT_TRUE(victory);
        EXPECT_TRUE(board->WIN());
        if (reduce) {
            EXPECT_FALSE(showed) << "no show of cards";
            EXPECT_LT(seconds, 2 * kPause + 0.2) << "the panel follows the last run's removal at once";
            // The completed runs lie still where they are.
            for (Spider::Pile* d : board->drops) EXPECT_EQ(d->cards.size(), 13u);
        } else {
            EXPECT_TRUE(showed);
        }
    }
}

TEST_F(MotionTest, TheAnimationSpeedSetsTheTablesPausesFromTheFirstGame) {
    struct Case {
        int speed;
        double pause, step;
    };
    const Case cases[] = {{0, 0.9, 0.375}, {1, 0.6, 0.25}, {2, 0.3, 0.125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        store.SetInt("_AnimationSpeed", c.speed);
        Start();
        EXPECT_NEAR(startPause, c.pause, 1e-6) << "the pause of removals and undo as the board started";
        auto* demo = board->view()->GetComponent<Spider::Demo>();
        ASSERT_NE(demo, nullptr);
        EXPECT_NEAR(demo->stepPause, c.step, 1e-6) << "the demonstration's beat between moves";
        EXPECT_NEAR(Spider::Motion::StepSeconds(Spider::Motion::Speed()), c.step, 1e-6) << "the finish's";
    }
}

TEST_F(MotionTest, ADealtRowArrivesSoonerAtAFasterSpeed) {
    int previous = 1 << 20;
    for (const int speed : {0, 1, 2}) {
        SCOPED_TRACE(speed);
        reduced = false;
        Settings();
        store.SetInt("_AnimationSpeed", speed);
        Start();
        const std::string row = "2C03C04C05C06C07C08C09C0TC0JC0";
        Lay({"9H1", "8S1", "7D1", "6C1", "5H1", "4S1", "3D1", "2C1", "AH1", "KS1"}, {"", "", "", "", row});
        Wait(1);
        const int frames = LongestAway([&] { board->DealFoundation(); });
        EXPECT_LT(frames, previous);
        previous = frames;
    }
}

}  // namespace
