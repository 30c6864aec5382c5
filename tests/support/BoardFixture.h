#pragma once
// A started game on its table, with helpers to lay out a position by hand.
#include <string>
#include <vector>

#include "deals/Deal.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Pile.h"
#include "support/GameFixture.h"
#include "ui/DialogControl.h"

namespace testsupport {

class BoardTest : public GameTest {
protected:
    std::unique_ptr<GameRun> run;
    Spider::BoardSPDR* board = nullptr;

    // Settings a table test starts from: four suits, the table deals, no
    // animation, quick pauses, automatic move on, automatic hint off.
    virtual void Settings() {
        store.SetInt("_Rule", 2);
        store.SetInt("_Difficulty", 2);
        store.SetInt("_AutoMove", 1);
        store.SetInt("_AutoHint", 0);
        store.SetInt("_Animatioin", 0);
        store.SetInt("_AnimationSpeed", 2);
        store.SetInt("_Orientation", 1);
        // The game has run before, so the first run's help is not over the table.
        store.SetInt("isFirstRun", 0);
        store.SetInt("isFirstRun5.10", 0);
    }

    void SetUp() override {
        GameTest::SetUp();
        Settings();
        Start();
    }
    void TearDown() override {
        run.reset();
        GameTest::TearDown();
    }

    // A new run of the application over the same store.
    void Start() {
        board = nullptr;
        run.reset();
        run = std::make_unique<GameRun>();
        auto r = run->Cmd("start");
        ASSERT_TRUE(r["ok"]) << r.dump();
        ASSERT_EQ(r["scene"], "Board");
        board = run->gm()->board;
        ASSERT_NE(board, nullptr);
        startPause = board->pauseTime;
        board->pauseTime = static_cast<float>(kPause);
    }
    // The board's own pause while it started (a routine begun then waits it).
    double startPause = 0;

    // The pauses the timing tests rely on. The board waits kPause before a
    // completed run leaves and again before undo comes back; an undo step ends
    // a quarter pause after its last card; a hint tints for kHintSeconds.
    static constexpr double kPause = 0.3;
    static constexpr double kFrame = 1.0 / 60;
    static constexpr double kRunLeaves = kPause + 3 * kFrame;        // from completion to the run in its pile
    static constexpr double kRemovalDone = 2 * kPause + 3 * kFrame;  // ... to undo back on
    static constexpr double kUndoStep = 0.25 * kPause + 3 * kFrame;  // one undo step, pause included
    static constexpr double kUndoOfRemoval = kPause + 2 * kUndoStep;  // a removal and the entry before it
    static constexpr double kHint = Spider::BoardActions::kHintSeconds;

    nlohmann::json Cmd(const std::string& line) { return run->Cmd(line); }
    nlohmann::json State() { return run->Cmd("state"); }
    void Wait(double seconds) { run->Cmd("wait " + std::to_string(seconds)); }

    // Lays out a position on a fresh pack: column strings, stock-pile strings
    // and completed-run strings, as the codes are read from a saved game.
    void Lay(const std::vector<std::string>& columns, const std::vector<std::string>& stock = {},
             const std::vector<std::string>& drops = {}) {
        board->StopAllCoroutines();
        board->ClearVariables();
        board->CreateDeck();
        // Every code of a test position must be placed: a typo would otherwise
        // lay out a different position without a word.
        auto lay = [&](Spider::Pile* pile, const std::string& codes) {
            board->LoadPileWithFlipReplaceSuits(pile, codes);
            ASSERT_EQ(pile->cards.size() * 3, codes.size()) << "not every card of " << codes << " was placed";
        };
        for (size_t i = 0; i < columns.size(); ++i) lay(board->colomns[i], columns[i]);
        for (size_t i = 0; i < stock.size(); ++i) lay(board->foundations[i], stock[i]);
        for (size_t i = 0; i < drops.size(); ++i) lay(board->drops[i], drops[i]);
        board->Views().indicators->ResetAll();
    }

    std::string Col(int i) const { return Spider::Deal::CardsToStringWithFlip(board->colomns[i]->cards); }
    std::string Stk(int i) const { return Spider::Deal::CardsToStringWithFlip(board->foundations[i]->cards); }
    std::string Drp(int i) const { return Spider::Deal::CardsToStringWithFlip(board->drops[i]->cards); }
    Spider::Card* At(int column, int index) const {
        auto& cards = board->colomns[column]->cards;
        return cards[index < 0 ? cards.size() + index : index];
    }
    int Points() const { return board->Views().indicators->points->getIntValue(); }
    int Moves() const { return board->Views().indicators->moves->getIntValue(); }

    // A full king-to-ace run of a suit, face up, as a pile string.
    static std::string Run(char suit, const char* ranks = "KQJT98765432A") {
        std::string s;
        for (const char* r = ranks; *r; ++r) s += std::string(1, *r) + suit + "1";
        return s;
    }
};

}  // namespace testsupport
