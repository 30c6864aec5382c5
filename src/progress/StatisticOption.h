#pragma once
// One line of the statistics list: a rule's heading or one of its values.
#include <string>

namespace Spider {

enum class StatisticOptionType { Header = 0, Chars = 1 };

// "Header" or "Chars", as the statistics text writes the type.
const char* StatisticOptionTypeName(StatisticOptionType type);

class StatisticOption {
public:
    std::string key;      // statistic key
    std::string nOption;  // rule code
    StatisticOptionType type = StatisticOptionType::Header;
    int value = 0;  // the stored value when the line was built

    StatisticOption() = default;
    // A value line creates its key + rule code with 0 when absent and takes the
    // stored integer; a heading reads and writes nothing (value 0).
    StatisticOption(std::string key, StatisticOptionType type, std::string nOption);

    // The stored integer under key + nOption, read again (0 when absent).
    int GetValue() const;
    std::string StoredKey() const { return key + nOption; }
};

}  // namespace Spider
