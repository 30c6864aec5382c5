#pragma once
// A whole game on the headless backend over a store kept in memory, so a test
// can start the game several times over the same saved values.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Automation.h"
#include "app/Scenes.h"
#include "core/AppSettings.h"
#include "core/CrossSceneParameters.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/GameManagerSPDR.h"

namespace testsupport {

// One run of the application: a backend, a runtime with every scene, and the
// automation interface to drive it. The game's clock stands still at kNow, so no
// test depends on the day it runs; a test moves it through clock().
struct GameRun {
    // 2026-12-24 10:00:00 local time, in a time zone at UTC.
    static constexpr std::chrono::local_seconds kNow =
        std::chrono::local_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours{10};

    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<app::Automation> automation;

    GameRun() {
        backend.platform().versionText = core::AppSettings::Current().version;
        backend.platform().forcedNetwork = 0;
        backend.platform().clock.Set(kNow);
        runtime = std::make_unique<engine::Runtime>(backend);
        app::RegisterScenes(*runtime);
        automation = std::make_unique<app::Automation>(*runtime);
    }
    ~GameRun() {
        automation.reset();
        runtime.reset();
    }
    nlohmann::json Cmd(const std::string& line) {
        const std::string out = automation->Execute(line);
        return nlohmann::json::parse(out);
    }
    Spider::GameManagerSPDR* gm() const { return Spider::GameManagerSPDR::Of(nullptr); }
    engine::Clock& clock() { return backend.platform().clock; }
};

class GameTest : public ::testing::Test {
protected:
    core::MemoryPreferenceStore store;
    std::string savedVersion;

    void SetUp() override {
        savedVersion = core::AppSettings::Current().version;
        core::AppSettings::Current().version = "5.10";
        core::PlayerPrefs::Use(&store);
    }
    void TearDown() override {
        core::PlayerPrefs::Use(nullptr);
        core::AppSettings::Current().version = savedVersion;
    }
};

}  // namespace testsupport
