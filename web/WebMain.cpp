// The game in a browser: the same start as src/app/main.cpp, then the browser
// calls one frame at a time (emscripten_set_main_loop) instead of a loop.
//
// The page's script (web/pre.js) has mounted the player's data folder from the
// browser's storage (IndexedDB) before main runs; each commit of the store and
// each hiding of the page copy the folder back there. Automation commands come
// from the page (window.spiderCommand) and run between frames, one at a time,
// each answered to the page with its JSON line.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/Automation.h"
#include "app/Host.h"
#include "app/Scenes.h"
#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/SqlitePreferenceStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlWeb.h"
#include "game/GameManagerSPDR.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/DealById.h"
#include "spider/Pile.h"
#include "spider/SolverTask.h"

namespace {

constexpr const char* kDataFolder = "/spider-data";  // mounted on IndexedDB by web/pre.js
// The solver's share of a frame in the module without threads.
constexpr double kSearchSliceSeconds = 0.006;

// Copies the data folder to the browser's storage, once the page's script is free
// to (several asks while a copy is on its way make one more copy after it).
EM_JS(void, spider_web_sync_storage, (), {
    if (Module.spiderSyncStorage) Module.spiderSyncStorage();
});

// Hands a command's answer to the page.
EM_JS(void, spider_web_answer, (int id, const char* json), {
    if (Module.spiderAnswer) Module.spiderAnswer(id, UTF8ToString(json));
});

struct Command {
    int id;
    std::string line;
};

// Everything the frames need; it lives as long as the page.
struct WebGame {
    std::unique_ptr<core::PreferenceStore> store;
    std::unique_ptr<engine::SdlBackend> backend;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<app::Automation> automation;
    std::deque<Command> commands;
    bool paused = false;
    bool started = false;
    bool tableShown = false;
};
WebGame* game = nullptr;

std::string Base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// A command's answer. The screenshot is saved in the page's memory, where no one
// could open it: its picture goes back with the answer, as a data address.
std::string Run(const std::string& line) {
    std::string answer = game->automation->Execute(line);
    if (answer.rfind("{\"cmd\":\"screenshot\",\"ok\":true", 0) == 0) {
        const std::string path = line.substr(line.find("screenshot") + 10);
        const auto first = path.find_first_not_of(" \t");
        std::ifstream file(first == std::string::npos ? "" : path.substr(first), std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!png.empty() && answer.back() == '}') {
            answer.pop_back();
            answer += ",\"png\":\"data:image/png;base64," + Base64(png) + "\"}";
        }
    }
    return answer;
}

// A phone shows its keyboard only for a text field of the page: while a text
// field of the game has the typing focus, the page focuses one of its own
// (web/pre.js), whose typing comes back through spider_web_text and
// spider_web_submit.
EM_JS(void, spider_web_text_field, (int focused, int digits), {
    if (Module.spiderTextField) Module.spiderTextField(focused != 0, digits != 0);
});

void FollowTextFocus() {
    static engine::View* shown = nullptr;
    engine::View* now = game->runtime->input().FocusedInput();
    auto* field = dynamic_cast<engine::InputFieldView*>(now);
    if (!field) now = nullptr;
    if (now == shown) return;
    shown = now;
    spider_web_text_field(field ? 1 : 0, field && field->digitsOnly ? 1 : 0);
}

// A browser's page takes the screen's shape, and the player turns the phone to
// turn it: the table's layout follows the page, portrait when it is taller than
// wide, landscape otherwise.
void FollowPageShape() {
    core::GameManager* gm = core::GameManager::instance;
    if (!gm) return;
    const engine::Vec2 size = game->backend->WindowSize();
    if (size.x <= 0 || size.y <= 0) return;
    const bool portrait = size.y > size.x;
    if (portrait == gm->isPortrait && core::PlayerPrefs::HasKey("_Orientation")) return;
    const int now = core::PlayerPrefs::GetInt("_Orientation", 1);
    core::PlayerPrefs::SetInt("_Orientation", portrait ? 0 : (now == 2 ? 2 : 1));
    gm->SetOrientation();
}

// The page's time in each frame, when the page asks for it (Module.spiderFrameTimes:
// the benchmarks read how long a frame holds the browser).
EM_JS(void, spider_web_frame_time, (double ms, int command), {
    if (Module.spiderFrameTimes) Module.spiderFrameTimes.push(command ? -ms : ms);
});

void RunFrame();

void Frame() {
    const double start = emscripten_get_now();
    const bool command = !game->commands.empty();
    RunFrame();
    spider_web_frame_time(emscripten_get_now() - start, command ? 1 : 0);
}

void RunFrame() {
    WebGame& g = *game;
    engine::Runtime& rt = *g.runtime;
    // One command a frame, so that the page goes on drawing between them.
    if (!g.commands.empty()) {
        const Command c = std::move(g.commands.front());
        g.commands.pop_front();
        engine::sdl::web::SetCommandFrames(true);
        const std::string answer = Run(c.line);
        engine::sdl::web::SetCommandFrames(false);
        spider_web_answer(c.id, answer.empty() ? "" : answer.c_str());
        if (!g.started && core::GameManager::instance) g.started = true;
    }
    // The game starts once the page has sent the commands it had at load time
    // (a script may start it itself).
    if (!g.started && g.commands.empty()) {
        g.started = true;
        if (!core::GameManager::instance) rt.scenes().LoadScene("Loading");
    }
    if (rt.platform().quitRequested || rt.quitting()) return;  // a page is never closed by the game
    FollowPageShape();
    rt.Frame();
    FollowTextFocus();
    // No threads (spider-st.js, linked from the same code): the solver's searches
    // go on here, a few milliseconds a frame, and the display's frames keep coming
    // while one is under way.
    if (!Spider::SearchThreadsAvailable() && Spider::RunSearchSlices(kSearchSliceSeconds))
        engine::sdl::web::Wake();
    // The first frame that shows the table, for the page (and the benchmarks).
    if (!g.tableShown && rt.scenes().CurrentName() == "Board" && !rt.scenes().IsLoading() &&
        g.backend->PresentedFrames() > 0) {
        g.tableShown = true;
        EM_ASM({
            performance.mark('spider-table');
            document.documentElement.dataset.spiderTable = 'shown';
        });
    }
    if (g.paused) {
        // The browser may end a hidden page without a word: what the game saved
        // on its way to the background goes to the browser's storage now.
        g.paused = false;
        try {
            g.store->Flush();
        } catch (const core::StoreError& e) {
            engine::Log::Error(std::string("[PreferenceStore] ") + e.what());
        }
        spider_web_sync_storage();
    }
}

}  // namespace

extern "C" {

// web/library.js: keeps the helpers of Emscripten's library that SDL's sound needs.
void spider_web_library_keep();

// A command line from the page; its answer comes back through Module.spiderAnswer.
EMSCRIPTEN_KEEPALIVE void spider_web_command(int id, const char* line) {
    if (!game) {
        spider_web_answer(id, "{\"cmd\":\"\",\"ok\":false,\"error\":\"the game has not started\"}");
        return;
    }
    game->commands.push_back({id, line ? line : ""});
    engine::sdl::web::Wake();
}

// The page is hidden (true) or shown again (false). Hidden, the browser stops
// calling frames, so the frame that lets the game save runs here and now.
EMSCRIPTEN_KEEPALIVE void spider_web_flush(int hidden) {
    if (!game || !game->started) return;
    engine::sdl::web::SetBackground(hidden != 0);
    if (hidden) Frame();
}

// Text typed on the phone's keyboard into the page's own field ("\b" erases a
// character), and its Enter key.
EMSCRIPTEN_KEEPALIVE void spider_web_text(const char* text) {
    if (!game || !text || !*text) return;
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::TextInput;
    e.text = text;
    game->runtime->Inject(e);
    engine::sdl::web::Wake();
}

EMSCRIPTEN_KEEPALIVE void spider_web_submit() {
    if (!game) return;
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Submit;
    game->runtime->Inject(e);
    engine::sdl::web::Wake();
}

// Where the top half of a card of the table is on the page, as fractions of the
// canvas from its top left corner (x, y), for programs that touch the page as a
// hand would (the web tests and benchmarks). False when there is no such card.
EMSCRIPTEN_KEEPALIVE int spider_web_card_point(const char* pileName, int index, float* out) {
    Spider::GameManagerSPDR* gm = Spider::Game(nullptr);
    if (!game || !gm || !gm->board || !pileName) return 0;
    const std::string name = pileName;
    if (name.size() != 2 || name[1] < '0' || name[1] > '9') return 0;
    const size_t i = static_cast<size_t>(name[1] - '0');
    Spider::BoardSPDR& b = *gm->board;
    Spider::Pile* pile = nullptr;
    if (name[0] == 'C' && i < b.colomns.size()) pile = b.colomns[i];
    if (name[0] == 'F' && i < b.foundations.size()) pile = b.foundations[i];
    if (name[0] == 'D' && i < b.drops.size()) pile = b.drops[i];
    if (!pile) return 0;
    const int n = static_cast<int>(pile->cards.size());
    if (index < 0) index += n;
    if (index < 0 || index >= n || !pile->cards[index]->view()) return 0;
    const engine::Rect r = pile->cards[index]->view()->WorldRect();
    const engine::Vec2 canvas = game->runtime->CanvasSize();
    if (canvas.x <= 0 || canvas.y <= 0) return 0;
    // Canvas units have y upwards; a little below the card's top edge is on it
    // even when another card lies over its lower part.
    const float x = (r.min.x + r.max.x) / 2;
    const float y = r.max.y - std::min(r.max.y - r.min.y, 30.0f) / 2;
    out[0] = x / canvas.x;
    out[1] = 1 - y / canvas.y;
    return 1;
}

}  // extern "C"

int main(int argc, char** argv) {
    spider_web_library_keep();
    app::Options options;
    std::string error;
    if (!app::ParseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "spider: %s\n", error.c_str());
        return 2;
    }
    try {
        app::LoadAppSettings();
        game = new WebGame;
        const std::string dataFolder =
            app::ResolveDataFolder(options.dataDir.empty() ? kDataFolder : options.dataDir);
        // Each commit is in the page's memory at once and copied to the browser's
        // storage right after, without waiting on a thread.
        core::SqlitePreferenceStore::Options storeOptions;
        storeOptions.mode = core::SqlitePreferenceStore::Mode::Cached;
        storeOptions.afterWrite = [] { spider_web_sync_storage(); };
        std::string warning;
        game->store =
            core::SqlitePreferenceStore::OpenOrRecover(dataFolder + "/prefs.db", &warning, storeOptions);
        if (!warning.empty()) engine::Log::Warning(warning);
        core::PlayerPrefs::Use(game->store.get());
        if (options.seed) engine::SharedRandom().Seed(*options.seed);
        if (!options.deal.empty()) Spider::DealById::Ask({options.deal, std::nullopt});

        engine::SdlBackendOptions sdl;
        sdl.assetDir = core::AssetDir();
        sdl.generatedArtDir = core::GeneratedPath("art");
        game->backend = std::make_unique<engine::SdlBackend>(sdl);
        game->backend->platform().versionText = core::AppSettings::Current().version;
        game->backend->platform().dataFolder = dataFolder;
        game->runtime = std::make_unique<engine::Runtime>(*game->backend);
        game->runtime->onApplicationPause.Add([](bool now) { game->paused = game->paused || now; });
        app::RegisterScenes(*game->runtime);
        game->automation = std::make_unique<app::Automation>(*game->runtime);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spider: %s\n", e.what());
        EM_ASM(
            {
                if (Module.spiderFailed) Module.spiderFailed(UTF8ToString($0));
            },
            e.what());
        return 1;
    }
    EM_ASM({
        if (Module.spiderReady) Module.spiderReady();
    });
    // Never returns: the browser calls Frame from now on (the objects above live on the heap).
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
