#include "app/DealReplayer.h"

#include <sstream>
#include <stdexcept>

#include "app/Automation.h"
#include "app/Scenes.h"
#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/headless/HeadlessBackend.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"

namespace app {

std::string LineStep::ToText() const {
    if (deal) return "d";
    return std::to_string(from) + "." + std::to_string(index) + ">" + std::to_string(to);
}

std::string LineStep::ToCommand() const {
    if (deal) return "deal";
    return "drag C" + std::to_string(from) + " " + std::to_string(index) + " C" + std::to_string(to);
}

std::string LineToText(const std::vector<LineStep>& line) {
    std::string out;
    for (const LineStep& s : line) {
        if (!out.empty()) out += ' ';
        out += s.ToText();
    }
    return out;
}

std::vector<LineStep> LineFromText(const std::string& text) {
    std::vector<LineStep> line;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        LineStep s;
        if (token == "d") {
            s.deal = true;
        } else {
            int from = -1, index = -1, to = -1;
            char dot = 0, arrow = 0;
            std::istringstream t(token);
            if (!(t >> from >> dot >> index >> arrow >> to) || dot != '.' || arrow != '>' || !t.eof() ||
                from < 0 || from > 9 || to < 0 || to > 9 || index < 0 || index > 103)
                throw std::invalid_argument("not a step of a line: " + token);
            s.from = from;
            s.index = index;
            s.to = to;
        }
        line.push_back(s);
    }
    return line;
}

struct DealReplayer::Impl {
    core::MemoryPreferenceStore store;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<Automation> automation;
    core::PreferenceStore* previousStore = nullptr;
};

DealReplayer::DealReplayer() : impl_(std::make_unique<Impl>()) {
    if (core::GameManager::instance) throw std::logic_error("a game is already running in this process");
    core::PlayerPrefs::Use(&impl_->store);
    impl_->store.SetInt("_Difficulty", 2);
    impl_->store.SetInt("_Animatioin", 0);
    impl_->store.SetInt("_AutoHint", 0);
    impl_->store.SetInt("_Sound", 0);
    impl_->store.SetInt("_MainSuit", 3);
    impl_->store.SetInt("_SecondSuit", 0);
    impl_->store.SetInt("_Orientation", 1);
    impl_->backend.platform().forcedNetwork = 0;
    impl_->backend.platform().versionText = core::AppSettings::Current().version;
    impl_->runtime = std::make_unique<engine::Runtime>(impl_->backend);
    RegisterScenes(*impl_->runtime);
    impl_->automation = std::make_unique<Automation>(*impl_->runtime);
    const std::string started = impl_->automation->Execute("start");
    if (started.find("\"ok\":true") == std::string::npos)
        throw std::runtime_error("the game did not start: " + started);
    if (impl_->runtime->scenes().CurrentName() != "Board") impl_->automation->Execute("scene Board");
}

DealReplayer::~DealReplayer() {
    impl_->automation.reset();
    impl_->runtime.reset();
    core::PlayerPrefs::Use(nullptr);
}

ReplayResult DealReplayer::Replay(const Spider::Deal& deal, const std::vector<LineStep>& line) {
    ReplayResult result;
    auto* gm = core::GameManager::instance;
    Spider::BoardSPDR* b = gm ? gm->board : nullptr;
    if (!b) {
        result.failure = "there is no table";
        return result;
    }
    impl_->store.SetInt("_Rule", deal.Rules == "1" ? 1 : deal.Rules == "0" ? 0 : 2);
    b->StopAllCoroutines();
    b->deal = deal;
    b->LoadStartGame(deal);
    b->pauseTime = 0;
    int onTable = 0;
    for (auto* p : b->colomns) onTable += static_cast<int>(p->cards.size());
    for (auto* p : b->foundations) onTable += static_cast<int>(p->cards.size());
    if (onTable != 104) {
        result.failure =
            "the start position holds " + std::to_string(onTable) + " cards of the pack, not 104";
        return result;
    }
    auto& rt = *impl_->runtime;
    auto settle = [&] { rt.RunUntil([&] { return !b->inDrop; }, 600); };
    for (const LineStep& s : line) {
        if (b->WIN) break;
        if (s.deal) {
            if (!b->getNotEmtyFoundation()) {
                result.failure = "step " + std::to_string(result.steps + 1) + ": no stock pile left to deal";
                return result;
            }
            b->DealFoundation();
        } else {
            auto& cards = b->colomns[s.from]->cards;
            if (s.index >= static_cast<int>(cards.size())) {
                result.failure =
                    "step " + std::to_string(result.steps + 1) + " (" + s.ToText() + "): no such card";
                return result;
            }
            Spider::Card* card = cards[s.index];
            Spider::Pile* to = b->colomns[s.to];
            if (!b->PlayerMove(card, to)) {
                result.failure = "step " + std::to_string(result.steps + 1) + " (" + s.ToText() +
                                 "): the rules refuse " + card->index() + " onto column " +
                                 std::to_string(s.to);
                return result;
            }
        }
        ++result.steps;
        settle();
    }
    settle();
    result.won = b->WIN;
    if (!result.won)
        result.failure = "the line ends without a win (" + std::to_string(b->getDropsCardsCount()) +
                         " cards in completed runs)";
    return result;
}

}  // namespace app
