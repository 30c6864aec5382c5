// The game: `spider` opens the window; `spider --headless` runs the same game
// without one, driven by a script of automation commands.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Automation.h"
#include "app/Host.h"
#include "app/Scenes.h"
#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::ParseArgs(argc, argv, options, error)) {
        if (!error.empty()) std::fprintf(stderr, "spider: %s\n", error.c_str());
        std::fputs(app::UsageText().c_str(), stderr);
        return error.empty() ? 0 : 2;
    }
    try {
        app::LoadAppSettings();
        const std::string dataFolder = app::ResolveDataFolder(options.dataDir);
        auto store = app::OpenStore(dataFolder);
        core::PlayerPrefs::Use(store.get());
        if (options.seed) engine::SharedRandom().Seed(*options.seed);

        std::unique_ptr<engine::Backend> backend;
        if (options.headless) {
            backend = std::make_unique<engine::HeadlessBackend>();
        } else {
            engine::SdlBackendOptions sdl;
            sdl.assetDir = core::AssetDir();
            sdl.hiddenWindow = options.hiddenWindow;
            backend = std::make_unique<engine::SdlBackend>(sdl);
        }
        backend->platform().versionText = core::AppSettings::Current().version;
        backend->platform().dataFolder = dataFolder;

        int failed = 0;
        {
            engine::Runtime runtime(*backend);
            app::RegisterScenes(runtime);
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
                while (!runtime.platform().quitRequested && !runtime.quitting()) runtime.Frame();
            }
        }
        core::PlayerPrefs::Use(nullptr);
        return failed == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spider: %s\n", e.what());
        return 1;
    }
}
