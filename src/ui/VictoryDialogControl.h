#pragma once
// The victory panel's own part: which of its lines show. The results show when
// any counter setting (time, moves, points) or "_ShowIndicators" is on;
// otherwise the plain victory message stands in their place. The experience
// line shows while experience is counted.
#include <vector>

#include "core/GameComponent.h"
#include "engine/Widgets.h"

namespace Spider {

class VictoryDialogControl : public core::GameComponent {
public:
    std::vector<engine::View*> resultsBoxes;  // this game's result and the best result
    engine::View* coinsBox = nullptr;         // the experience line
    engine::TextView* victoryText = nullptr;  // the plain victory message

    // Shows the lines for the current settings.
    void Refresh(bool isXpEnabled);
    bool ResultsShown() const { return resultsShown_; }
    // Any of the settings that bring the results is on.
    static bool AnyResultSetting();

private:
    bool resultsShown_ = true;
};

}  // namespace Spider
