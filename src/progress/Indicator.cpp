#include "progress/Indicator.h"

#include <fmt/format.h>

#include <concepts>

#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/Prefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"

namespace Spider {

std::string Indicator::Label() const {
    return (gm && Game(gm)->localizationManager) ? Game(gm)->localizationManager->GetPhrase(locolizeKey)
                                                 : locolizeKey;
}

void Indicator::Display(const std::string& text) {
    shown_ = text;
    if (displayFiled) displayFiled->text = text;
}

std::string Indicator::DisplayText() const { return shown_; }

void Indicator::Init() {
    core::GuardLog(" [Indicator.Init] error: ", [&] {
        if (!gm) SetGameManagerLink();
        caption = Label() + TextForms::LabelSeparator();
        intValue = initValue;
        stop = false;
        secondsP = 0;
        timeInSecondsP = 0;
        // The time counter too shows its start value as a plain number until
        // its first frame step.
        Display(caption + std::to_string(intValue));
        if (gm && Game(gm)->contentManager && icon)
            icon->picture = Game(gm)->contentManager->GetIndicatorSprite();
    });
}

void Indicator::Reset() {
    core::GuardLog(" [Indicator.Reset] error: ", [&] { Init(); });
}

namespace {

// The time counter counts in a float whose whole seconds must fit the stored
// 32-bit integer: 2^31 seconds is where it stops.
constexpr float kTimeLimit = 2147483648.0f;

void Warn(const char* tag, const std::string& what) {
    engine::Log::Warning(std::string(tag) + "warning: " + what);
}

}  // namespace

bool Indicator::SetCounted(int64_t next, const char* tag) {
    // A value restored from the store may sit at the edge of the integer range;
    // a step that would leave it is refused and the counter keeps its value.
    if (next > INT32_MAX || next < INT32_MIN) {
        Warn(tag, locolizeKey + " stays " + std::to_string(intValue) + ": " + std::to_string(next) +
                      " is beyond what a counter holds");
        return false;
    }
    intValue = static_cast<int32_t>(next);
    Display(caption + std::to_string(intValue));
    return true;
}

void Indicator::IncrValue(int32_t asset) {
    core::GuardLog(" [Indicator.IncrValue] error: ",
                   [&] { SetCounted(static_cast<int64_t>(intValue) + asset, " [Indicator.IncrValue] "); });
}

void Indicator::DecrValue(int32_t asset) {
    core::GuardLog(" [Indicator.DecrValue] error: ", [&] {
        const int64_t next = static_cast<int64_t>(intValue) - asset;
        SetCounted(next > 0 ? next : 0, " [Indicator.DecrValue] ");
    });
}

void Indicator::UpdateTime() {
    auto* rt = engine::Runtime::Instance();
    UpdateTime(rt ? rt->time().deltaTime : 0.0);
}

void Indicator::UpdateTime(double frameSeconds) {
    if (stop || !isTimer) return;
    const bool stepFits = frameSeconds >= 0 && frameSeconds < kTimeLimit;
    const float next = stepFits ? timeInSecondsP + static_cast<float>(frameSeconds) : 0.0f;
    if (!stepFits || !(next < kTimeLimit)) {
        Warn(" [Indicator.UpdateTime] ", "the time stays at " + std::to_string(secondsP) + " s: a step of " +
                                             fmt::format("{:g}", frameSeconds) + " s cannot be counted");
        return;
    }
    timeInSecondsP = next;
    secondsP = static_cast<int32_t>(timeInSecondsP);
    Display(caption + GetFormatTime(secondsP));
}

std::string Indicator::GetFormatTime(int32_t secs) {
    if (secs < 0) secs = 0;
    const int32_t hours = secs / 3600;
    const int32_t minutes = secs % 3600 / 60;
    const int32_t seconds = secs % 60;
    auto twoDigits = [](int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    // Below an hour "m:ss"; from one hour on the hours lead, "h:mm:ss", so that a
    // long game does not seem to start over at 0:00.
    if (hours == 0) return std::to_string(minutes) + ":" + twoDigits(seconds);
    return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

void Indicator::SaveToPrefs(const std::string& rule) {
    core::GuardLog(" [Indicator.SaveToPrefs] error: ",
                   [&] { core::Prefs::SetInt(prefsKey + rule, isTimer ? secondsP : intValue); });
}

void Indicator::LoadFromPrefs(const std::string& rule) {
    core::GuardLog(" [Indicator.LoadFromPrefs] error: ", [&] {
        if (caption.empty()) return;
        const int32_t stored = core::Prefs::GetInt(prefsKey + rule);
        if (isTimer) {
            // Seconds so close to the integer limit that the float time reaches
            // it could never be counted on: they are refused.
            if (static_cast<float>(stored) >= kTimeLimit) {
                Warn(" [Indicator.LoadFromPrefs] ", "the stored time " + std::to_string(stored) +
                                                        " s is beyond what the counter holds; it stays " +
                                                        std::to_string(secondsP) + " s");
                return;
            }
            secondsP = stored > 0 ? stored : 0;
            timeInSecondsP = static_cast<float>(secondsP);
            Display(caption + GetFormatTime(secondsP));
        } else {
            intValue = stored;
            Display(caption + std::to_string(intValue));
        }
    });
}

}  // namespace Spider
