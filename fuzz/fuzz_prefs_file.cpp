// Fuzzes the opening of the preference file: the input is the file's bytes,
// written into a folder of this process under the temporary folder (TMPDIR),
// and the store is opened on it as the game opens it at start. The store
// opens the file as its own or, when the file is damaged, keeps it aside
// byte for byte and starts a fresh one; the game starts either way. A file
// opened as its own keeps every value it held: a value written to it is read
// back after the store is closed and opened again, beside all the others.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using core::SqlitePreferenceStore;

std::unique_ptr<SqlitePreferenceStore> Open(const std::string& path, std::string& warning) {
    try {
        return SqlitePreferenceStore::OpenOrRecover(path, &warning);
    } catch (const core::StoreError&) {
        std::abort();  // the game would not start: a file in its place must never stop it
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Empty(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    const fs::path folder = fuzzsupport::TempFolder() / "prefs";
    fs::create_directories(folder);
    Empty(folder);
    const std::string path = (folder / "prefs.db").string();
    const std::string bytes = fuzzsupport::Text(data, size);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string warning;
    std::vector<core::PrefEntry> kept;
    {
        auto store = Open(path, warning);
        kept = store->All();
        if (!warning.empty()) {
            // Set aside, never deleted: the damaged file is there as it was.
            if (!kept.empty() || ReadFile(path + ".damaged") != bytes) std::abort();
        }
        for (const auto& e : kept) {
            const auto again = store->Get(e.key);
            if (!again || !fuzzsupport::SameEntry(*again, e)) std::abort();
        }
        store->SetString("_fuzzProbe", "written");
        {
            core::PreferenceBatch batch(*store);
            store->SetInt("_fuzzProbeInt", 7);
            store->SetFloat("_fuzzProbeFloat", 0.5f);
            batch.Commit();
        }
    }
    // Closed and opened again: the file is the game's own now, with every value.
    {
        auto store = Open(path, warning);
        if (!warning.empty()) std::abort();  // the store could not read what it wrote
        std::vector<core::PrefEntry> want = kept;
        std::erase_if(want, [](const core::PrefEntry& e) { return e.key.rfind("_fuzzProbe", 0) == 0; });
        core::PrefEntry probe;
        probe.key = "_fuzzProbe";
        probe.type = core::PrefType::String;
        probe.stringValue = "written";
        core::PrefEntry probeFloat;
        probeFloat.key = "_fuzzProbeFloat";
        probeFloat.type = core::PrefType::Float;
        probeFloat.floatValue = 0.5f;
        core::PrefEntry probeInt;
        probeInt.key = "_fuzzProbeInt";
        probeInt.type = core::PrefType::Int;
        probeInt.intValue = 7;
        for (auto* e : {&probe, &probeFloat, &probeInt}) want.push_back(*e);
        std::sort(want.begin(), want.end(),
                  [](const core::PrefEntry& a, const core::PrefEntry& b) { return a.key < b.key; });
        if (!fuzzsupport::SameEntries(store->All(), want)) std::abort();  // a value lost or changed
    }
    Empty(folder);
    return 0;
}
