#include "spider/ParametersSPDR.h"

namespace Spider {

int ParametersSPDR::RankIndex(const std::string& rank) noexcept {
    for (size_t i = 0; i < RANKS.size(); ++i)
        if (rank == RANKS[i]) return static_cast<int>(i);
    return -1;
}

void ParametersSPDR::FillRanks() { ranks.assign(RANKS.begin(), RANKS.end()); }

}  // namespace Spider
