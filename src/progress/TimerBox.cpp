#include "progress/TimerBox.h"

#include <fmt/format.h>

#include "core/ErrorReporter.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"

namespace Spider {

void TimerBox::Update() {
    auto* rt = engine::Runtime::Instance();
    Tick(rt ? rt->time().deltaTime : 0.0);
}

void TimerBox::Tick(double frameSeconds) {
    if (stop) return;
    // The whole seconds must fit the stored 32-bit integer: a step that cannot
    // be counted (negative, not a number, or past 2^31 seconds) is refused.
    constexpr float kLimit = 2147483648.0f;
    const bool stepFits = frameSeconds >= 0 && frameSeconds < kLimit;
    const float next = stepFits ? timeInSecondsP + static_cast<float>(frameSeconds) : 0.0f;
    if (!stepFits || !(next < kLimit)) {
        engine::Log::Warning("[TimerBox] warning: the time stays at " + std::to_string(secondsP) +
                             " s: a step of " + fmt::format("{:g}", frameSeconds) + " s cannot be counted");
        return;
    }
    const int32_t before = secondsP;
    timeInSecondsP = next;
    secondsP = static_cast<int32_t>(timeInSecondsP);
    if (displayFiled) displayFiled->text = preCaption + std::to_string(secondsP);
    // The stored seconds change once a second, not every frame.
    if (secondsP > 0 && secondsP != before && !prefKey.empty()) {
        try {
            core::PlayerPrefs::SetInt(prefKey, secondsP);
        } catch (...) {
            engine::Log::Error("[TimerBox] error = " + core::CurrentExceptionMessage());
        }
    }
}

void TimerBox::Reset() {
    timeInSecondsP = 0;
    secondsP = 0;
}

}  // namespace Spider
