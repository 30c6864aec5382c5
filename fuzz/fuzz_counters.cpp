// Fuzzes the board's counters read from the store: the input chooses what the
// saved time, points and moves hold (nothing, an integer, a number or a text)
// and then a run of steps (points won and lost, frame times, saves and reads).
// The counters must never fail, the time never goes below nothing, and what
// each shows is its label and its value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "core/Prefs.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "engine/Widgets.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"

namespace {

struct QuietReporter : core::ErrorReporter {
    void HandleException(const std::string&, const std::string&, int) override {}
};

void Store(FuzzedDataProvider& in, const std::string& baseKey) {
    const std::string key = core::Prefs::Key(baseKey);
    auto& store = core::PlayerPrefs::Store();
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            store.DeleteKey(key);
            break;
        case 1:
            store.SetInt(key, in.ConsumeIntegral<int32_t>());
            break;
        case 2:
            store.SetFloat(key, in.ConsumeFloatingPoint<float>());
            break;
        default:
            store.SetString(key, in.ConsumeRandomLengthString(16));
    }
}

void Check(const Spider::Indicator* i) {
    if (i->isTimer) {
        if (i->secondsP < 0) std::abort();
        if (i->DisplayText() != i->caption + Spider::Indicator::GetFormatTime(i->secondsP) &&
            i->DisplayText() != i->caption + std::to_string(i->intValue))
            std::abort();
    } else if (i->DisplayText() != i->caption + std::to_string(i->intValue)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    FuzzedDataProvider in(data, size);
    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        core::GameManager manager;
        QuietReporter reporter;
        manager.errorReporter = &reporter;
        engine::View group{"Indicators"};
        auto add = [&](const char* name, const char* key, int init, bool timer) {
            auto* text = group.AddChild<engine::TextView>(name);
            auto* i = text->AddComponent<Spider::Indicator>();
            i->gm = &manager;
            i->displayFiled = text;
            i->prefsKey = key;
            i->locolizeKey = name;
            i->initValue = init;
            i->isTimer = timer;
            return i;
        };
        auto* indicators = group.AddComponent<Spider::GameIndicators>();
        indicators->gm = &manager;
        indicators->timer = add("Time", "_time", 0, true);
        indicators->points = add("Points", "_points", 500, false);
        indicators->moves = add("Moves", "_moves", 0, false);
        indicators->Initialize();

        const std::string rule = std::to_string(in.ConsumeIntegralInRange(0, 2));
        for (const char* key : {"_time", "_points", "_moves"}) Store(in, key + rule);
        indicators->LoadAllIndicatorsfromPrefs(rule);
        for (auto* i : {indicators->timer, indicators->points, indicators->moves}) Check(i);

        while (in.remaining_bytes() > 0) {
            switch (in.ConsumeIntegralInRange(0, 6)) {
                case 0:
                    indicators->points->IncrValue(in.ConsumeIntegral<int32_t>());
                    break;
                case 1:
                    indicators->points->DecrValue(in.ConsumeIntegral<int32_t>());
                    break;
                case 2:
                    indicators->moves->IncrValue(in.ConsumeIntegralInRange<int32_t>(0, 2));
                    break;
                case 3:
                    indicators->timer->UpdateTime(in.ConsumeFloatingPoint<double>());
                    break;
                case 4: {
                    // A save read back gives the same values.
                    const int32_t secs = indicators->timer->secondsP, points = indicators->points->intValue;
                    indicators->SaveAllIndicatorsToPrefs(rule);
                    indicators->LoadAllIndicatorsfromPrefs(rule);
                    if (indicators->timer->secondsP != secs || indicators->points->intValue != points)
                        std::abort();
                    break;
                }
                case 5:
                    indicators->ResetAll();
                    break;
                default:
                    indicators->timer->stop = in.ConsumeBool();
            }
            for (auto* i : {indicators->timer, indicators->points, indicators->moves}) Check(i);
        }
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
