// Fuzzes the loading of the deals file: the input is the file's text. The
// table looks each line over when it loads and reads a record only when it is
// needed; whatever the text, it must end up holding exactly the records that
// reading every line at once gives (each intact, unplayed record whose start
// position is its rule's pack, the first of each id), in the same order, and
// draw and count only those.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "deals/DataBaseManager.h"
#include "deals/Deal.h"
#include "deals/DealLineScan.h"
#include "deals/Deals.h"
#include "deals/StartPosition.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// Every line read at once: the records the table must hold, in order.
std::vector<Spider::Deal> ReadWhole(const std::string& text) {
    std::vector<Spider::Deal> out;
    std::unordered_set<std::string> ids;
    size_t from = 0;
    while (from <= text.size()) {
        size_t at = text.find('\n', from);
        if (at == std::string::npos) at = text.size();
        std::string line = text.substr(from, at - from);
        from = at + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find("INFO") != std::string::npos || line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        try {
            Spider::Deal d = Spider::Deal::FromJson(line);
            if (d.id.empty()) continue;
            Spider::StartPosition::Check(d);
            // A line whose quick look promised other keys than it reads to is damaged.
            const auto keys = Spider::ScanDealLine(line);
            if (keys && !keys->werePlayed && !keys->id.empty() &&
                (keys->id != d.id || keys->rules != d.Rules || d.werePlayed))
                continue;
            if (d.werePlayed || !ids.insert(d.id).second) continue;
            out.push_back(std::move(d));
        } catch (const std::invalid_argument&) {
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<Spider::Deal> whole = ReadWhole(text);

    Spider::DataBaseManager db;
    db.LoadDataFromText(text);
    Spider::Deals& table = *db.SuccessDeals();

    // Draws and counts first, while most records still wait unread.
    engine::Random random(size);
    for (const char* rule : {"0", "1", "2"}) {
        int expected = 0;
        for (const Spider::Deal& d : whole) expected += d.Rules == rule ? 1 : 0;
        const auto drawn = table.getRandomDeal(rule);
        if (drawn.has_value() != (expected > 0)) std::abort();
        if (drawn && (drawn->Rules != rule || drawn->werePlayed)) std::abort();
        if (table.getDealsCountByRule(rule) != expected) std::abort();
    }
    if (!whole.empty() && !table.getDealById(whole.back().id)) std::abort();

    // Then the whole table, in order.
    std::vector<std::string> walked;
    for (const Spider::Deal& d : table.Rows) walked.push_back(d.ToJson());
    if (walked.size() != whole.size() || table.Rows.size() != whole.size()) std::abort();
    for (size_t i = 0; i < whole.size(); ++i)
        if (walked[i] != whole[i].ToJson()) std::abort();
    return 0;
}
