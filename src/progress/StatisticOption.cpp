#include "progress/StatisticOption.h"

#include <utility>

#include "core/PlayerPrefs.h"

namespace Spider {

const char* StatisticOptionTypeName(StatisticOptionType type) {
    return type == StatisticOptionType::Header ? "Header" : "Chars";
}

StatisticOption::StatisticOption(std::string key_, StatisticOptionType type_, std::string nOption_)
    : key(std::move(key_)), nOption(std::move(nOption_)), type(type_) {
    if (type != StatisticOptionType::Chars) return;
    if (!core::PlayerPrefs::HasKey(StoredKey())) core::PlayerPrefs::SetInt(StoredKey(), 0);
    value = core::PlayerPrefs::GetInt(StoredKey(), 0);
}

int StatisticOption::GetValue() const { return core::PlayerPrefs::GetInt(StoredKey(), 0); }

}  // namespace Spider
