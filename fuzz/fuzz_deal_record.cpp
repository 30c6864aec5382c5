// Fuzzes the reading of one deal record (the JSON form kept in the deals file,
// the saved game and the adventure's points). Reading either gives a record or
// fails with std::invalid_argument; a record read writes itself back in a form
// that reads to the same record, keeps its id through the write, and its start
// position is judged by the table's check without any other failure.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "deals/Deal.h"
#include "deals/DealLineScan.h"
#include "deals/StartPosition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The quick look over a deals-file line must cope with anything too.
    (void)Spider::ScanDealLine(text);
    Spider::Deal deal;
    try {
        deal = Spider::Deal::FromJson(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const std::string json = deal.ToJson();
    Spider::Deal again;
    try {
        again = Spider::Deal::FromJson(json);
    } catch (const std::invalid_argument&) {
        std::abort();  // what the game writes, it must read
    }
    if (again.ToJson() != json) std::abort();
    if (again.id != deal.id || again.Rules != deal.Rules || again.werePlayed != deal.werePlayed) std::abort();
    // The line the game writes is one the quick look understands unless a text
    // needed an escape, and it finds what reading finds.
    const auto keys = Spider::ScanDealLine(json);
    if (!keys && json.find('\\') == std::string::npos) std::abort();
    if (keys && (keys->id != deal.id || keys->rules != deal.Rules || keys->werePlayed != deal.werePlayed))
        std::abort();
    try {
        Spider::StartPosition::Check(deal);
    } catch (const std::invalid_argument&) {
    }
    (void)Spider::Deal::IdOf(json);
    return 0;
}
