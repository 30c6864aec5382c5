#pragma once
#include <array>

#include "core/Parameters.h"

namespace Spider {

// The Spider rank order. The ace stands first but plays as the lowest card.
class ParametersSPDR : public core::Parameters {
public:
    static constexpr std::array<const char*, 13> RANKS{"A", "K", "Q", "J", "T", "9", "8",
                                                       "7", "6", "5", "4", "3", "2"};
    // Position of a rank letter in RANKS, -1 for a letter that is no rank.
    static int RankIndex(const std::string& rank) noexcept;

protected:
    void FillRanks() override;
};

}  // namespace Spider
