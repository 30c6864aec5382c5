// spider-soundgen OUTDIR: synthesizes every sound effect of the game into
// OUTDIR as 44.1 kHz 16-bit mono WAV files and prints the figures of each.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Analysis.h"
#include "Effects.h"
#include "Wav.h"

// Exits with 2 on a wrong argument count, 1 when the folder or a sound cannot be written, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: spider-soundgen OUTDIR\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path out(argv[1]);
    std::error_code ec;
    // A folder that already exists is no error here, so the tool can run again over its earlier
    // output.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "spider-soundgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }

    std::printf("%-10s %7s %7s %7s %7s %8s %7s %5s %9s %9s %9s %6s %6s\n", "sound", "length", "heard",
                "attack", "decay", "peak dB", "rms dB", "clip", "offset", "centroid", "flatness", "<300Hz",
                ">8kHz");
    const std::vector<soundgen::Effect> effects = soundgen::MakeEffects();
    // The folder holds the game's sounds and nothing else: a sound dropped or renamed
    // since the last build goes.
    std::set<std::string> names;
    // These names must be built just as the write loop below builds them, since they decide which
    // files stay.
    for (const soundgen::Effect& e : effects) names.insert(e.name + ".wav");
    // Looks at the folder's own entries, not into subfolders, and passes over other extensions.
    for (const auto& entry : std::filesystem::directory_iterator(out, ec))
        if (entry.path().extension() == ".wav" && !names.count(entry.path().filename().string()))
            std::filesystem::remove(entry.path(), ec);
    for (const soundgen::Effect& e : effects) {
        // The same samples go to the file and to Measure, so the printed figures include the
        // rounding and clamping.
        const auto pcm = soundgen::ToPcm16(e.signal);
        std::string error;
        // The first failure ends the run; sounds written before it stay in the folder.
        if (!soundgen::WriteWav((out / (e.name + ".wav")).string(), pcm, error)) {
            std::fprintf(stderr, "spider-soundgen: %s\n", error.c_str());
            return 1;
        }
        const soundgen::Figures f = soundgen::Measure(pcm, soundgen::kSampleRate);
        // Each unit takes up part of its column: %6.3fs fills the 7 places of its heading, %7.0fHz
        // fills 9.
        std::printf("%-10s %6.3fs %6.3fs %6.4fs %6.3fs %8.2f %7.2f %5d %9.1e %7.0fHz %9.2e %5.1f%% %5.1f%%\n",
                    e.name.c_str(), f.seconds, f.audible, f.attack, f.decay, f.peakDb, f.rmsDb, f.clipped,
                    f.mean, f.centroidHz, f.flatness, 100 * f.lowShare, 100 * f.highShare);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("made in %.0f ms\n", ms);
    return 0;
}
