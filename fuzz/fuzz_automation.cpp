// Fuzzes the automation interface: the input is a script, one command a line,
// run on a fresh headless game as `spider --headless --script` runs it. Each
// line gets one answer, a JSON object naming the command with "ok" and, when
// it failed, a non-empty "error"; comments and blank lines get none; the run
// ends at "quit". A wrong command is answered and the game goes on.
// Commands that would make one run last long are left out: more than a few
// hundred frames, or more than a few seconds of game or real time.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Random.h"
#include "engine/Strings.h"
#include "spider/DealById.h"
#include "support/GameFixture.h"

namespace {

constexpr size_t kMaxLines = 24;

// Whether the line may run in a fuzzing run: a frame count, a wait or a
// solver's time limit small enough.
bool Quick(const std::string& line) {
    const std::string t = engine::Trim(line);
    const size_t sp = t.find_first_of(" \t");
    const std::string cmd = t.substr(0, sp);
    const std::string arg = sp == std::string::npos ? "" : engine::Trim(t.substr(sp + 1));
    double limit = 0;
    if (cmd == "frames")
        limit = 300;
    else if (cmd == "wait")
        limit = 5;
    else if (cmd == "solver-wait")
        limit = 1;
    else
        return true;
    if (arg.empty()) return cmd != "solver-wait";  // its own default is half a minute
    char* end = nullptr;
    const double v = std::strtod(arg.c_str(), &end);
    return v == v && v <= limit;  // NaN, too large: left out
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    const std::vector<std::string> lines = fuzzsupport::Lines(fuzzsupport::Text(data, size), kMaxLines + 1);

    // The same start for every script: nothing stored, the same draws, the same day.
    core::MemoryPreferenceStore store;
    core::AppSettings::Current().version = "5.10";
    core::PlayerPrefs::Use(&store);
    engine::SharedRandom().Seed(1);
    (void)Spider::DealById::TakeRequest();
    {
        testsupport::GameRun run;
        using namespace std::chrono;
        run.backend.platform().clock.Set(local_days{2026y / December / 23} + hours{12});
        run.automation->maxFrames = 240;
        for (size_t i = 0; i < lines.size() && i < kMaxLines; ++i) {
            if (run.automation->quitRequested()) break;
            if (!Quick(lines[i])) continue;
            const std::string answer = run.automation->Execute(lines[i]);
            const std::string t = engine::Trim(lines[i]);
            if (t.empty() || t[0] == '#') {
                if (!answer.empty()) std::abort();  // a comment is not answered
                continue;
            }
            const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
            if (j.is_discarded() || !j.is_object() || !j.contains("cmd") || !j.contains("ok") ||
                !j["ok"].is_boolean())
                std::abort();
            if (!j["ok"].get<bool>() &&
                (!j.contains("error") || !j["error"].is_string() || j["error"].get<std::string>().empty()))
                std::abort();  // a failure without a reason
        }
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
