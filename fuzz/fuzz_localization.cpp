// Fuzzes the reading of a localization file and the layout of its texts: the
// input is the stored language ("_Language") on its first line and the file's
// text after it. The file is read into a table that already holds the
// shipped profile texts, as the game reads its files one after another. A
// file either reads or fails with std::runtime_error, and either way the
// texts read before it stay as they were. Each text read is then laid out as
// the window lays out a text view's text, in lines of several widths: no
// line is wider than its width unless it holds a single character, and every
// character but the blanks is shown, in order.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "FuzzSupport.h"
#include "core/AppSettings.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/TextMarkup.h"
#include "engine/View.h"
#include "engine/sdl/SdlLayout.h"
#include "text/LocalizationManager.h"

namespace {

// Every byte takes the same room, a bold one a little more.
int Measure(const std::string& text, bool bold) { return static_cast<int>(text.size()) * (bold ? 8 : 7); }

std::string NoBlanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

// One UTF-8 character, as the layout counts them (a stray byte is one).
bool OneCharacter(const std::string& s) {
    if (s.empty()) return false;
    const auto c = static_cast<unsigned char>(s[0]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return s.size() <= n;
}

void CheckLayout(const std::string& text) {
    const std::vector<engine::TextRun> runs = engine::ParseMarkup(text, engine::Color{1, 1, 1, 1});
    std::string shown;
    for (const engine::TextRun& r : runs) shown += r.text;
    for (int width : {0, 1, 30, 120, 700}) {
        const auto lines = engine::sdl::LayoutText(runs, width, Measure);
        std::string laid;
        for (const auto& line : lines) {
            std::string lineText;
            int x = 0;
            for (const auto& piece : line.pieces) {
                if (piece.x != x || piece.width != Measure(piece.text, piece.bold)) std::abort();
                x += piece.width;
                lineText += piece.text;
            }
            if (x != line.width) std::abort();
            if (width > 0 && line.width > width && !OneCharacter(lineText)) std::abort();  // too wide
            laid += lineText;
        }
        if (NoBlanks(laid) != NoBlanks(shown)) std::abort();  // a character lost or moved
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    static const std::string shipped =
        ReadFile(Spider::LocalizationManager::ShippedFile("profile_localization"));
    const std::vector<std::string> parts = fuzzsupport::Lines(fuzzsupport::Text(data, size), 2);
    const std::string language = parts[0];
    const std::string file = parts.size() > 1 ? parts[1] : "";

    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        if (!language.empty() && language.size() < 10 &&
            language.find_first_not_of("-0123456789") == std::string::npos)
            store.SetInt("_Language", std::atoi(language.c_str()));
        else
            store.SetString("_Language", language);
        engine::View host{"localization"};
        auto* texts = host.AddComponent<Spider::LocalizationManager>();
        try {
            texts->LoadContent(shipped);
        } catch (const std::exception&) {
            std::abort();  // the shipped file reads
        }
        const std::unordered_map<std::string, std::string> before = texts->localizedText;
        try {
            texts->LoadContent(file);
        } catch (const std::runtime_error&) {
            // "the localization file ... is damaged": its phrases before the damage stay
        }
        for (const auto& [key, value] : before) {
            const auto it = texts->localizedText.find(key);
            if (it == texts->localizedText.end() || it->second != value) std::abort();
        }
        (void)texts->GetLocale();
        size_t laid = 0;
        for (const auto& [key, value] : texts->localizedText) {
            if (before.count(key)) continue;
            if (texts->GetPhrase(key) != value) std::abort();
            if (++laid > 64) break;
            CheckLayout(value);
        }
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
