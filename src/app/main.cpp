// The game: `spider` opens the window; `spider --headless` runs the same game
// without one, driven by a script of automation commands.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/Automation.h"
#include "app/DamagedStoreNotice.h"
#include "app/Host.h"
#include "app/Scenes.h"
#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/PreferenceStore.h"
#include "core/SqlitePreferenceStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"
#include "services/CloudPassword.h"
#include "spider/DealById.h"

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::ParseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "spider: %s\n", error.c_str());
        std::fputs(app::UsageText().c_str(), stderr);
        return 2;
    }
    if (options.showHelp) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        app::LoadAppSettings();  // a missing settings file is logged
        if (core::AppSettings::Current().version.empty()) return 1;
        std::fputs(app::VersionText(core::AppSettings::Current()).c_str(), stdout);
        return 0;
    }
    try {
        app::LoadAppSettings();
        const std::string dataFolder = app::ResolveDataFolder(options.dataDir);
        auto store = app::OpenStore(dataFolder);
        core::PlayerPrefs::Use(store.get());
        // The cloud backup's password goes to the desktop's secret store where there is one.
        Spider::CloudPassword::Use(Spider::MakeDesktopSecretStore(), dataFolder);
        // A damaged preference file was moved aside: the player is told where it is.
        const auto* file = dynamic_cast<const core::SqlitePreferenceStore*>(store.get());
        const std::string keptAs = file ? file->KeptAs() : std::string();
        if (options.seed) engine::SharedRandom().Seed(*options.seed);
        // The deal named on the command line is played as soon as the table is up.
        if (!options.deal.empty())
            Spider::DealById::Ask(
                {options.deal, std::nullopt, [deal = options.deal](const std::string& message) {
                     std::fprintf(stderr, "spider: --deal %s: %s\n", deal.c_str(), message.c_str());
                 }});

        std::unique_ptr<engine::Backend> backend;
        if (options.headless) {
            backend = std::make_unique<engine::HeadlessBackend>();
        } else {
            engine::SdlBackendOptions sdl;
            sdl.assetDir = core::AssetDir();
            sdl.generatedArtDir = core::GeneratedPath("art");
            sdl.hiddenWindow = options.hiddenWindow;
            backend = std::make_unique<engine::SdlBackend>(sdl);
        }
        backend->platform().versionText = core::AppSettings::Current().version;
        backend->platform().dataFolder = dataFolder;

        int failed = 0;
        {
            // The system may end a paused game without letting it close: after the
            // frame that paused it, once every listener has saved, what the store
            // still has on its way is written before the game goes on. Quitting
            // needs nothing of the kind: closing the store below writes it all.
            bool paused = false;
            engine::Runtime runtime(*backend);
            runtime.onApplicationPause.Add([&paused](bool now) { paused = paused || now; });
            app::RegisterScenes(runtime);
            if (!keptAs.empty())
                runtime.persistentRoot()
                    ->AddChild<engine::View>("DamagedStoreNotice")
                    ->AddComponent<app::DamagedStoreNotice>(keptAs);
            app::Automation automation(runtime);
            if (!options.script.empty()) {
                // Headless, the game waits for each line (its time is the script's);
                // in the window it keeps drawing meanwhile.
                static std::ifstream file;
                std::istream* in = &std::cin;
                if (options.script != "-") {
                    file.open(options.script);
                    if (!file) throw std::runtime_error("cannot open the script " + options.script);
                    in = &file;
                }
                failed = options.headless ? automation.RunScript(*in, std::cout)
                                          : automation.RunScriptInWindow(*in, std::cout);
            }
            if (!options.headless && !automation.quitRequested()) {
                // The window: start the game if the script did not, then play until quit.
                if (!core::GameManager::instance) runtime.scenes().LoadScene("Loading");
                while (!runtime.platform().quitRequested && !runtime.quitting()) {
                    runtime.Frame();
                    if (paused) {
                        paused = false;
                        try {
                            store->Flush();
                        } catch (const core::StoreError& e) {
                            engine::Log::Error(std::string("[PreferenceStore] ") + e.what());
                        }
                    }
                }
            }
        }
        Spider::CloudPassword::Use(nullptr, "");
        core::PlayerPrefs::Use(nullptr);
        // Leaving this scope closes the store, which writes every save still queued.
        return failed == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spider: %s\n", e.what());
        return 1;
    }
}
