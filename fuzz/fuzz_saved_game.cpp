// Fuzzes the resume of a saved game: the input is a deal record, a line feed
// and a move log, stored as the board's saved game of the four-suit rule. The
// board must resume it or give it up, and either way hold the whole pack, each
// card in one pile, with a move log that undo can carry out.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "engine/Log.h"
#include "game/GameManagerSPDR.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"
#include "support/GameFixture.h"

namespace {

struct Game {
    core::MemoryPreferenceStore store;
    std::unique_ptr<testsupport::GameRun> run;
    Spider::BoardSPDR* board = nullptr;

    Game() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        core::AppSettings::Current().version = "5.10";
        core::PlayerPrefs::Use(&store);
        for (auto [key, value] : {std::pair{"_Rule", 2},
                                  {"_Difficulty", 2},
                                  {"_AutoHint", 0},
                                  {"_Animatioin", 0},
                                  {"_AnimationSpeed", 2},
                                  {"_Orientation", 1}})
            store.SetInt(key, value);
        run = std::make_unique<testsupport::GameRun>();
        run->Cmd("start");
        board = run->gm()->board;
        if (!board) std::abort();
        board->pauseTime = 0;
    }
};

void CheckTable(const Spider::BoardSPDR* b) {
    std::set<const Spider::Card*> seen;
    auto count = [&](const Spider::Pile* p) {
        for (const Spider::Card* c : p->cards)
            if (!seen.insert(c).second || c->pile() != p) std::abort();  // a card in two piles
    };
    for (auto* p : b->colomns) count(p);
    for (auto* p : b->foundations) count(p);
    for (auto* p : b->drops) count(p);
    if (seen.size() != 104 || !b->stock->cards.empty()) std::abort();  // not the whole pack
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    game.store.SetString("_currentDeal_2", input.substr(0, cut));
    game.store.SetString("_currentTurns_2", cut == std::string::npos ? "" : input.substr(cut + 1));
    game.store.SetString("_currentDealID_2", "1");
    game.store.SetString("saveGameVersion", "5.10");
    game.board->deal = Spider::Deal();
    game.board->PrepareBoard();
    CheckTable(game.board);
    // Undo whatever the resumed log holds, a few steps deep.
    for (int i = 0; i < 4 && game.board->undoEnabled(); ++i) {
        game.board->OnUndoButton();
        game.run->Cmd("frames 4");
        CheckTable(game.board);
    }
    return 0;
}
