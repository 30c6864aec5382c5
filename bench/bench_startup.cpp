// Start-up of the game to its first board frame, on the headless backend over
// the SQLite store, for a fresh data folder (the first run: a new game drawn
// from the deal table) and for a resumed game (the next run: the saved game,
// which needs no deal of the table). Each is measured with the deal table as
// the game reads it now and, side by side, with the whole table parsed at
// start-up as the game used to; then over tables of 1x, 2x and 4x the shipped
// records. Last, the real program, started and quit through its automation
// interface. Prints figures; asserts nothing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "core/AppSettings.h"
#include "core/CrossSceneParameters.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/SqlitePreferenceStore.h"
#include "deals/DataBaseManager.h"
#include "deals/Deals.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/View.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/GameManagerSPDR.h"
#include "spider/BoardSPDR.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// How the deal table is read at start-up.
enum class TableRead { AsBuilt, Eager };

// The game's own manager, reading its deal table from a given file; in the
// eager form every record of the table is parsed before the first frame.
class BenchGameManager : public Spider::GameManagerSPDR {
public:
    std::string tableFile;
    TableRead read = TableRead::AsBuilt;

    void InitManagers() override {
        dataBaseManager->backupFile = tableFile;
        GameManagerSPDR::InitManagers();
        if (read == TableRead::Eager) {
            dataBaseManager->LoadDataFromBackUpFile();
            // Every record parsed and checked, as the old start-up did.
            volatile size_t n = dataBaseManager->SuccessDeals()->Rows.size();
            (void)n;
        }
    }
};

// One start of the game in the data folder: milliseconds from the start of the
// process's game (the runtime and the game manager) to the end of the board's
// first frame; -1 when no board came.
double StartToFirstBoardFrame(const fs::path& data, const std::string& tableFile, TableRead read) {
    const auto t0 = Clock::now();
    core::SqlitePreferenceStore store((data / "prefs.db").string());
    core::PlayerPrefs::Use(&store);
    double ms = -1;
    {
        engine::HeadlessBackend backend;
        backend.platform().versionText = core::AppSettings::Current().version;
        backend.platform().dataFolder = data.string();
        backend.platform().forcedNetwork = 0;
        engine::Runtime runtime(backend);
        app::RegisterScenes(runtime);
        engine::View* host = runtime.persistentRoot()->AddChild<engine::View>("GameManager");
        auto* manager = host->AddComponent<BenchGameManager>();
        manager->links.cardTemplate = app::MakeCardView;
        manager->tableFile = tableFile;
        manager->read = read;
        runtime.scenes().LoadScene("Loading");
        manager->Awake();
        const bool board = runtime.RunUntil(
            [&] {
                auto* gm = core::GameManager::instance;
                return gm && Spider::Game(gm)->board && runtime.scenes().CurrentName() == "Board";
            },
            600);
        if (board) {
            runtime.Frame();  // the board's first whole frame
            ms = Ms(t0, Clock::now());
        }
    }
    core::PlayerPrefs::Use(nullptr);
    return ms;
}

struct Figures {
    double fresh = 0, resumed = 0;
};

// Medians over reps runs: each fresh run in a new data folder, each resumed run
// in a folder whose game was saved by a run before it.
Figures Measure(const fs::path& dir, const std::string& tableFile, TableRead read, int reps) {
    static int folder = 0;
    std::vector<double> fresh, resumed;
    for (int i = 0; i < reps; ++i) {
        const fs::path data = dir / ("data-" + std::to_string(folder++));
        fs::create_directories(data);
        fresh.push_back(StartToFirstBoardFrame(data, tableFile, read));
        resumed.push_back(StartToFirstBoardFrame(data, tableFile, read));
        fs::remove_all(data);
    }
    return {Median(fresh), Median(resumed)};
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped table repeated n times; each copy's ids get a suffix of their own
// so that every record is a new deal of the table.
fs::path MultipliedTable(const fs::path& dir, const std::string& shipped, int n) {
    const fs::path file = dir / ("table-x" + std::to_string(n) + ".txt");
    std::ofstream out(file, std::ios::binary);
    std::istringstream lines(shipped);
    std::vector<std::string> records;
    std::string line;
    while (std::getline(lines, line))
        if (line.find("INFO") == std::string::npos && !line.empty()) records.push_back(line);
    out << "INFO: the shipped table " << n << " times\n";
    for (int copy = 0; copy < n; ++copy)
        for (const std::string& r : records) {
            const size_t at = r.find("\",\"werePlayed\"");
            out << (copy == 0 || at == std::string::npos
                        ? r
                        : r.substr(0, at) + "-" + std::to_string(copy) + r.substr(at))
                << '\n';
        }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    core::AppSettings::Current().version = "5.10";
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const fs::path dir = fs::temp_directory_path() / ("spider-bench-startup-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string shipped = core::AssetPath("deals/backUpDeals.txt");

    std::printf("start-up to the first board frame, headless, median of %d runs (milliseconds)\n\n", reps);
    std::printf("%-34s %14s %14s\n", "", "table as read", "whole table");
    std::printf("%-34s %14s %14s\n", "", "now", "at start-up");
    const Figures now = Measure(dir, shipped, TableRead::AsBuilt, reps);
    const Figures eager = Measure(dir, shipped, TableRead::Eager, reps);
    std::printf("%-34s %14.1f %14.1f\n", "fresh data folder (new game)", now.fresh, eager.fresh);
    std::printf("%-34s %14.1f %14.1f\n", "resumed game", now.resumed, eager.resumed);

    std::printf("\ngrowth with the size of the table\n");
    std::printf("%-10s %10s %14s %14s %14s %14s\n", "table", "records", "fresh now", "resumed now",
                "fresh whole", "resumed whole");
    const std::string text = ReadText(shipped);
    for (int n : {1, 2, 4}) {
        const fs::path table = MultipliedTable(dir, text, n);
        const Figures a = Measure(dir, table.string(), TableRead::AsBuilt, std::max(1, reps / 2));
        const Figures b = Measure(dir, table.string(), TableRead::Eager, std::max(1, reps / 2));
        std::printf("%-10s %10d %14.1f %14.1f %14.1f %14.1f\n", ("x" + std::to_string(n)).c_str(), 6000 * n,
                    a.fresh, a.resumed, b.fresh, b.resumed);
    }

    // The table alone: the look over the file that loading does now, one draw
    // after it, and reading every record as loading used to.
    {
        std::vector<double> scan, draw, whole;
        for (int i = 0; i < reps; ++i) {
            Spider::DataBaseManager db;
            db.backupFile = shipped;
            auto t0 = Clock::now();
            db.LoadDataFromBackUpFile();
            scan.push_back(Ms(t0, Clock::now()));
            t0 = Clock::now();
            volatile bool drawn = db.SuccessDeals()->getRandomDeal("2").has_value();
            (void)drawn;
            draw.push_back(Ms(t0, Clock::now()));
            t0 = Clock::now();
            volatile size_t n = db.SuccessDeals()->Rows.size();
            (void)n;
            whole.push_back(Ms(t0, Clock::now()));
        }
        std::printf("\nthe shipped table alone (milliseconds, median of %d)\n", reps);
        std::printf("%-34s %14.2f\n%-34s %14.2f\n%-34s %14.2f\n", "load: file read and looked over",
                    Median(scan), "one draw (one record read)", Median(draw), "every record read and checked",
                    Median(whole));
    }

    // The real program: process start, start-up, quit (the whole process).
    const std::string exe = (fs::path(argv[0]).parent_path().parent_path() / "spider").string();
    if (fs::exists(exe)) {
        std::vector<double> fresh, resumed;
        for (int i = 0; i < reps; ++i) {
            const fs::path data = dir / ("program-" + std::to_string(i));
            const std::string cmd = "printf 'start\\nquit\\n' | " + exe + " --headless --data " +
                                    data.string() + " --script - >/dev/null 2>&1";
            auto t0 = Clock::now();
            int rc = std::system(cmd.c_str());
            fresh.push_back(rc == 0 ? Ms(t0, Clock::now()) : -1);
            t0 = Clock::now();
            rc = std::system(cmd.c_str());
            resumed.push_back(rc == 0 ? Ms(t0, Clock::now()) : -1);
            fs::remove_all(data);
        }
        std::printf("\nthe program (spider --headless: start, quit), whole process, median of %d\n", reps);
        std::printf("%-34s %14.1f\n%-34s %14.1f\n", "fresh data folder", Median(fresh), "resumed game",
                    Median(resumed));
    } else {
        std::printf("\n(no %s: the program's figures are left out)\n", exe.c_str());
    }
    fs::remove_all(dir);
    return 0;
}
