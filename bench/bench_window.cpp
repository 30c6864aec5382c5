// What the window costs: the idle table, menus and screens, a card dragged over
// a full table, and the start-up to the first board frame, in the real window
// under a virtual display. Each figure is measured with the drawing savings on
// and, side by side, with them off (SPIDER_FULL_REDRAW=1: every frame drawn and
// presented, every card drawn whole, the frame kept for screenshots, the
// pictures read before the first frame).
//
//   bench_window [RUNS]        (runs itself under xvfb-run when there is no display)
//
// Each run is a fresh process in a fresh data folder (the first run of the game,
// a new game drawn from the shipped deal table). CPU is read from the process's
// and the main thread's clocks; the process's includes the software renderer's
// threads. Prints figures; asserts nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Automation.h"
#include "app/Host.h"
#include "app/Scenes.h"
#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/sdl/SdlBackend.h"
#include "game/GameManagerSPDR.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kSwitch = "SPIDER_FULL_REDRAW";

double NowMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Every thread of the process, the renderer's included.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ------------------------------------------------------------ one run (the child)

class Run {
public:
    Run(engine::Runtime& rt, engine::SdlBackend& backend, app::Automation& automation)
        : rt_(rt), backend_(backend), automation_(automation) {}

    std::map<std::string, double> figures;

    // Frames for a while with nothing touched: CPU in % of one core, frames shown a second.
    void Idle(const std::string& what, double seconds) {
        const long shown0 = backend_.PresentedFrames();
        const double wall0 = NowMs(), main0 = ThreadCpuMs(), proc0 = ProcessCpuMs();
        while (NowMs() - wall0 < seconds * 1000) rt_.Frame();
        const double wall = NowMs() - wall0;
        figures[what + ".cpu"] = 100 * (ProcessCpuMs() - proc0) / wall;
        figures[what + ".main"] = 100 * (ThreadCpuMs() - main0) / wall;
        figures[what + ".shown"] = 1000.0 * (backend_.PresentedFrames() - shown0) / wall;
    }

    // The top card of the fullest column picked up and carried round the table.
    void Drag(int frames) {
        Spider::BoardSPDR* board = core::GameManager::instance ? Spider::Game(nullptr)->board : nullptr;
        if (!board || board->colomns.empty()) return;
        Spider::Pile* fullest = board->colomns.front();
        for (Spider::Pile* p : board->colomns)
            if (p->cards.size() > fullest->cards.size()) fullest = p;
        if (fullest->cards.empty()) return;
        const engine::Rect r = fullest->cards.back()->view()->WorldRect();
        const engine::Vec2 from = r.min + r.Size() * 0.5f;
        const engine::Vec2 centre = rt_.CanvasSize() * 0.5f;
        Pointer(engine::InputEvent::Kind::PointerDown, from);
        rt_.Frame();
        const double main0 = ThreadCpuMs(), proc0 = ProcessCpuMs();
        for (int i = 0; i < frames; ++i) {
            // Out to a circle round the middle of the table, and round it.
            const float a = 6.2832f * static_cast<float>(i) / 120.0f;
            const float k = std::min(1.0f, static_cast<float>(i) / 30.0f);
            const engine::Vec2 onCircle = centre + engine::Vec2{std::cos(a) * 300, std::sin(a) * 180};
            Pointer(engine::InputEvent::Kind::PointerMove, from + (onCircle - from) * k);
            rt_.Frame();
        }
        figures["drag.main"] = (ThreadCpuMs() - main0) / frames;
        figures["drag.cpu"] = (ProcessCpuMs() - proc0) / frames;
        Pointer(engine::InputEvent::Kind::PointerMove, from);
        rt_.Frame();
        Pointer(engine::InputEvent::Kind::PointerUp, from);
        rt_.Frame();
    }

    void Command(const std::string& line) {
        const std::string answer = automation_.Execute(line);
        if (answer.find("\"ok\":true") == std::string::npos)
            std::fprintf(stderr, "bench_window: %s -> %s\n", line.c_str(), answer.c_str());
    }

private:
    void Pointer(engine::InputEvent::Kind kind, engine::Vec2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = at;
        rt_.Inject(e);
    }

    engine::Runtime& rt_;
    engine::SdlBackend& backend_;
    app::Automation& automation_;
};

int Child(const std::string& dataDir, double startedMs) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    // As main() starts the game in the window.
    app::LoadAppSettings();
    const std::string dataFolder = app::ResolveDataFolder(dataDir);
    auto store = app::OpenStore(dataFolder);
    core::PlayerPrefs::Use(store.get());
    engine::SdlBackendOptions sdl;
    sdl.assetDir = core::AssetDir();
    sdl.generatedArtDir = core::GeneratedPath("art");
    engine::SdlBackend backend(sdl);
    backend.platform().versionText = core::AppSettings::Current().version;
    backend.platform().dataFolder = dataFolder;
    std::map<std::string, double> figures;
    {
        engine::Runtime rt(backend);
        app::RegisterScenes(rt);
        app::Automation automation(rt);
        rt.scenes().LoadScene("Loading");
        // Up to the first frame shown with the board's scene in place.
        for (int i = 0; i < 60 * 30; ++i) {
            const long shown = backend.PresentedFrames();
            rt.Frame();
            if (rt.scenes().CurrentName() == "Board" && !rt.scenes().IsLoading() &&
                backend.PresentedFrames() > shown)
                break;
        }
        const double firstFrame = NowMs() - startedMs;

        Run run(rt, backend, automation);
        run.figures["startup"] = firstFrame;
        run.Command("wait 3");  // the fade and the deal come to rest
        run.Idle("help", 3);    // the first run opens the help over the table
        run.Command("key Escape");
        run.Command("wait 1");
        run.Idle("board", 5);
        run.Drag(240);
        run.Command("wait 1");
        run.Command("menu");
        run.Command("wait 1");
        run.Idle("menu", 3);
        run.Command("key Escape");
        run.Command("scene MainMenu");
        run.Command("wait 1");
        run.Idle("mainmenu", 3);
        figures = run.figures;
        automation.Execute("quit");
    }
    core::PlayerPrefs::Use(nullptr);
    for (const auto& [key, value] : figures) std::printf("%s %.3f\n", key.c_str(), value);
    return 0;
}

// ------------------------------------------------------------ the figures (the parent)

// Runs one child in a fresh folder; its figures by name.
std::map<std::string, double> RunChild(const std::string& self, const fs::path& data, bool savingsOff) {
    int out[2];
    if (pipe(out) != 0) return {};
    const std::string started = std::to_string(NowMs());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (savingsOff)
            setenv(kSwitch, "1", 1);
        else
            unsetenv(kSwitch);
        execl(self.c_str(), self.c_str(), "--child", data.c_str(), started.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::map<std::string, double> figures;
    std::istringstream in(text);
    std::string key;
    double value;
    while (in >> key >> value) figures[key] = value;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], std::atof(argv[3]));

    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("BENCH_WINDOW_NO_XVFB")) {
        // A virtual display of the game's own size, with its software renderer.
        setenv("BENCH_WINDOW_NO_XVFB", "1", 1);
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x720x24"), argv[0]};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::printf("bench_window needs a display or xvfb-run; no figures\n");
        return 0;
    }

    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path dir = fs::temp_directory_path() / ("spider-bench-window-" + std::to_string(::getpid()));
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::map<std::string, std::vector<double>> now, off;
    for (int i = 0; i < reps; ++i) {
        for (bool savingsOff : {false, true}) {
            const fs::path data = dir / ((savingsOff ? "off-" : "on-") + std::to_string(i));
            for (const auto& [key, value] : RunChild(self, data, savingsOff))
                (savingsOff ? off : now)[key].push_back(value);
            fs::remove_all(data);
        }
    }
    fs::remove_all(dir);

    std::printf("the game in the window under %s, median of %d runs\n\n", display ? display : "xvfb", reps);
    std::printf("%-44s %12s %12s\n", "", "savings on", "savings off");
    struct Row {
        const char* key;
        const char* label;
    };
    const Row rows[] = {
        {"startup", "start-up to the first board frame (ms)"},
        {"help.cpu", "help over the table: process CPU (%)"},
        {"help.shown", "help over the table: frames shown a second"},
        {"board.cpu", "idle table: process CPU (% of a core)"},
        {"board.main", "idle table: main thread CPU (%)"},
        {"board.shown", "idle table: frames shown a second"},
        {"menu.cpu", "board menu open: process CPU (%)"},
        {"menu.shown", "board menu open: frames shown a second"},
        {"mainmenu.cpu", "main menu: process CPU (%)"},
        {"mainmenu.shown", "main menu: frames shown a second"},
        {"drag.main", "drag: main thread CPU a frame (ms)"},
        {"drag.cpu", "drag: process CPU a frame (ms)"},
    };
    for (const Row& row : rows)
        std::printf("%-44s %12.2f %12.2f\n", row.label, Median(now[row.key]), Median(off[row.key]));
    return 0;
}
