// Fuzzes the adventure's difficulty presets: the input holds the three stored
// presets ("_settings_Easy", "_settings_Normal", "_settings_Hard"), a line
// each, as the remote configuration leaves them, and last a seed for the map's
// draws. Reading a preset never fails (a damaged one gives way to the default
// record); a map is then made from each difficulty's record as a new mission
// makes it. The map has its finish alone in the top row and its base alone in
// the bottom one, every way joins active points of neighbouring rows, and the
// map it saves restores to the same strings.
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
#include "engine/Random.h"
#include "engine/View.h"

namespace {

using Keys = Spider::Adventures2Key::Prefs;

void CheckMap(const Spider::GridMapControl& map) {
    const Spider::SettingItem& r = map.Record();
    if (map._rowCount != r.rowCount || map._colCount != r.colCount) std::abort();
    int fins = 0, bases = 0;
    for (const auto& row : map._points)
        for (const auto& p : row) {
            if (!p->active) continue;
            if (p->_isFin) {
                ++fins;
                if (p->_row != 0) std::abort();
            }
            if (p->_isBase) {
                ++bases;
                if (p->_row != map._rowCount - 1) std::abort();
            }
            (void)p->Label();
        }
    if (fins != 1 || bases != 1) std::abort();
    std::set<std::pair<const Spider::PointControl*, const Spider::PointControl*>> seen;
    for (const auto& w : map._ways) {
        if (w->ChildePoint->_row != w->ParentPoint->_row + 1) std::abort();
        if (!w->ParentPoint->active || !w->ChildePoint->active) std::abort();
        if (!seen.insert({w->ParentPoint, w->ChildePoint}).second) std::abort();
    }
}

std::vector<std::string> Saved() {
    std::vector<std::string> out;
    for (const char* key : {Keys::mapSize, Keys::currPoint, Keys::points, Keys::ways})
        out.push_back(core::PlayerPrefs::GetString(key, ""));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    const std::vector<std::string> lines = fuzzsupport::Lines(fuzzsupport::Text(data, size), 4);
    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        const char* names[] = {"Easy", "Normal", "Hard"};
        for (size_t i = 0; i < 3; ++i)
            if (i < lines.size())
                store.SetString(std::string(Keys::settingsPrefix) + "_" + names[i], lines[i]);
        uint64_t seed = 0;
        if (lines.size() > 3)
            for (char c : lines[3]) seed = seed * 131 + static_cast<unsigned char>(c);

        for (int dfclt = 0; dfclt < 3; ++dfclt) {
            engine::View root{"map"};
            Spider::AdventureSettingsControl settings;
            settings.Initialize();
            // A preset that reads is what the store holds, written back as the game writes it.
            if (const auto preset = settings.GetSettingsFromPrefs(names[dfclt])) {
                const Spider::SettingItem again = Spider::SettingItem::FromJson(preset->ToJson());
                if (!(again == *preset)) std::abort();
            }
            auto* map = root.AddComponent<Spider::GridMapControl>();
            map->settings = &settings;
            map->Initialize();
            engine::SharedRandom().Seed(seed + static_cast<uint64_t>(dfclt));
            map->StartNewGame(dfclt);
            CheckMap(*map);

            const std::vector<std::string> saved = Saved();
            engine::View other{"restored"};
            auto* restored = other.AddComponent<Spider::GridMapControl>();
            restored->settings = &settings;
            restored->Initialize();
            try {
                restored->LoadFromPrefs();
            } catch (const std::exception&) {
                std::abort();  // what the game saved, it must restore
            }
            restored->SaveToPrefs();
            if (Saved() != saved) std::abort();
        }
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
