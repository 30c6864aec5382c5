// Fuzzes the restore of the stored adventure map. The input holds the stored
// strings a line each, as the game keeps them: the grid size ("7/5"), the
// current point ("2/3" or nothing), the point records, the ways, the map
// picture's index, and last a run of results to play on the restored map
// (two digits naming a point, then "w" for won or "l" for lost).
// A map either restores or is given up with an exception; a restored map has
// every way between active points of neighbouring rows, once, in its three
// lists; what it saves restores to the same strings; and results played on it
// leave a map that saves and restores again.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "adventure/AdventureSettingsControl.h"
#include "adventure/Adventures2Key.h"
#include "adventure/GridMapControl.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/View.h"

namespace {

using Keys = Spider::Adventures2Key::Prefs;

struct Saved {
    std::string size, current, points, ways;
    bool operator==(const Saved&) const = default;
};

Saved Read() {
    return {core::PlayerPrefs::GetString(Keys::mapSize, ""),
            core::PlayerPrefs::GetString(Keys::currPoint, ""), core::PlayerPrefs::GetString(Keys::points, ""),
            core::PlayerPrefs::GetString(Keys::ways, "")};
}

void CheckWays(const Spider::GridMapControl& map) {
    std::set<std::pair<const Spider::PointControl*, const Spider::PointControl*>> seen;
    size_t in = 0, out = 0;
    for (const auto& w : map._ways) {
        if (!w->ParentPoint || !w->ChildePoint) std::abort();
        if (w->ChildePoint->_row != w->ParentPoint->_row + 1) std::abort();  // a way skips a row
        if (!w->ParentPoint->active || !w->ChildePoint->active) std::abort();
        if (!seen.insert({w->ParentPoint, w->ChildePoint}).second) std::abort();  // a way twice
    }
    for (const auto& row : map._points)
        for (const auto& p : row) {
            in += p->inWays.size();
            out += p->outWays.size();
            for (const Spider::WayControl* w : p->outWays)
                if (w->ParentPoint != p.get()) std::abort();
            for (const Spider::WayControl* w : p->inWays)
                if (w->ChildePoint != p.get()) std::abort();
            (void)p->Label();
        }
    if (in != map._ways.size() || out != map._ways.size()) std::abort();
}

// A map of its own on a view of its own, logic only, as the tests make it.
struct Map {
    engine::View root{"map"};
    Spider::AdventureSettingsControl settings;
    Spider::GridMapControl* map = nullptr;
    Map() {
        map = root.AddComponent<Spider::GridMapControl>();
        map->settings = &settings;
        map->Initialize();
    }
    bool Load() {
        try {
            map->LoadFromPrefs();
            return true;
        } catch (const std::exception&) {  // the adventure gives the map up
            return false;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    const std::vector<std::string> lines = fuzzsupport::Lines(fuzzsupport::Text(data, size), 6);
    auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };

    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        store.SetInt(Keys::savedAdventure, 1);
        store.SetString(Keys::mapSize, line(0));
        store.SetString(Keys::currPoint, line(1));
        store.SetString(Keys::points, line(2));
        store.SetString(Keys::ways, line(3));
        const std::string index = line(4);
        if (!index.empty() && index.size() < 10 &&
            index.find_first_not_of("-0123456789") == std::string::npos)
            store.SetInt(Keys::mapIndex, std::atoi(index.c_str()));
        else
            store.SetString(Keys::mapIndex, index);

        Map first;
        if (first.Load()) {
            CheckWays(*first.map);
            if (first.map->_currentPoint &&
                first.map->GetPoint(first.map->_currentPoint->_row, first.map->_currentPoint->_col) !=
                    first.map->_currentPoint)
                std::abort();
            (void)first.map->CheckForAvailebleMines();

            // What the game saves, it restores, to the same strings.
            first.map->SaveToPrefs();
            const Saved saved = Read();
            Map second;
            if (!second.Load()) std::abort();
            CheckWays(*second.map);
            second.map->SaveToPrefs();
            if (Read() != saved) std::abort();

            // Results played on the restored map, as the adventure plays them.
            const std::string results = line(5);
            for (size_t i = 0; i + 2 < results.size(); i += 3) {
                Spider::PointControl* p = second.map->GetPoint(results[i] - '0', results[i + 1] - '0');
                if (!p || !p->active) continue;
                second.map->SetCurPoint(p);
                if (results[i + 2] == 'w')
                    p->SetIsDone();
                else
                    p->SetFail();
            }
            CheckWays(*second.map);
            second.map->SaveToPrefs();
            Map third;
            if (!third.Load()) std::abort();
            CheckWays(*third.map);
        }
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
