// spider-artgen: draws every picture the game shows into PNG files and writes
// the catalogue the game reads beside them.
//
//   spider-artgen OUT_DIR [--jobs N] [--only PREFIX]... [--sheet FILE [--cell W]]
//
// OUT_DIR receives decks/, backs/, backgrounds/, maps/, ui/, icon/ (the PNG
// sizes and spider.svg) and catalogue.json. The catalogue is written last, so
// its presence means every picture is there (the build uses it as its stamp). --only draws just the
// pictures whose path starts with PREFIX (for looking at one kind quickly; it
// may be given more than once); --sheet also writes a contact sheet of
// everything drawn, with cells W pixels wide (--cell 70: a phone's table).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Art.h"
#include "ContactSheet.h"

namespace fs = std::filesystem;
using namespace artgen;

namespace {

struct Job {
    std::string path;  // relative to the output folder
    int width, height;
    std::function<void(Canvas&)> draw;
};

std::vector<Job> AllJobs() {
    std::vector<Job> jobs;
    const Suit suits[] = {Suit::Spades, Suit::Hearts, Suit::Diamonds, Suit::Clubs};
    for (const DeckStyle& deck : Decks())
        for (Suit s : suits)
            for (int r = 0; r < 13; ++r)
                jobs.push_back({FacePath(deck, std::string(SuitLetter(s)) + kRanks[r]), kCardWidth,
                                kCardHeight, [&deck, s, r](Canvas& c) { DrawFace(c, deck, s, r); }});
    for (const BackStyle& back : Backs())
        jobs.push_back({BackPath(back), kCardWidth, kCardHeight, [&back](Canvas& c) { DrawBack(c, back); }});
    for (size_t i = 0; i < Tables().size(); ++i)
        for (bool portrait : {true, false}) {
            const TableStyle& t = Tables()[i];
            const int index = static_cast<int>(i);
            jobs.push_back({BackgroundPath(index, portrait), portrait ? kPortraitW : kLandscapeW,
                            portrait ? kPortraitH : kLandscapeH,
                            [&t, index](Canvas& c) { DrawTable(c, t, index); }});
        }
    for (size_t i = 0; i < Maps().size(); ++i)
        for (bool portrait : {true, false}) {
            const MapStyle& m = Maps()[i];
            const int index = static_cast<int>(i);
            jobs.push_back({MapPath(index, portrait), portrait ? kPortraitW : kLandscapeW,
                            portrait ? kPortraitH : kLandscapeH,
                            [&m, index](Canvas& c) { DrawMap(c, m, index); }});
        }
    for (const UiPicture& p : SharedPictures())
        jobs.push_back({"ui/" + p.file, p.width, p.height, [&p](Canvas& c) { DrawShared(c, p.key); }});
    for (const UiPicture& p : ButtonPictures())
        jobs.push_back({"ui/" + p.file, p.width, p.height, [&p](Canvas& c) { DrawButtonPicture(c, p.key); }});
    for (int size : kIconSizes)
        jobs.push_back(
            {"icon/spider-" + std::to_string(size) + ".png", size, size, [](Canvas& c) { DrawIcon(c); }});
    // The largest jobs first, so no thread is left with a big one at the end.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.width * a.height > b.width * b.height; });
    return jobs;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: spider-artgen OUT_DIR [--jobs N] [--only PREFIX]... [--sheet FILE [--cell W]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const fs::path out = argv[1];
    unsigned jobsWanted = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> only;
    std::string sheet;
    int cell = 120;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--jobs" && i + 1 < argc) {
            jobsWanted = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (a == "--only" && i + 1 < argc) {
            only.push_back(argv[++i]);
        } else if (a == "--cell" && i + 1 < argc) {
            cell = std::atoi(argv[++i]);
        } else if (a == "--sheet" && i + 1 < argc) {
            sheet = argv[++i];
        } else {
            return Usage();
        }
    }

    std::string error;
    if (!OpenFonts(error)) {
        std::fprintf(stderr, "spider-artgen: %s\n", error.c_str());
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    std::vector<Job> jobs = AllJobs();
    auto wanted = [&](const std::string& path) {
        return only.empty() || std::any_of(only.begin(), only.end(),
                                           [&](const std::string& o) { return path.rfind(o, 0) == 0; });
    };
    std::erase_if(jobs, [&](const Job& j) { return !wanted(j.path); });

    // The catalogue goes only after every picture, so a stopped run leaves no stamp.
    std::error_code ec;
    fs::remove(out / "catalogue.json", ec);

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size() && !failed; i = next++) {
            try {
                Canvas canvas(jobs[i].width, jobs[i].height);
                jobs[i].draw(canvas);
                canvas.WritePng((out / jobs[i].path).string());
            } catch (const std::exception& e) {
                std::lock_guard lock(errorLock);
                std::fprintf(stderr, "spider-artgen: %s: %s\n", jobs[i].path.c_str(), e.what());
                failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    const unsigned count = std::min<unsigned>(jobsWanted, static_cast<unsigned>(jobs.size()));
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    if (failed) return 1;
    if (const std::string svg = "icon/spider.svg"; wanted(svg)) {
        try {
            WriteIconSvg((out / svg).string());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "spider-artgen: %s\n", e.what());
            return 1;
        }
    }

    if (!sheet.empty()) {
        std::vector<std::string> paths;
        for (const Job& j : jobs) paths.push_back((out / j.path).string());
        std::sort(paths.begin(), paths.end());
        if (!WriteContactSheet(paths, sheet, error, cell)) {
            std::fprintf(stderr, "spider-artgen: %s\n", error.c_str());
            return 1;
        }
    }

    if (only.empty()) {
        std::ofstream file(out / "catalogue.json");
        file << Manifest().dump(2) << "\n";
        if (!file) {
            std::fprintf(stderr, "spider-artgen: cannot write %s\n", (out / "catalogue.json").c_str());
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("spider-artgen: %zu pictures in %.2f s on %u threads\n", jobs.size(), seconds, count);
    return 0;
}
