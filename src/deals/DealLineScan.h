#pragma once
// A quick look at one line of the deals file: the id, the rule and the played
// flag of a record, found without reading the record. The look follows the
// plain form the game writes (one JSON object; texts without escapes, whole
// numbers, lists of texts) member by member until it has seen those three,
// which the game writes first, and leaves the rest of the line unlooked at. A
// line in another form (escapes, fractions, nested values, no JSON) answers
// none, and the caller reads it in full instead. An answer is a promise only
// about the members looked at: the line may still fail to read as a record,
// and a member repeated further on would change what reading gives, so the
// caller checks the record it reads against the answer.
#include <optional>
#include <string>
#include <string_view>

namespace Spider {

struct DealLineKeys {
    std::string id;     // "" when absent or null
    std::string rules;  // "" when absent or null
    bool werePlayed = false;
};

std::optional<DealLineKeys> ScanDealLine(std::string_view line);

}  // namespace Spider
