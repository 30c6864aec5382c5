// Fuzzes the deal-by-number question on a running game: the input is what the
// player types on its first line and, after it, the list of deal records the
// player kept ("_KeptDeals", a JSON list of records). The typed number starts
// its deal (from the shipped table, the kept records or a saved game) or is
// told as unknown; when it is not started, the game in progress goes on
// untouched; when it is, the table holds the whole pack in that deal's start
// position. A deal whose number was copied is found again by its number.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/GameManagerSPDR.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/DealById.h"
#include "spider/Pile.h"
#include "support/GameFixture.h"

namespace {

struct Game {
    core::MemoryPreferenceStore store;
    std::unique_ptr<testsupport::GameRun> run;
    Spider::BoardSPDR* board = nullptr;
    Spider::DealByIdControl* control = nullptr;

    Game() {
        fuzzsupport::QuietLog();
        core::AppSettings::Current().version = "5.10";
        core::PlayerPrefs::Use(&store);
        for (auto [key, value] : {std::pair{"_Rule", 2},
                                  {"_Difficulty", 2},
                                  {"_AutoHint", 0},
                                  {"_Animatioin", 0},
                                  {"_AnimationSpeed", 2},
                                  {"_Orientation", 1},
                                  {"isFirstRun", 0},
                                  {"isFirstRun5.10", 0}})
            store.SetInt(key, value);
        run = std::make_unique<testsupport::GameRun>();
        run->Cmd("start");
        board = run->gm()->board;
        if (!board) std::abort();
        board->pauseTime = 0;
        std::function<void(engine::View*)> find = [&](engine::View* v) {
            if (!control) control = v->GetComponent<Spider::DealByIdControl>();
            for (const auto& c : v->children()) find(c.get());
        };
        find(run->runtime->SceneRoot());
        if (!control) std::abort();
    }
};

// The table as the player sees it: the deal, its rule and every pile's cards.
std::vector<std::string> Table(const Spider::BoardSPDR* b) {
    std::vector<std::string> t = {b->deal.id, b->rule};
    auto pile = [&](const Spider::Pile* p) {
        std::string s;
        for (const Spider::Card* c : p->cards) s += c->index() + (c->isFlip ? "+" : "-");
        t.push_back(s);
    };
    for (auto* p : b->colomns) pile(p);
    for (auto* p : b->foundations) pile(p);
    for (auto* p : b->drops) pile(p);
    return t;
}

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
    const std::vector<std::string> lines = fuzzsupport::Lines(fuzzsupport::Text(data, size), 2);
    const std::string typed = lines[0];
    game.store.SetString(Spider::DealById::kKeptKey, lines.size() > 1 ? lines[1] : "");
    game.run->Cmd("frames 2");

    const std::vector<std::string> before = Table(game.board);
    const bool started = game.control->StartId(typed);
    if (game.control->lastMessage().empty() && !started) std::abort();  // nothing told
    if (!started) {
        if (Table(game.board) != before) std::abort();  // the game in progress changed
    } else {
        const auto id = Spider::DealById::Clean(typed);
        if (!id || game.board->deal.id != *id || game.board->rule != game.board->deal.Rules) std::abort();
        game.run->Cmd("frames 2");
        CheckTable(game.board);
        game.control->CopyId();
        if (!Spider::DealById::Find(game.run->gm(), game.board->deal.id)) std::abort();
    }
    return 0;
}
